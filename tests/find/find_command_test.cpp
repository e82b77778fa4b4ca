// --find as the shell runs it, over one small catalogue that holds each
// kind of line and record the rules are about.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalog_fixture.h"
#include "fixtures.h"

namespace calvo {

namespace {

using namespace export_fixture;

// Runs the built calvodir binary through the shell against a small catalogue and judges its exit
// status, stdout and stderr. SetUp writes CAT.DSK and CAT.FIL before each test, Find runs one
// command and collects the Outcome, and NamesFound cuts text output down to names and disks.
// Status 0 means something was found, 1 nothing found, 2 a mistake or a file that cannot be read.
// The ranges in the disk records count lines of CAT.FIL, so a line inserted there shifts the
// ranges behind it.
constexpr std::uint16_t Dec1994 = (14 << 9) | (12 << 5) | 10;
// Packed as DOS does it: years since 1980 from bit 9, the month from bit 5, the day in the low
// five bits. Here 15, 1 and 20 give 20 January 1995; the 14, 12 and 10 of Dec1994 come out as
// 12-10-1994 in the listings.
constexpr std::uint16_t Jan1995 = (15 << 9) | (1 << 5) | 20;

// A line the walk made for a member of an archive.
std::string Member(int disk, const std::string& name, std::uint32_t size, std::uint16_t date) {
  std::string record = File(disk, name, size, date);
  // Overwrites one column instead of inserting, so the record keeps its length and the columns
  // behind it stay in place.
  record[static_cast<std::size_t>(ArchiveMemberColumn.offset)] = ArchiveMemberMark;
  return record;
}

struct Outcome {
  // -1 when the shell did not exit normally, a value that no test here expects.
  int status;
  std::string out, err;
};

// The arguments reach the shell as written, so a pattern with a star needs its own quotes; bare,
// it could be expanded to file names in the working directory.
Outcome Find(const std::string& arguments) {
  // A hang becomes a failure, because timeout then exits with 124, and the empty stdin keeps the
  // program from waiting for a keyboard.
  std::string command =
      "timeout 30 " + std::string(CALVODIR_BINARY) + " --find " + arguments + " >out.txt 2>err.txt </dev/null";
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile("out.txt"), ReadWholeFile("err.txt")};
}

// The file names of the text lines, each with its disk number: "README.TXT@1".
std::vector<std::string> NamesFound(const std::string& text) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    // For a last line without a newline, end is npos: substr stops at the end of the text and the
    // next step ends the loop.
    std::string line = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    std::string name = line.substr(0, line.find(' '));
    // The disk number stands in columns 69 to 73, behind the 67 columns of the file line and two
    // blanks; stoi drops the zeros, so 00003 becomes 3. A shorter line makes substr throw, so this
    // suits the text format, not CSV or JSON.
    names.push_back(name + "@" + std::to_string(std::stoi(line.substr(69, 5))));
  }
  return names;
}

class FindCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteWholeFile("CAT.DSK",
                   Joined({Disk(1, "GAMES", 1, 6, "shareware, 1994"), PackDiskRecord(RemovedDiskRecord("00002")),
                           Disk(3, "UTILS", 9, 10), std::string(DiskRecordLength, '\0')}));
    WriteWholeFile("CAT.FIL", Joined({
                                  File(1, "README.TXT", 49),                  // 1
                                  File(1, "DOOM.ZIP", 2300000, Dec1994),      // 2
                                  Member(1, "DOOM.WAD", 11159840, Dec1994),   // 3
                                  Removed(),                                  // 4
                                  File(1, "DOS", 0, Date, 0x10),              // 5
                                  File(1, "GAMES", 0, Date, 0x08),            // 6: the label
                                  File(2, "LOST.TXT"),                        // 7: a removed disk's
                                  File(3, "OLD.TXT"),                         // 8: an earlier save's
                                  File(3, "NEW.TXT", 5000, Jan1995, 0x22),    // 9
                                  File(3, "README.DOC", 700, Jan1995, 0x21),  // 10
                              }));
  }
  // Constructed before SetUp and destroyed after the test body, so it outlasts every use of the
  // catalogue files.
  TempDirectory directory;
};

