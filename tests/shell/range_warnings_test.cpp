// A disk whose file records lie past the end of the file list (a file list
// cut short or lost) is said on stderr by the commands that serve other
// programs, once per disk; a sound catalogue gives no warning.
#include "catalog/range_warnings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog_journal.h"
#include "catalog/records.h"
#include "child_process.h"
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

// A disk claims the records the walks read for it (ClaimedFileRange); a
// range that claims none is past no end, however far its numbers reach.
TEST(RangeWarnings, OnlyRecordsTheDiskClaimsArePastTheEnd) {
  struct ClaimCase {
    const char* name;
    int first, last;  // 0: blank
    bool warned;
  };
  for (const ClaimCase& c : {ClaimCase{"PastTheEnd", 2, 5, true}, ClaimCase{"WithinTheFile", 1, 3, false},
                             ClaimCase{"NoFiles", 0, 0, false}, ClaimCase{"OnlyLastFile", 0, 9, false},
                             ClaimCase{"LastBeforeFirst", 9, 3, false}, ClaimCase{"OnlyFirstFile", 9, 0, false}}) {
    SCOPED_TRACE(c.name);
    TempDirectory dir;
    WriteWholeFile("CAT.DSK", SavedDisk(1, c.first, c.last));
    WriteWholeFile("CAT.FIL", DiskFiles(3, 1));
    EXPECT_EQ(RangePastFileEndWarnings("CAT").size(), c.warned ? 1u : 0u);
  }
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
  for (const char* command :
       {"--export CAT", "--export CAT --format json", "--duplicates CAT", "CAT F FILE0", "CAT D DISK"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> argv{CALVODIR_BINARY};
    std::istringstream words(command);
    for (std::string word; words >> word;) argv.push_back(word);
    const ChildRun run = RunChild(argv);
    ASSERT_GE(run.status, 0) << "ended by signal " << run.signal;
    EXPECT_LE(run.status, 1);
    const std::string& err = run.err;
    EXPECT_NE(err.find("disk 00002 claims file records 4 to 5, past the end of CAT.FIL"), std::string::npos) << err;
    EXPECT_EQ(err.find("00001"), std::string::npos) << err;
  }
}

// A kill between a save's file records and its disk record left both
// and the journal of that save: every reading command puts it back
// first, so none lists the files of the disk that was never saved.
TEST(UnfinishedChange, EveryReadingCommandPutsItBackFirst) {
  TempDirectory dir;
  for (const char* command : {"--export CAT", "--duplicates CAT", "--find CAT *.TXT", "CAT F TXT"}) {
    SCOPED_TRACE(command);
    WriteWholeFile("CAT.DSK", SavedDisk(1, 1, 3));
    WriteWholeFile("CAT.FIL", DiskFiles(3, 1));
    {
      CatalogJournal unfinished("CAT");
      ASSERT_TRUE(unfinished.Begin()) << unfinished.error();
    }
    WriteWholeFile("CAT.FIL", DiskFiles(3, 1) + DiskFiles(2, 2));
    std::vector<std::string> argv{CALVODIR_BINARY};
    std::istringstream words(command);
    for (std::string word; words >> word;) argv.push_back(word);
    const ChildRun run = RunChild(argv);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    if (std::string(command) != "--duplicates CAT") {
      EXPECT_NE(run.out.find("FILE2.TXT"), std::string::npos) << run.out;
    }
    EXPECT_EQ(run.out.find(" 2\n"), std::string::npos) << "a file of disk 2 listed: " << run.out;
    EXPECT_FALSE(JournalExists("CAT"));
    EXPECT_EQ(ReadWholeFile("CAT.FIL"), DiskFiles(3, 1));
  }
}

// Where the catalogue cannot be written, the reader says an unfinished
// change is pending and reads the catalogue as it is.
TEST(UnfinishedChange, AReaderThatCannotWriteSaysItIsPending) {
  TempDirectory dir;
  WriteWholeFile("CAT.DSK", SavedDisk(1, 1, 3));
  WriteWholeFile("CAT.FIL", DiskFiles(3, 1));
  {
    CatalogJournal unfinished("CAT");
    ASSERT_TRUE(unfinished.Begin()) << unfinished.error();
  }
  WriteWholeFile("CAT.FIL", DiskFiles(3, 1) + DiskFiles(2, 2));
  chmod("CAT.DSK", 0444);
  chmod("CAT.FIL", 0444);
  chmod(".", 0755);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(seteuid(65534), 0) << "cannot act as nobody";
  }
  std::FILE* err = std::tmpfile();
  SettleForReading("CAT", err);
  if (root) {
    ASSERT_EQ(seteuid(0), 0);
  }
  std::rewind(err);
  char said[512] = {};
  const std::size_t got = std::fread(said, 1, sizeof said - 1, err);
  std::fclose(err);
  const std::string message(said, got);
  EXPECT_NE(message.find("an unfinished change to CAT is pending"), std::string::npos) << message;
  EXPECT_NE(message.find("calvodir --check CAT --repair"), std::string::npos) << message;
  EXPECT_TRUE(JournalExists("CAT"));
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), DiskFiles(3, 1) + DiskFiles(2, 2));
}

}  // namespace

}  // namespace calvo
