// The disk form where the catalogue cannot take the disk: numbers used up,
// a file list at its limit, and files that refuse to be written. No save
// reports success unless it is on the disk, and a save that fails leaves
// both files as they were.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "acquire/disk_editor.h"
#include "catalog/catalog_journal.h"
#include "catalog/catalog_faults.h"
#include "catalog/catalog_files.h"
#include "form_test_support.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// Writes past this many bytes fail, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed program
    rlimit limit{bytes, previous_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, SIG_DFL);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
};

constexpr const char* WriteFailed = "ERROR WRITING CATALOGUE - DISK NOT SAVED!!!";

class DiskSaveFailureTest : public FormTest {
 protected:
  void SetUp() override {
    OpenEmptyCatalogue();
    InsertFolder('A', ThreeFiles());
  }
  void Run() { ASSERT_NO_THROW(DiskEditor()) << DumpScreen(); }
  // Probe, name the disk, save; then ESC in case the form is still shown.
  void SaveDisk(char how) {
    Choose('a');
    Choose('e');
    Type("failing\r\r\r\r\r\r");
    Choose(how, 5);
    platform.Key(27);
  }
  static void Resize(const char* name, std::uintmax_t bytes) {
    std::filesystem::resize_file(name, bytes);  // sparse: nothing is written
  }
};

TEST_F(DiskSaveFailureTest, LastDiskNumberIsStillProposed) {
  Resize("TEST.DSK", 99998ull * 122);
  platform.Key(27);
  Run();
  EXPECT_EQ(CurrentDiskNo, "99999");
  EXPECT_TRUE(Seen("DISK #:99999"));
}

TEST_F(DiskSaveFailureTest, NoSixDigitDiskNumberIsProposed) {
  Resize("TEST.DSK", 99999ull * 122);
  Run();  // returns after the message, no key needed
  EXPECT_TRUE(Seen("CATALOGUE FULL - NO DISK NUMBER LEFT!!!"));
  EXPECT_FALSE(Seen("<ESC> Key To Exit"));
  EXPECT_EQ(FileLength("TEST.DSK"), 99999ll * 122);
}

TEST_F(DiskSaveFailureTest, FileListPastSixDigitsIsRefused) {
  Resize("TEST.FIL", 999997ull * 74);  // next file record 999998: room for 2
  SaveDisk('f');
  Run();
  EXPECT_TRUE(Seen("FILE LIST FULL - DISK NOT SAVED!!!"));
  EXPECT_EQ(FileLength("TEST.FIL"), 999997ll * 74);
  EXPECT_EQ(FileLength("TEST.DSK"), 0);
}

TEST_F(DiskSaveFailureTest, FileListUpToSixDigitsIsSaved) {
  Resize("TEST.FIL", 999996ull * 74);  // records 999997 to 999999
  SaveDisk('f');
  Run();
  EXPECT_EQ(Disk(1).FirstFile, " 999997");
  EXPECT_EQ(Disk(1).LastFile, " 999999");
}

TEST_F(DiskSaveFailureTest, FullFileListWritesNoDiskRecord) {
  Resize("TEST.FIL", 20000ull * 74);  // the next file record lies past the limit
  FileSizeLimit limit(1 << 20);
  SaveDisk('f');
  Run();
  EXPECT_TRUE(Seen(WriteFailed));
  EXPECT_EQ(FileLength("TEST.DSK"), 0);
  EXPECT_EQ(FileLength("TEST.FIL"), 20000ll * 74);
}

TEST_F(DiskSaveFailureTest, FailedDiskRecordTakesBackItsFileRecords) {
  Resize("TEST.DSK", 99998ull * 122);  // disk 99999 lies past the limit
  FileSizeLimit limit(1 << 20);
  SaveDisk('f');
  Run();
  EXPECT_TRUE(Seen(WriteFailed));
  // The file records went first and were cut away again: nothing is left
  // that no disk points at.
  EXPECT_EQ(FileLength("TEST.FIL"), 0);
  EXPECT_EQ(FileLength("TEST.DSK"), 99998ll * 122);
}

