// A disk whose file records lie past the end of the file list (a file list
// cut short or lost) is said on stderr by the commands that serve other
// programs, once per disk; a sound catalogue gives no warning.
#include "catalog/range_warnings.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "catalog/records.h"
#include "fixtures.h"
#include "record_bytes.h"

namespace calvo {

namespace {

// Disk 1 holds records 1-3, disk 2 claims 4-5 but the file list ends at
// 3; disk 3 has no files, disk 4 is removed, record 5 is a gap.
void CutShortCatalogue() {
  WriteWholeFile("CAT.DSK", SavedDisk(1, 1, 3) + SavedDisk(2, 4, 5) + SavedDisk(3, 0, 0) +
                                PackDiskRecord(RemovedDiskRecord("00004")) + SavedDisk(9, 6, 9));
  WriteWholeFile("CAT.FIL", DiskFiles(3, 1));
}

TEST(RangeWarnings, OneLineForEachDiskPastTheEnd) {
  TempDirectory dir;
  CutShortCatalogue();
  EXPECT_EQ(RangePastFileEndWarnings("CAT"),
            std::vector<std::string>{"calvodir: warning: disk 00002 claims file records 4 to 5, past the end of "
                                     "CAT.FIL (3 records): some or all of its files are missing\n"});
  WriteWholeFile("CAT.FIL", DiskFiles(3, 1) + DiskFiles(2, 2));
  EXPECT_TRUE(RangePastFileEndWarnings("CAT").empty()) << "a sound catalogue";
  std::filesystem::remove("CAT.FIL");
  EXPECT_EQ(RangePastFileEndWarnings("CAT").size(), 2u) << "a lost file list holds no record";
}

TEST(RangeWarnings, ManyDisksAreCountedNotListed) {
  TempDirectory dir;
  std::string disks;
  for (int n = 1; n <= 8; ++n) disks += SavedDisk(n, n, n);
  WriteWholeFile("CAT.DSK", disks);
  WriteWholeFile("CAT.FIL", "");
  const std::vector<std::string> warnings = RangePastFileEndWarnings("CAT", 5);
  ASSERT_EQ(warnings.size(), 6u);
  EXPECT_EQ(warnings.back(), "calvodir: warning: 3 more disks claim file records past the end of CAT.FIL\n");
}

TEST(RangeWarnings, TheCommandsForOtherProgramsSayIt) {
  TempDirectory dir;
  CutShortCatalogue();
  for (const char* command : {"--export CAT", "--export CAT --format json", "--duplicates CAT", "CAT F FILE0",
                              "CAT D DISK"}) {
    SCOPED_TRACE(command);
    const std::string run = std::string(CALVODIR_BINARY) + " " + command + " >out.txt 2>err.txt </dev/null";
    const int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_LE(WEXITSTATUS(status), 1);
    const std::string err = ReadWholeFile("err.txt");
    EXPECT_NE(err.find("disk 00002 claims file records 4 to 5, past the end of CAT.FIL"), std::string::npos) << err;
    EXPECT_EQ(err.find("00001"), std::string::npos) << err;
  }
}

}  // namespace

}  // namespace calvo
