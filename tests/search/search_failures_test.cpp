// The search screen and the record browser when the catalogue fails them:
// files that refuse writes, files gone or cut short since the search, and
// damaged bytes of every kind. A failure is always shown, and no box ever
// reports a change that did not reach the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <algorithm>

#include "catalog/catalog_faults.h"
#include "catalog/records.h"
#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/screen.h"
#include "search/record_browser.h"
#include "search/search_scan.h"
#include "search/search_test_support.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// Makes the named catalogue files read-only for the life of the object.
// Root writes to read-only files anyway, so under root the effective user
// becomes "nobody" meanwhile (the directory is opened to it), and the
// permission check is the kernel's own, exactly as for any user.
class ReadOnlyFiles {
 public:
  explicit ReadOnlyFiles(const std::vector<std::string>& names) {
    chmod(".", 0755);
    chmod("TEST.DSK", 0666);
    chmod("TEST.FIL", 0666);
    for (const std::string& name : names) chmod(name.c_str(), 0444);
    if (geteuid() == 0) {
      EXPECT_EQ(seteuid(65534), 0) << "cannot act as nobody";
      dropped_ = true;
    }
  }
  ~ReadOnlyFiles() {
    if (dropped_) {
      EXPECT_EQ(seteuid(0), 0);
    }
  }
  ReadOnlyFiles(const ReadOnlyFiles&) = delete;
  ReadOnlyFiles& operator=(const ReadOnlyFiles&) = delete;

 private:
  bool dropped_ = false;
};

class BrowserFailureTest : public BrowserTest {
 protected:
  void SetUp() override {
    TestDisk alpha{1, "ALPHA", "FIRST DISK", "3 1/2 HD", "1457664", "1", "2", 1, 3};
    TestDisk beta{2, "BETA", "", "", "", "", "", 0, 0};
    disks = {DiskBytes(alpha), DiskBytes(beta)};
    files = {FileBytes("A1.TXT", 1), FileBytes("A2.TXT", 1), FileBytes("A3.TXT", 1)};
    WriteDisks(disks);
    WriteFiles(files);
  }
  // An error box with its text centred on the row, white on red.
  bool AlertShown(const std::string& text, int row = 17) {
    int column = CenterColumnOf(text);
    return ShowFrameWith(row, column, text) && ForegroundAt(row, column) == 15 && BackgroundAt(row, column) == 4;
  }
  static int CenterColumnOf(const std::string& text) { return CenterColumn(static_cast<int>(text.size())); }
};

TEST_F(BrowserFailureTest, EditOfAReadOnlyDiskFileSavesNothingAndSaysSo) {
  Choose('e');
  Type("X\r\r\r\r\r\r");
  Seconds(4);
  Choose('f');
  Choose('r');
  {
    ReadOnlyFiles readOnly({"TEST.DSK"});
    Browse();
  }
  ExpectFilesUnchanged();
  EXPECT_TRUE(AlertShown("CANNOT WRITE TEST.DSK - CHANGES NOT SAVED!!!"));
  EXPECT_FALSE(Seen("SAVING CHANGES!!"));
  EXPECT_EQ(platform.bells, 1);
  EXPECT_EQ(NameShown(), "ALPHA");  // neither the form nor the copy kept the edit
}

TEST_F(BrowserFailureTest, DeleteWithAReadOnlyDiskFileDeletesNothing) {
  Choose('d', 5);
  {
    ReadOnlyFiles readOnly({"TEST.DSK"});
    Browse();
  }
  ExpectFilesUnchanged();
  EXPECT_TRUE(AlertShown("CANNOT WRITE TEST.DSK - DISK NOT DELETED!!!"));
  EXPECT_FALSE(Seen("DELETING DISK AND FILES!!"));
  EXPECT_EQ(NameShown(), "ALPHA");
}

