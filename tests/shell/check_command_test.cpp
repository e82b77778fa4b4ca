// calvodir --check and --repair as a user runs them: the lines, the exit
// statuses and the backups, on catalogues written record by record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalog/records.h"
#include "support/child_process.h"
#include "support/fixtures.h"

namespace calvo {

namespace {

// Packs a disk that claims the file records first to last, counted from 1 with both ends included:
// Disk(2, 2, 3) claims the second and third record of the file catalogue.
std::string Disk(std::int64_t n, std::int64_t first, std::int64_t last) {
  DiskRecord record{DiskNumberText(n), "DISK", "", "3 1/2 HD", "", "", "", NumberText(first), NumberText(last)};
  return PackDiskRecord(record);
}

// All these records describe the same A.TXT, so only the disk number and the position in the file
// tell them apart.
std::string File(std::int64_t disk) {
  return PackFileRecord(FileRecord{FileLine("A.TXT", 1, 0x2263, 0x7000, 0x20), NumberText(disk)});
}

// Runs the built program as a child process, with the arguments placed after the program's own
// name. The deadline of 30000 ms bounds a run that hangs.
ChildRun Calvodir(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{CALVODIR_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ChildOptions options;
  options.deadlineMs = 30000;
  return RunChild(argv, options);
}

// Holds a consistent catalogue that each test writes out, whole or altered. GoogleTest builds a
// new fixture for every test, so backups left by one repair do not meet the next test.
class CheckCommandTest : public ::testing::Test {
 protected:
  TempDirectory dir;
  // Disk 1 claims record 1 and disk 2 claims records 2 and 3, so the files must carry 1, 2, 2 in
  // that order. The record numbers and byte counts expected below depend on this layout.
  const std::string disks = Disk(1, 1, 1) + Disk(2, 2, 3);
  const std::string files = File(1) + File(2) + File(2);
};

TEST_F(CheckCommandTest, StatusZeroWhenCleanOneWhenSomethingIsFoundTwoOnErrors) {
  WriteWholeFile("CAT.DSK", disks);
  WriteWholeFile("CAT.FIL", files);
  // The lower-case name with its extension must be reported as plain CAT.
  ChildRun clean = Calvodir({"--check", "cat.dsk"});
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.out, "CAT: 2 disks, 3 file records; nothing misleading\n");
  // The ranges end at record 3, so both added records lie past them. The last one carries the
  // number of an existing disk, yet disk 1 claims only record 1. The two neighbours are reported
  // as one problem.
  WriteWholeFile("CAT.FIL", files + File(3) + File(1));
  ChildRun found = Calvodir({"--check", "CAT"});
  EXPECT_EQ(found.status, 1) << found.err;
  EXPECT_EQ(found.out,
            "CAT.FIL records 4-5: claimed by no disk, past every disk's range (left by a save that never wrote "
            "its disk record) [--repair cuts away]\n"
            "CAT: 2 disks, 5 file records; 1 problem, 1 of them mended by --repair\n");
  // CAT still exists with a finding at this point, so status 2 for the misspelled option cannot be
  // confused with the 1 that a completed check would give.
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } errors[] = {
      {{"--check", "NONE"}, "no catalogue NONE here"},
      {{"--check", "../CAT"}, "is not a catalogue name"},
      {{"--check"}, "usage: calvodir --check CATALOGUE [--repair]"},
      {{"--check", "CAT", "--rapair"}, "usage:"},
  };
  for (const auto& row : errors) {
    ChildRun error = Calvodir(row.arguments);
    EXPECT_EQ(error.status, 2) << row.message;
    EXPECT_NE(error.err.find(row.message), std::string::npos) << error.err;
  }
}

TEST_F(CheckCommandTest, RepairSaysWhatItDidAndRefusesToOverwriteItsBackups) {
  // A disk record takes 122 bytes, so two whole ones and a fragment of 100 make the 344 bytes
  // reported below.
  WriteWholeFile("CAT.DSK", disks + Disk(3, 4, 4).substr(0, 100));
  // A file record takes 74 bytes: 222 + 74 + 10 = 306. The fourth record is whole, but the disk
  // record that would claim it is the torn one, so the cut goes back to 222 and not just to 296.
  const std::string damaged = files + File(3) + File(3).substr(0, 10);
  WriteWholeFile("CAT.FIL", damaged);
  ChildRun repaired = Calvodir({"--check", "CAT", "--repair"});
  EXPECT_EQ(repaired.status, 0) << repaired.err;
  // Each piece is looked for separately, so their order in the output is not checked.
  for (const char* line : {"copied CAT.DSK to CAT.DSK.bak\n", "copied CAT.FIL to CAT.FIL.bak\n",
                           "cut CAT.DSK from 344 to 244 bytes (2 whole records)\n",
                           "cut CAT.FIL from 306 to 222 bytes (3 whole records)\n",
                           "after the repair:\nCAT: 2 disks, 3 file records; nothing misleading\n"})
    EXPECT_NE(repaired.out.find(line), std::string::npos) << line << " in\n" << repaired.out;
  EXPECT_EQ(ReadWholeFile("CAT.DSK"), disks);
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), files);
  EXPECT_EQ(ReadWholeFile("CAT.FIL.bak"), damaged);

  // Only CAT.FIL is damaged again; CAT.DSK is still the mended one. The run therefore has
  // something to cut, but meets the backups of the first repair.
  WriteWholeFile("CAT.FIL", damaged);
  ChildRun refused = Calvodir({"--check", "CAT", "--repair"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("CAT.DSK.bak exists already: nothing was changed"), std::string::npos) << refused.err;
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), damaged);
  // The backup must still hold the torn bytes from before the first repair, not a copy of the
  // mended file.
  EXPECT_EQ(ReadWholeFile("CAT.DSK.bak"), disks + Disk(3, 4, 4).substr(0, 100));
}

// What the mend may not guess stays, and the status says it is still there.
TEST_F(CheckCommandTest, RepairLeavesWhatIsAmbiguousAndEndsWithStatusOne) {
  WriteWholeFile("CAT.DSK", disks);
  // Record 2 lies in disk 2's range of 2 to 3 but carries 9, while records 1 and 3 agree with
  // their disks.
  WriteWholeFile("CAT.FIL", File(1) + File(9) + File(2));
  ChildRun repaired = Calvodir({"--repair", "CAT.FIL", "--check"});
  EXPECT_EQ(repaired.status, 2) << "--repair before --check is no option";
  repaired = Calvodir({"--check", "CAT.FIL", "--repair"});
  EXPECT_EQ(repaired.status, 1) << repaired.err;
  EXPECT_NE(repaired.out.find("CAT.FIL record 2: inside the range of disk 00002 but carries disk number 9\n"),
            std::string::npos)
      << repaired.out;
  EXPECT_NE(repaired.out.find("nothing to mend\n"), std::string::npos) << repaired.out;
  // With nothing to mend, a repair run must not leave a backup behind, which would make a later
  // repair refuse.
  EXPECT_FALSE(std::filesystem::exists("CAT.DSK.bak"));
}

}  // namespace

}  // namespace calvo