// A failure at each write and sync of the save in turn: the form says
// "NOT SAVED" only when both files are as they were, and says the
// catalogue may hold part of the disk when even putting back failed.
TEST_F(DiskSaveFailureTest, EveryFailingCallOfASaveIsToldTruly) {
  WriteWholeFile("TEST.DSK", PackDiskRecord(RemovedDiskRecord("00001")));
  const std::string disks = ReadWholeFile("TEST.DSK");
  // A save that went through leaves the form, and its ESC unread.
  std::int64_t calls = 0;
  auto saveUnder = [&](const CatalogFaultPlan& plan) {
    // Each save makes the sidecar afresh, so each makes the same calls.
    std::filesystem::remove("TEST.SUM");
    SaveDisk('f');
    SetCatalogFaultPlan(plan);
    Run();
    calls = CatalogCallsMade();
    SetCatalogFaultPlan({});
    if (!platform.InputDone()) Run();
  };
  saveUnder({});
  ASSERT_EQ(FileLength("TEST.FIL"), 3 * 74);
  const std::int64_t cleanCalls = calls;
  ASSERT_GE(cleanCalls, 4) << "file records and disk record, each written and synced";
  for (bool andAfter : {false, true}) {
    for (std::int64_t n = 1; n <= cleanCalls; ++n) {
      SCOPED_TRACE((andAfter ? "from call " : "at call ") + std::to_string(n));
      WriteWholeFile("TEST.DSK", disks);
      WriteWholeFile("TEST.FIL", "");
      watcher.alerts.clear();
      saveUnder({n, andAfter, true, ENOSPC});
      const std::vector<std::string> notSaved{WriteFailed};
      const std::vector<std::string> maybePart{"ERROR WRITING CATALOGUE - IT MAY HOLD PART OF THE DISK!!!"};
      if (andAfter && watcher.alerts == maybePart) continue;
      ASSERT_EQ(watcher.alerts, notSaved) << "only a failed undo leaves part of a disk";
      EXPECT_EQ(ReadWholeFile("TEST.DSK"), disks);
      EXPECT_EQ(FileLength("TEST.FIL"), 0);
    }
  }
}

// Records past every disk's range: what a save killed between its file
// records and its disk record left, which its journal names, is put back
// before the next save writes; without a journal (an older program's
// leftovers, or a disk saved again with fewer files) they stay where they
// are and the next disk's records follow them.
class LeftoversTest : public DiskSaveFailureTest, public testing::WithParamInterface<bool> {};

TEST_P(LeftoversTest, ASavePutsBackOnlyWhatAJournalNames) {
  const bool journal = GetParam();
  const std::string orphan = PackFileRecord(FileRecord{"A.TXT", " 1"});
  const std::string leftovers = orphan + orphan + orphan.substr(0, 50);
  if (journal) {
    CatalogJournal unfinished("TEST");
    ASSERT_TRUE(unfinished.Begin()) << unfinished.error();
  }  // left as a kill leaves it
  WriteWholeFile("TEST.FIL", leftovers);
  SaveDisk('f');
  Run();
  EXPECT_FALSE(JournalExists("TEST"));
  EXPECT_EQ(Disk(1).FirstFile, journal ? " 1     " : " 4     ");
  EXPECT_EQ(Disk(1).LastFile, journal ? " 3     " : " 6     ");
  EXPECT_EQ(FileLength("TEST.FIL"), journal ? 3 * 74 : 6 * 74);
  if (!journal) {
    EXPECT_EQ(ReadWholeFile("TEST.FIL").substr(0, 2 * 74), leftovers.substr(0, 2 * 74));
  }
}

INSTANTIATE_TEST_SUITE_P(Journal, LeftoversTest, testing::Bool(), [](const testing::TestParamInfo<bool>& param) {
  return param.param ? "NamedByAJournal" : "NoJournal";
});