// A file list that refuses writes is found before anything is written:
// the disk stays as it was, so its files can still be marked later, and a
// disk without file records is deleted whatever the file list allows.
TEST_F(BrowserFailureTest, DeleteWithAReadOnlyFileList) {
  {
    SCOPED_TRACE("disk with files: nothing changes");
    Choose('d', 5);
    {
      ReadOnlyFiles readOnly({"TEST.FIL"});
      Browse();
    }
    ExpectFilesUnchanged();
    EXPECT_TRUE(AlertShown("CANNOT WRITE TEST.FIL - DISK NOT DELETED!!!"));
    EXPECT_FALSE(Seen("DELETING DISK AND FILES!!"));
    EXPECT_FALSE(Seen("NOT ALL MARKED"));
    EXPECT_EQ(NameShown(), "ALPHA");
  }
  {
    SCOPED_TRACE("disk without files: deleted");
    platform.snapshots.clear();
    Choose('f');
    Choose('d', 5);
    {
      ReadOnlyFiles readOnly({"TEST.FIL"});
      Browse();
    }
    EXPECT_EQ(Bytes("TEST.DSK"), disks[0] + PackDiskRecord(RemovedDiskRecord("00002")));
    EXPECT_EQ(Bytes("TEST.FIL"), Joined(files));
    EXPECT_TRUE(Seen("DELETING DISK AND FILES!!", 17));
    EXPECT_FALSE(Seen("NOT DELETED"));
    EXPECT_EQ(NameShown(), "DELETED");
  }
}

// A failure at each write and sync of a removal in turn: the disk stays
// whole, with all its files, and the box says it was not deleted.
TEST_F(BrowserFailureTest, DeleteThatFailsAnywhereLeavesTheDiskWhole) {
  Choose('d', 5);
  SetCatalogFaultPlan({});
  std::vector<CatalogCall> recorded;
  RecordCatalogCalls(&recorded);
  Browse();
  RecordCatalogCalls(nullptr);
  // The calls the fault plan counts, each with the file it is made on.
  std::erase_if(recorded, [](const CatalogCall& call) {
    return call.kind == CatalogCall::Kind::Create || call.kind == CatalogCall::Kind::SyncFolder;
  });
  const std::int64_t calls = CatalogCallsMade();
  ASSERT_EQ(calls, static_cast<std::int64_t>(recorded.size()));
  for (const char* name : {"TEST.DSK", "TEST.FIL"})
    EXPECT_GE(std::count_if(recorded.begin(), recorded.end(), [&](const CatalogCall& c) { return c.name == name; }), 2)
        << name << ": written and synced";
  for (std::int64_t n = 1; n <= calls; ++n) {
    SCOPED_TRACE("call " + std::to_string(n));
    WriteDisks(disks);
    WriteFiles(files);
    platform.snapshots.clear();
    Choose('d', 5);
    SetCatalogFaultPlan({n, false, true, ENOSPC});
    Browse();
    SetCatalogFaultPlan({});
    ExpectFilesUnchanged();
    const std::string failing = recorded[static_cast<std::size_t>(n - 1)].name;
    EXPECT_TRUE(AlertShown("CANNOT WRITE " + failing + " - DISK NOT DELETED!!!", 17)) << Dump();
    EXPECT_EQ(NameShown(), "ALPHA");
  }
}

TEST_F(BrowserFailureTest, EditAfterTheDiskFileWentDoesNotMakeANewOne) {
  Choose('e');
  Type("X\r\r\r\r\r\r");
  Seconds(4);
  std::filesystem::remove("TEST.DSK");
  Browse();
  EXPECT_FALSE(std::filesystem::exists("TEST.DSK"));
  EXPECT_TRUE(AlertShown("CANNOT WRITE TEST.DSK - CHANGES NOT SAVED!!!"));
  EXPECT_FALSE(Seen("SAVING CHANGES!!"));
}

