// The walk's look inside archives: asked for, each archive's line is
// followed by one marked file line per file inside it, as the archiver
// lists them; not asked for, the walk gives exactly the lines it always
// gave.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "acquire/archive_walk.h"
#include "acquire/tree_scan.h"
#include "catalog/records.h"
#include "catalog/shared_state.h"
#include "drives/drives.h"
#include "support/archive_fixtures.h"
#include "support/fat_image_builder.h"
#include "watched_screen.h"

namespace calvo {

namespace {

// CALVODIR_ARCHIVES for the life of the object (unset for null).
class ArchivesVariableSet {
 public:
  explicit ArchivesVariableSet(const char* value) {
    if (value != nullptr)
      ::setenv(ArchivesVariable, value, 1);
    else
      ::unsetenv(ArchivesVariable);
  }
  ~ArchivesVariableSet() { ::unsetenv(ArchivesVariable); }
};

const std::vector<FixtureFile> Files = {
    {"readme.txt", "hello\n"},
    {"LongFileName.text", std::string(3000, 'x')},
    {"sub/inner.dat", "deep"},
};
const std::map<std::string, std::string> DosNames = {
    {"readme.txt", "README.TXT"}, {"LongFileName.text", "LONGFI~1.TEX"}, {"sub/inner.dat", "INNER.DAT"}};

struct Archive {
  FixtureArchive format;
  std::string dosPath;    // where it lies on the disk
  const char* extension;  // the archiver's own
};
const Archive Archives[] = {
    {FixtureArchive::Zip, "GAMES.ZIP", "zip"},      {FixtureArchive::Arj, "TOOLS.ARJ", "arj"},
    {FixtureArchive::Lzh, "UTIL\\UTIL.LZH", "lzh"}, {FixtureArchive::Cab, "UTIL\\SETUP.CAB", "cab"},
    {FixtureArchive::SevenZip, "DATA.BIN", "7z"},  // an archive whatever its name
};

// The line the walk must give for a file the archiver lists.
std::string MemberLine(const ListedEntry& listed) {
  const std::string& stamp = listed.stamp;  // YYYY-MM-DD hh:mm:ss
  const auto number = [&](std::size_t at, std::size_t width) {
    return static_cast<unsigned>(std::stoul(stamp.substr(at, width)));
  };
  const auto date = static_cast<std::uint16_t>((number(0, 4) - 1980) << 9 | number(5, 2) << 5 | number(8, 2));
  const auto time = static_cast<std::uint16_t>(number(11, 2) << 11 | number(14, 2) << 5 | number(17, 2) / 2);
  FileLineBuffer line;
  WriteFileLine(line, DosNames.at(listed.path), static_cast<std::uint32_t>(listed.size), date, time, 0x20);
  MarkArchiveMember(line);
  return {line.data(), line.size()};
}

std::vector<std::string> StoredLines() { return {TextArray.begin() + 1, TextArray.begin() + 1 + FileLineCount}; }

class ArchiveWalkTest : public AcquireTest {
 protected:
  void SetUp() override {
    for (const Archive& archive : Archives) {
      if (!ArchiverInstalled(archive.format)) {
        GTEST_SKIP() << ArchiverOf(archive.format) << " is not installed: tools/install-deps.sh installs it";
      }
    }
    image_.SetLabel("SHAREWARE");
    image_.AddFile("README.TXT", "plain text");
    image_.AddFile("FAKE.ZIP", "PK but no archive");
    image_.MakeDirectory("UTIL");
    for (std::size_t i = 0; i < std::size(Archives); ++i) {
      const std::string made = dir_.Path() + "/archive" + std::to_string(i) + "." + Archives[i].extension;
      MakeArchive(Archives[i].format, dir_.Path() + "/files" + std::to_string(i), Files, "1994-06-15 10:20:30", made);
      listings_.push_back(ArchiverListing(Archives[i].format, made));
      image_.AddFile(Archives[i].dosPath, ReadWholeFile(made));
      if (i == 0) image_.AddFile("CUT.ZIP", ReadWholeFile(made).substr(0, 100));
    }
  }

  // The lines the walk gave before it looked inside archives: each file
  // of each directory, breadth first, as the drive lists it.
  static std::vector<std::string> PlainLines() {
    std::vector<std::string> lines;
    for (const char* dir : {"", "UTIL"}) {
      std::vector<DosDirEntry> entries;
      EXPECT_EQ(ListDriveDirectory('A', dir, entries), DriveStatus::Ok);
      for (const DosDirEntry& entry : entries) {
        if ((entry.attributes & 0x10) != 0) continue;
        lines.push_back(FileLine(entry.name, entry.size, entry.date, entry.time, entry.attributes));
      }
    }
    return lines;
  }

  // The plain lines with each archive's members after its line.
  std::vector<std::string> LinesWithMembers() const {
    std::vector<std::string> lines;
    for (const std::string& line : PlainLines()) {
      lines.push_back(line);
      for (std::size_t i = 0; i < std::size(Archives); ++i) {
        const std::string base = Archives[i].dosPath.substr(Archives[i].dosPath.rfind('\\') + 1);
        if (Trimmed(line.substr(0, 12)) != base) continue;
        for (const ListedEntry& listed : listings_[i]) {
          if (!listed.directory) lines.push_back(MemberLine(listed));
        }
      }
    }
    return lines;
  }