TEST_F(DiskSaveFailureTest, FailedSaveWithoutFilesIsReported) {
  Resize("TEST.DSK", 99998ull * 122);
  FileSizeLimit limit(1 << 20);
  SaveDisk('s');
  Run();
  EXPECT_TRUE(Seen(WriteFailed));
  EXPECT_EQ(FileLength("TEST.DSK"), 99998ll * 122);
}

TEST_F(DiskSaveFailureTest, FailedSaveStaysInTheFormWithItsValues) {
  Resize("TEST.DSK", 99998ull * 122);
  FileSizeLimit limit(1 << 20);
  SaveDisk('s');
  Run();
  EXPECT_EQ(CurrentDiskName, "FAILING");
  EXPECT_EQ(CurrentDrive, "");  // left by ESC afterwards
  // After the message the form was drawn again with the typed name.
  EXPECT_TRUE(Seen("DISK NAME:FAILING"));
}

// A catalogue file that refuses writes (a real refusal: under root the
// save runs as nobody) is found before the first write, so a read-only
// disk file never leaves file records behind that no disk points at; a
// save without files needs only the disk file.
TEST_F(DiskSaveFailureTest, ReadOnlyFilesAreFoundBeforeAnythingIsWritten) {
  struct Case {
    const char* readOnly;
    char how;
    bool saved;
  } cases[] = {
      {"TEST.DSK", 'f', false},
      {"TEST.DSK", 's', false},
      {"TEST.FIL", 'f', false},
      {"TEST.FIL", 's', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.readOnly) + " " + c.how);
    for (const char* name : {"TEST.DSK", "TEST.FIL"}) {
      std::filesystem::resize_file(name, 0);
      std::filesystem::permissions(name, std::filesystem::perms(0666));
    }
    std::filesystem::permissions(c.readOnly, std::filesystem::perms(0444));
    watcher.frames.clear();
    SaveDisk(c.how);
    {
      AsNobody nobody;
      Run();
    }
    EXPECT_EQ(Seen(WriteFailed), !c.saved);
    EXPECT_EQ(FileLength("TEST.DSK"), c.saved ? 122 : 0);
    EXPECT_EQ(FileLength("TEST.FIL"), 0);
  }
}

TEST_F(DiskSaveFailureTest, VanishedFileListIsMadeAgain) {
  // The file list went away while the form was open: saving opens the
  // catalogue, which makes a missing file again, empty.
  std::filesystem::remove("TEST.FIL");
  SaveDisk('f');
  Run();
  EXPECT_FALSE(Seen(WriteFailed));
  EXPECT_EQ(Disk(1).LastFile, " 3     ");
}

TEST_F(DiskSaveFailureTest, VanishedCatalogueFolderIsReported) {
  bool removed = false;
  watcher.onPresent = [&] {
    if (removed || ScreenText(20, 5, 17) != "DISK NAME:FAILING") return;
    std::filesystem::remove("TEST.DSK");
    std::filesystem::remove("TEST.FIL");
    std::filesystem::remove_all(directory.path() + "/floppyA");
    std::filesystem::remove(directory.path());
    removed = true;
  };
  CurrentDrive = "A";
  CurrentDiskType = "INVALID";
  Choose('e');
  Type("failing\r\r\r\r\r\r");
  Choose('s', 5);
  platform.Key(27);
  Run();
  EXPECT_TRUE(removed);
  EXPECT_TRUE(Seen(WriteFailed));
}

TEST_F(DiskSaveFailureTest, UnreadableCatalogueIsReportedOnEntry) {
  std::filesystem::remove("TEST.DSK");
  std::filesystem::create_directory("TEST.DSK");
  Run();
  EXPECT_TRUE(Seen("ERROR OPENING CATALOGUE FILES!!!"));
  EXPECT_FALSE(Seen("<ESC> Key To Exit"));
}

}  // namespace

}  // namespace calvo