// Another program changed the shown disk's record since the search: it
// removed the disk, saved a new one under its number, or edited it. Edit
// and Delete then write nothing (an Edit would bring a removed disk back,
// claiming its removed records again) and show the disk as it now is.
TEST_F(BrowserFailureTest, EditAndDeleteOfADiskChangedSinceTheSearchWriteNothing) {
  TestDisk resaved{1, "ALPHA AGAIN", "", "3 1/2 HD", "1457664", "", "", 4, 5};
  TestDisk edited{1, "ALPHA", "EDITED ELSEWHERE", "3 1/2 HD", "1457664", "1", "2", 1, 3};
  const struct {
    const char* what;
    std::string disk;
    std::vector<std::string> files;
    const char* nameShown;
  } changes[] = {
      {"removed",
       PackDiskRecord(RemovedDiskRecord("00001")),
       {RemovedFileBytes(), RemovedFileBytes(), RemovedFileBytes()},
       "DELETED"},
      {"saved again",
       DiskBytes(resaved),
       {files[0], files[1], files[2], FileBytes("N1.TXT", 1), FileBytes("N2.TXT", 1)},
       "ALPHA AGAIN"},
      {"edited", DiskBytes(edited), files, "ALPHA"},
  };
  const std::vector<std::string> shown = disks;
  for (const auto& change : changes) {
    for (const char key : {'e', 'd'}) {
      SCOPED_TRACE(std::string(change.what) + ", " + (key == 'e' ? "Edit" : "Delete"));
      platform.snapshots.clear();
      disks = shown;
      WriteDisks({change.disk, shown[1]});
      WriteFiles(change.files);
      if (key == 'e') {
        Choose('e');
        Type("X\r\r\r\r\r\r");
        Seconds(4);
      } else {
        Choose('d', 5);
      }
      Browse();
      EXPECT_EQ(Bytes("TEST.DSK"), change.disk + shown[1]);
      EXPECT_EQ(Bytes("TEST.FIL"), Joined(change.files));
      EXPECT_TRUE(AlertShown(std::string("DISK CHANGED BY ANOTHER PROGRAM - ") +
                             (key == 'e' ? "CHANGES NOT SAVED!!!" : "DISK NOT DELETED!!!")))
          << Dump();
      EXPECT_FALSE(Seen("SAVING CHANGES!!"));
      EXPECT_FALSE(Seen("DELETING DISK AND FILES!!"));
      EXPECT_EQ(NameShown(), change.nameShown);
    }
  }
}

// A name, description or type holding "DELETED" would make the disk read
// as removed, its files lost to every listing: Edit refuses it.
TEST_F(BrowserFailureTest, EditRefusesTheRemovalMarkAnywhereInTheDisk) {
  const struct {
    const char* what;
    std::string keys;
  } edits[] = {
      {"the name DELETED", std::string(5, '\b') + "deleted\r\r\r\r\r\r"},
      {"a name holding it", std::string(5, '\b') + "UNDELETED\r\r\r\r\r\r"},
      {"the description", "\r OR DELETED\r\r\r\r\r"},
      {"the type", "\r\r" + std::string(8, '\b') + "DELETED\r\r\r\r"},
  };
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.what);
    platform.snapshots.clear();
    Choose('e');
    Type(edit.keys);
    Seconds(4);
    Browse();
    ExpectFilesUnchanged();
    EXPECT_TRUE(AlertShown("DELETED IS RESERVED - CHANGES NOT SAVED!!!")) << Dump();
    EXPECT_FALSE(Seen("SAVING CHANGES!!"));
    EXPECT_EQ(NameShown(), "ALPHA");
  }
}