TEST_F(FindCommandTest, PatternAndFiltersChooseTheLines) {
  const struct {
    // The label GAMES appears under --attr V but not under a plain star. A lone size is a minimum,
    // yet --size 0 still drops the directory DOS, which has no size. 1K-3M means 1024 to 3145728:
    // 5000 and 2300000 pass, 700 and 11159840 do not. Several attribute letters must all be set,
    // so AP finds only README.DOC with 0x21.
    const char* arguments;
    std::vector<std::string> found;
  } cases[] = {
      {"CAT '*'", {"README.TXT@1", "DOOM.ZIP@1", "DOOM.WAD@1", "DOS@1", "NEW.TXT@3", "README.DOC@3"}},
      {"cat.dsk 'read*'", {"README.TXT@1", "README.DOC@3"}},
      {"CAT '*.TXT'", {"README.TXT@1", "NEW.TXT@3"}},
      {"CAT 'DOOM.*' --in-archives", {"DOOM.WAD@1"}},
      {"CAT 'DOOM.*' --no-archives", {"DOOM.ZIP@1"}},
      {"CAT '*' --archive DOOM.ZIP", {"DOOM.WAD@1"}},
      {"CAT '*' --archive 'doom.*'", {"DOOM.WAD@1"}},
      {"CAT '*.WAD' --archive '*' --size 10M-1G", {"DOOM.WAD@1"}},
      {"CAT '*' --size 1K-3M", {"DOOM.ZIP@1", "NEW.TXT@3"}},
      {"CAT '*' --size 0", {"README.TXT@1", "DOOM.ZIP@1", "DOOM.WAD@1", "NEW.TXT@3", "README.DOC@3"}},
      {"CAT '*' --size 700-700", {"README.DOC@3"}},
      {"CAT '*' --date 1994-12-10", {"DOOM.ZIP@1", "DOOM.WAD@1"}},
      {"CAT '*' --date 1993-1994", {"README.TXT@1", "DOOM.ZIP@1", "DOOM.WAD@1", "DOS@1"}},
      {"CAT '*' --date 1995-01", {"NEW.TXT@3", "README.DOC@3"}},
      {"CAT '*' --attr h", {"NEW.TXT@3"}},
      {"CAT '*' --attr AP", {"README.DOC@3"}},
      {"CAT '*' --attr D", {"DOS@1"}},
      {"CAT '*' --attr V", {"GAMES@1"}},
      {"CAT '*' --disk 3", {"NEW.TXT@3", "README.DOC@3"}},
      {"CAT '*' --disk 2-99999", {"NEW.TXT@3", "README.DOC@3"}},
      {"CAT 'README.*' --disk 1 --size 10-100 --date 1993 --attr A --no-archives", {"README.TXT@1"}},
  };
  for (const auto& c : cases) {
    Outcome run = Find(c.arguments);
    EXPECT_EQ(run.status, 0) << c.arguments << ": " << run.err;
    // Compares whole lists, so the order of the lines in CAT.FIL counts as well as the choice.
    EXPECT_EQ(NamesFound(run.out), c.found) << c.arguments;
    EXPECT_EQ(run.err, "") << c.arguments;
  }
}

TEST_F(FindCommandTest, RemovedAndReplacedRecordsAreNeverFound) {
  for (const char* pattern : {"LOST.TXT", "OLD.TXT", "DELETED"}) {
    Outcome run = Find(std::string("CAT ") + pattern);
    // An empty result has its own status, 1, which keeps it apart from the 2 of a mistake.
    EXPECT_EQ(run.status, 1) << pattern;
    EXPECT_EQ(run.out, "") << pattern;
  }
}

TEST_F(FindCommandTest, EachFormatWritesTheDiskBesideTheFile) {
  Outcome text = Find("CAT DOOM.WAD");
  EXPECT_EQ(text.out,
            "DOOM.WAD         11159840 Bytes   12-10-1994     14:05:08 +[A     ]  00001  GAMES - shareware, 1994"
            "  (in DOOM.ZIP)\n");
  Outcome csv = Find("CAT 'DOOM.*' --format csv");
  // The description is quoted because it contains a comma, and rows end in CR LF. Columns without
  // a value stay as empty fields, so each row keeps the 17 fields of the header.
  EXPECT_EQ(csv.out,
            "disk_number,disk_name,description,file_name,size,date,time,attributes,member,archive,"
            "path,crc32,sha1,box,shelf,position,note\r\n"
            "1,GAMES,\"shareware, 1994\",DOOM.ZIP,2300000,12-10-1994,14:05:08,A,0,,,,,,,,\r\n"
            "1,GAMES,\"shareware, 1994\",DOOM.WAD,11159840,12-10-1994,14:05:08,A,1,DOOM.ZIP,,,,,,,\r\n");
  Outcome json = Find("CAT 'DO*' --format json --disk 1 --attr D");
  // DO* fits DOS, DOOM.ZIP and DOOM.WAD, and --attr D leaves the directory. Its size is null
  // rather than 0, and a file outside an archive has a null archive.
  EXPECT_EQ(json.out,
            "{\"disk_number\":1,\"disk_name\":\"GAMES\",\"description\":\"shareware, 1994\",\"file_name\":\"DOS\","
            "\"size\":null,\"date\":\"03-07-1993\",\"time\":\"14:05:08\",\"attributes\":\"D\",\"member\":false,"
            "\"archive\":null}\n");
  // A disk without a description has no " - ".
  EXPECT_EQ(Find("CAT NEW.TXT").out.substr(67), "  00003  UTILS\n");
  // Nothing found: exit 1, and a CSV still has its header.
  Outcome none = Find("CAT '*.EXE' --format csv");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out,
            "disk_number,disk_name,description,file_name,size,date,time,attributes,member,archive,"
            "path,crc32,sha1,box,shelf,position,note\r\n");
}

TEST_F(FindCommandTest, MistakesExitTwoWithAMessageAndChangeNothing) {
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"", "a catalogue name and a pattern"}, {"CAT", "a catalogue name and a pattern"},
      {"NEW '*'", "no catalogue NEW"},        {"../CAT '*'", "not a catalogue name"},
      {"CAT '*' --size big", "--size takes"}, {"CAT '*' --format", "--format needs a value"},
  };
  // Taken before the first bad command, so the comparison after the loop covers all of them
  // together.
  std::string disks = ReadWholeFile("CAT.DSK"), files = ReadWholeFile("CAT.FIL");
  for (const auto& c : cases) {
    Outcome run = Find(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
  }
  // Asking for a catalogue that does not exist must not create it.
  EXPECT_FALSE(std::ifstream("NEW.DSK").good());
  EXPECT_EQ(ReadWholeFile("CAT.DSK"), disks);
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), files);
}

TEST_F(FindCommandTest, AnUnreadableFileListIsAnError) {
  // A directory under the file's name makes reading fail even for root, whom file permissions
  // would not stop.
  std::filesystem::remove("CAT.FIL");
  std::filesystem::create_directory("CAT.FIL");
  Outcome run = Find("CAT '*'");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("CAT.FIL"), std::string::npos) << run.err;
}

}  // namespace

}  // namespace calvo