  TempDir dir_;
  FatImage image_{"-F 12", 1440};
  std::vector<std::vector<ListedEntry>> listings_;
};

TEST_F(ArchiveWalkTest, MembersFollowTheirArchiveAsTheArchiversListThem) {
  DriveVariable drive('A', image_.Path());
  ArchivesVariableSet on("1");
  ASSERT_TRUE(ListAllFiles("A"));
  const std::vector<std::string> want = LinesWithMembers();
  ASSERT_EQ(want.size(), PlainLines().size() + 5 * Files.size());
  EXPECT_EQ(StoredLines(), want);
  EXPECT_EQ(SubDirCount, 1);
  for (const std::string& line : StoredLines()) {
    EXPECT_EQ(line.size(), 67u);
    EXPECT_EQ(IsArchiveMemberLine(line), line[58] == '+') << line;
    EXPECT_EQ(line.find('D', 39), std::string::npos) << line;  // never taken for a directory
  }
  EXPECT_TRUE(watcher.alerts.empty());
}

TEST_F(ArchiveWalkTest, NotAskedForTheLinesAreTheOldOnes) {
  DriveVariable drive('A', image_.Path());
  for (const char* value : {static_cast<const char*>(nullptr), "", "0", "yes", "11"}) {
    ArchivesVariableSet off(value);
    ASSERT_TRUE(ListAllFiles("A"));
    EXPECT_EQ(StoredLines(), PlainLines()) << (value ? value : "unset");
  }
  SetWalkListsArchives(true);  // --archives
  ASSERT_TRUE(ListAllFiles("A"));
  SetWalkListsArchives(false);
  EXPECT_EQ(StoredLines(), LinesWithMembers());
}

// Once the walk's budget for archives is spent, archives give their own
// lines only; a budget started inside a running one does not renew it.
TEST_F(ArchiveWalkTest, ASpentBudgetListsNoMoreMembers) {
  DriveVariable drive('A', image_.Path());
  ArchivesVariableSet on("1");
  {
    ArchiveBudget spent(std::chrono::milliseconds(0));
    ASSERT_TRUE(ListAllFiles("A"));
    EXPECT_EQ(StoredLines(), PlainLines());
  }
  ASSERT_TRUE(ListAllFiles("A"));
  EXPECT_EQ(StoredLines(), LinesWithMembers());
}

TEST_F(ArchiveWalkTest, AFolderDriveReadsItsHostFiles) {
  TempDir folder;
  RunCommand("cd " + ShellQuoted(folder.Path()) + " && mcopy -s -n -m -i " + ShellQuoted(image_.Path()) +
             " ::GAMES.ZIP ::UTIL .");
  // Larger than any archive that is read: its own line only.
  const std::string script =
      "import sys, zipfile\n"
      "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
      "    z.writestr('HUGE.DAT', bytes(9 << 20))\n";
  RunCommand("timeout 60 python3 -c " + ShellQuoted(script) + " " + ShellQuoted(folder.Path() + "/BIG.ZIP"));
  DriveVariable drive('A', folder.Path());
  ArchivesVariableSet on("1");
  ASSERT_TRUE(ListAllFiles("A"));
  EXPECT_EQ(Trimmed(TextArray[1].substr(0, 12)), "BIG.ZIP");
  EXPECT_FALSE(IsArchiveMemberLine(TextArray[2]));
  std::vector<std::string> members;
  for (const std::string& line : StoredLines()) {
    if (IsArchiveMemberLine(line)) members.push_back(Trimmed(line.substr(0, 12)));
  }
  EXPECT_EQ(members, (std::vector<std::string>{"README.TXT", "LONGFI~1.TEX", "INNER.DAT", "README.TXT", "LONGFI~1.TEX",
                                               "INNER.DAT", "README.TXT", "LONGFI~1.TEX", "INNER.DAT"}));
}

using TreeWalkLimitTest = AcquireTest;

// An archive holding more files than TextArray: the walk stops at its end
// with the message it always gave.
TEST_F(TreeWalkLimitTest, ArchiveMembersCountAgainstTextArray) {
  // Four archives of 2,502 members each (10,012 lines with their own), so
  // that no one archive comes near the time a single archive may take.
  std::string script =
      "import sys, zipfile\n"
      "for name in 'ABCD':\n"
      "    with zipfile.ZipFile(sys.argv[1] + '/' + name + '.ZIP', 'w') as z:\n"
      "        for i in range(2502):\n"
      "            z.writestr('F%05d.TXT' % i, '')\n";
  TempDir folder;
  RunCommand("timeout 60 python3 -c " + ShellQuoted(script) + " " + ShellQuoted(folder.Path()));
  DriveVariable drive('A', folder.Path());
  ArchivesVariableSet on("1");
  EXPECT_TRUE(ListAllFiles("A"));
  EXPECT_EQ(FileLineCount, TextArrayLimit);
  EXPECT_EQ(Trimmed(TextArray[1].substr(0, 12)), "A.ZIP");
  EXPECT_EQ(Trimmed(TextArray[7510].substr(0, 12)), "D.ZIP");
  EXPECT_EQ(Trimmed(TextArray[TextArrayLimit].substr(0, 12)), "F02489.TXT");
  EXPECT_EQ(watcher.alerts, std::vector<std::string>{"TOO MANY FILES ON DISK, ONLY 10000 LISTED!!!"});
}

}  // namespace

}  // namespace calvo