// Another program holds the catalogue for longer than a change waits:
// the browser says the catalogue is in use, as the manual has it.
TEST_F(BrowserFailureTest, EditWhileAnotherProgramHoldsTheCatalogueSaysItIsInUse) {
  Choose('e');
  Type("X\r\r\r\r\r\r");
  Seconds(4);
  const int other = ::open("TEST.DSK", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  Browse();
  ::close(other);
  ExpectFilesUnchanged();
  EXPECT_TRUE(AlertShown("CATALOGUE IN USE BY ANOTHER PROGRAM - CHANGES NOT SAVED!!!")) << Dump();
  EXPECT_FALSE(Seen("SAVING CHANGES!!"));
}

// The file list changed between the search and Show files.
TEST_F(BrowserFailureTest, ShowFilesOfAFileListThatChanged) {
  struct Case {
    const char* what;
    int keepRecords;  // -1: the file removed
    const char* message;
    int linesShown;
  };
  const Case cases[] = {
      {"removed", -1, "CANNOT READ TEST.FIL - NO FILES SHOWN!!!", 0},
      {"emptied", 0, "THE FILES OF THIS DISK ARE MISSING FROM TEST.FIL!!!", 0},
      {"cut short", 2, "SOME FILES OF THIS DISK ARE MISSING FROM TEST.FIL!!!", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform.snapshots.clear();
    platform.bells = 0;
    if (c.keepRecords < 0)
      std::filesystem::remove("TEST.FIL");
    else
      WriteBytes("TEST.FIL", Joined(files).substr(0, static_cast<std::size_t>(c.keepRecords) * 74));
    Choose('s', 6);
    if (c.linesShown > 0) platform.Key(KeyEscape);
    Seconds(1);
    Browse();
    EXPECT_TRUE(AlertShown(c.message, 19)) << Dump();
    EXPECT_EQ(platform.bells, 1);
    EXPECT_EQ(ShowFrameWith(17, 5, FileMatchText(files[0])), c.linesShown > 0);
    if (c.linesShown > 0) {
      EXPECT_TRUE(TextAt(18, 5, FileMatchText(files[1])));
      EXPECT_TRUE(TextAt(19, 4, std::string(74, ' ')));
    }
    EXPECT_EQ(NameShown(), "ALPHA");
  }
}

// A damaged LastFile over a file list of 2 GB (sparse, all zero bytes):
// the list stops at the most one disk can have, and says so.
TEST_F(BrowserFailureTest, HugeFileRangeIsListedUpToTheLimitOfOneDisk) {
  disks[0].replace(108, 14, " 1      9999999");
  disks[0].resize(122);
  WriteDisks(disks);
  std::filesystem::resize_file("TEST.FIL", 2ull << 30);
  Choose('s', 6);
  platform.ExtendedKey(81);  // PgDn
  platform.Key(KeyEscape);
  Seconds(1);
  Browse();
  EXPECT_TRUE(AlertShown("ONLY THE FIRST 10000 FILES OF THIS DISK ARE LISTED!!!", 19));
  ASSERT_TRUE(ShowFrameWith(17, 5, FileMatchText(files[0])));
  EXPECT_EQ(ScreenText(20, 5, 7), std::string(7, '\0'));  // zero bytes shown as they are
}

// Damaged catalogue files through both searches, Show files and the form:
// nothing crashes, and the counts are those of the record rules.
struct Damage {
  const char* what;
  std::string disks, files;
  int diskMatches, fileMatches;
  const char* nameShown;  // of the first disk match
  bool listsFiles;        // Show files of it opens the viewer
};

class DamagedCatalogueTest : public SearchTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedCatalogueTest, SearchesAndBrowsesWithoutFault) {
  const Damage& d = GetParam();
  WriteBytes("TEST.DSK", d.disks);
  WriteBytes("TEST.FIL", d.files);
  // The disk search, and on a match Show files and Forward.
  Search("A", 'd');
  Seconds(4);
  if (d.diskMatches > 0) {
    Choose('s', 6);
    if (d.listsFiles) {
      platform.Key(KeyEscape);
      Seconds(1);
    }
    Choose('f', 3);
    platform.Key(KeyEscape);
  }
  RunSearch();
  if (d.diskMatches == 0) {
    EXPECT_TRUE(Seen("NO MATCHES WERE FOUND!!!", 21));
  } else {
    EXPECT_TRUE(ShowFrameWith(12, 7, NumberText(d.diskMatches) + " ")) << Dump();
    EXPECT_TRUE(ShowFrameWith(20, 15, d.nameShown)) << Dump();
  }
  // The file search.
  platform.snapshots.clear();
  Search("A", 'f');
  Seconds(6);
  platform.Key(KeyEscape);
  Seconds(1);
  platform.Key(KeyEscape);
  RunSearch();
  if (d.fileMatches == 0)
    EXPECT_TRUE(Seen("NO MATCHES WERE FOUND!!", 20));
  else
    EXPECT_TRUE(ShowFrameWith(12, 7, NumberText(d.fileMatches) + " ")) << Dump();
}

std::string Zeros(std::size_t n) { return std::string(n, '\0'); }

std::string DiskWith(int n, const std::string& name, const std::string& first, const std::string& last) {
  return PackDiskRecord(DiskRecord{DiskNumberText(n), name, "", "", "", "", "", first, last});
}

// Bytes that are no text at all: controls, a line feed, ESC, zero and high
// bytes, with an "A" in them.
std::string Garbage(std::size_t length) {
  std::string bytes;
  for (std::size_t i = 0; bytes.size() < length; ++i)
    bytes +=
        "\n\r\x1b\x07\x00\xff\xfe"
        "A\x08\x7f"[i % 10];
  return bytes;
}

const Damage Damages[] = {
    {"EmptyFiles", "", "", 0, 0, "", false},
    {"PartialLastRecords", DiskWith(1, "ALPHA", " 1", " 2") + FileBytes("X", 2).substr(0, 60),
     FileBytes("A.TXT", 1) + FileBytes("B.TXT", 1).substr(0, 40), 1, 1, "ALPHA", true},
    {"PartialDiskRecordOverHalf", DiskWith(1, "ALPHA", "", "") + DiskWith(2, "BRAVA", "", "").substr(0, 70), "", 2, 0,
     "ALPHA", false},
    {"ZeroGapRecords", Zeros(244) + DiskWith(3, "GAMMA", "", ""), Zeros(74 * 3), 1, 0, "GAMMA", false},
    {"GarbageRecords", "00001" + Garbage(117) + Garbage(122), Garbage(74) + Garbage(74), 1, 2, "\n\r\x1b\x07", false},
    {"CodePage437Letters",
     DiskWith(1,
              "\x80\x81\x82"
              "A",
              "", ""),
     FileBytes("\x80"
               "A.TXT",
               1),
     1, 1,
     "\x80\x81\x82"
     "A",
     false},
    {"FileRangeReversed", DiskWith(1, "ALPHA", " 2", " 1"), FileBytes("A.TXT", 1) + FileBytes("B.TXT", 1), 1, 2,
     "ALPHA", false},
    {"FileRangePastTheEnd", DiskWith(1, "ALPHA", " 2", " 999999"), FileBytes("A.TXT", 1) + FileBytes("B.TXT", 1), 1, 2,
     "ALPHA", true},
    {"NegativeFileRange", DiskWith(1, "ALPHA", "-5", "-1"), FileBytes("A.TXT", 1), 1, 1, "ALPHA", false},
};
INSTANTIATE_TEST_SUITE_P(Catalogues, DamagedCatalogueTest, ::testing::ValuesIn(Damages),
                         [](const ::testing::TestParamInfo<Damage>& row) { return std::string(row.param.what); });

class SearchFailureTest : public SearchTest {};

TEST_F(SearchFailureTest, UnreadableCatalogueStopsTheSearchWithAMessage) {
  struct Case {
    const char* file;
    char how;
    const char* message;
  };
  const Case cases[] = {
      {"TEST.DSK", 'd', "CANNOT READ TEST.DSK - SEARCH STOPPED!!!"},
      {"TEST.FIL", 'f', "CANNOT READ TEST.FIL - SEARCH STOPPED!!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    platform.snapshots.clear();
    platform.bells = 0;
    std::filesystem::remove(c.file);
    std::filesystem::create_directory(c.file);  // no ordinary file: refused
    Search("A", c.how);
    Seconds(4);
    Type("\r");  // back at the prompt
    RunSearch();
    EXPECT_TRUE(ShowFrameWith(20, 20, c.message)) << Dump();
    EXPECT_TRUE(ColorsAt(20, 20, 40, 15, 4));
    EXPECT_EQ(platform.bells, 1);
    EXPECT_FALSE(Seen("NO MATCHES WERE FOUND"));
    EXPECT_TRUE(platform.ScriptDone());
    std::filesystem::remove(c.file);
  }
}

}  // namespace

}  // namespace calvo
