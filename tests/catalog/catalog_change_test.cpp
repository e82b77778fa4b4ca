// Every change to a catalogue is all or nothing: a failure injected at each
// write, sync and cut of a save, an edit or a removal in turn leaves both
// files byte for byte as they were, or the result says it could not.
#include "catalog/catalog_change.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog_faults.h"
#include "catalog/catalog_files.h"
#include "catalog/records.h"
#include "catalog/save_disks.h"
#include "fixtures.h"
#include "record_bytes.h"

namespace calvo {

namespace {

struct Files {
  std::string disks;
  std::string files;
  bool operator==(const Files&) const = default;
};

Files Now() { return Files{ReadWholeFile("CAT.DSK"), ReadWholeFile("CAT.FIL")}; }
void Put(const Files& files) {
  WriteWholeFile("CAT.DSK", files.disks);
  WriteWholeFile("CAT.FIL", files.files);
}

// Two disks, 3 and 2 files, as a save writes them.
Files TwoDisks() {
  TempDirectory dir;
  std::vector<std::string> one = NumberedFileLines(3, "ONE"), two = NumberedFileLines(2, "TWO");
  NewDisk disks[] = {{1, SavedDiskRecord(1, "ONE"), one}, {2, SavedDiskRecord(2, "TWO"), two}};
  EXPECT_TRUE(SaveNewDisks("CAT", disks).ok);
  return Now();
}

struct Change {
  const char* what;
  std::function<CatalogWrite()> run;
};

const std::vector<std::string> ThreeNew = NumberedFileLines(3, "NEW");
const std::vector<std::string> ManyNew = NumberedFileLines(40, "MANY");

std::vector<Change> Changes() {
  return {
      {"a save of two disks with files",
       [] {
         NewDisk disks[] = {{3, SavedDiskRecord(3, "THREE"), ThreeNew}, {4, SavedDiskRecord(4, "FOUR"), ManyNew}};
         return SaveNewDisks("CAT", disks);
       }},
      {"a save without files",
       [] {
         NewDisk disk{3, SavedDiskRecord(3, "THREE"), {}};
         return SaveNewDisks("CAT", std::span<NewDisk>(&disk, 1));
       }},
      {"a save over an existing disk number",
       [] {
         NewDisk disk{1, SavedDiskRecord(1, "AGAIN"), ThreeNew};
         return SaveNewDisks("CAT", std::span<NewDisk>(&disk, 1));
       }},
      {"an edit", [] { return WriteDiskRecord("CAT", 2, SavedDiskRecord(2, "EDITED")); }},
      {"a removal", [] { return RemoveDisk("CAT", 1, "00001", 1, 3); }},
  };
}

struct Mode {
  const char* what;
  bool andAfter;
  bool torn;
  int error;
};
constexpr Mode Modes[] = {
    {"one call fails", false, false, EIO},
    {"one write is torn by a full disk", false, true, ENOSPC},
    {"every call from then on fails", true, false, EIO},
};

// Runs the change under a plan and checks what it left against the files
// before and after a clean run.
void Check(const Change& change, const Files& before, const Files& after, const CatalogFaultPlan& plan,
           const Mode& mode) {
  Put(before);
  SetCatalogFaultPlan(plan);
  CatalogWrite result = change.run();
  SetCatalogFaultPlan({});
  if (result.ok) {
    EXPECT_EQ(Now(), after) << "reported saved but not as a clean run left it";
  } else if (result.restored) {
    EXPECT_EQ(Now(), before) << "reported not saved, but the files changed: " << result.error;
  } else {
    EXPECT_TRUE(mode.andAfter) << "putting back failed though only one call failed: " << result.error;
    EXPECT_NE(result.error.find("the next change to the catalogue puts it back"), std::string::npos) << result.error;
  }
  // Whatever the change left, the journal of an unfinished one included,
  // the next program to take the catalogue finds it as reported.
  ASSERT_TRUE(SettleCatalog("CAT").ok);
  EXPECT_EQ(Now(), result.ok ? after : before) << "after the next change: " << result.error;
  EXPECT_FALSE(JournalExists("CAT"));
}

TEST(CatalogChangeFaults, EveryFailingWriteSyncOrCutLeavesBothFilesAsTheyWere) {
  const Files before = TwoDisks();
  TempDirectory dir;
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.what);
    Put(before);
    SetCatalogFaultPlan({});
    ASSERT_TRUE(change.run().ok);
    const Files after = Now();
    const std::int64_t calls = CatalogCallsMade();
    ASSERT_GE(calls, 2) << "a write and a sync at least";
    for (const Mode& mode : Modes) {
      for (std::int64_t n = 1; n <= calls; ++n) {
        SCOPED_TRACE(std::string(mode.what) + " at call " + std::to_string(n));
        Check(change, before, after, CatalogFaultPlan{n, mode.andAfter, mode.torn, mode.error}, mode);
      }
    }
  }
}

// The mend before a save is a step of its own: a failure after it may
// leave the mended files, never anything else.
TEST(CatalogChangeFaults, AFailureAfterTheMendLeavesTheMendedFiles) {
  Files before = TwoDisks();
  const Files sound = before;
  before.disks += std::string(70, 'X');                        // a torn disk record
  before.files += PackFileRecord(FileRecord{"ORPHAN", " 3"});  // and its file
  TempDirectory dir;
  const Change save = Changes().front();
  Put(before);
  SetCatalogFaultPlan({});
  ASSERT_TRUE(save.run().ok);
  const Files after = Now();
  const std::int64_t calls = CatalogCallsMade();
  for (std::int64_t n = 1; n <= calls; ++n) {
    SCOPED_TRACE("call " + std::to_string(n));
    Put(before);
    SetCatalogFaultPlan({n, false, true, ENOSPC});
    CatalogWrite result = save.run();
    SetCatalogFaultPlan({});
    const Files now = Now();
    if (result.ok) {
      EXPECT_EQ(now, after);
    } else {
      EXPECT_TRUE(result.restored) << result.error;
      const bool asBefore = now == before, mended = now == sound;
      const bool diskFileMended = now == Files{sound.disks, before.files};
      EXPECT_TRUE(asBefore || mended || diskFileMended) << result.error;
    }
  }
}

// A small tmpfs filled up to each 4 KB page of a save in turn: the save
// completes or leaves both files as they were. Needs the right to mount;
// the mount lives in a namespace of this test process only, so it goes
// with the process whatever happens.
class FullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      GTEST_SKIP() << "no mount namespace of its own here: " << std::strerror(errno);
    if (::mount("tmpfs", dir_.Path().c_str(), "tmpfs", 0, "size=512k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(dir_.Path().c_str(), MNT_DETACH);
  }
  const std::string& Path() const { return dir_.Path(); }

 private:
  TempDir dir_;
  bool mounted_ = false;
};

std::uint64_t FreeBytes(const std::string& path) {
  struct statvfs info {};
  if (::statvfs(path.c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

TEST_F(FullDiskTest, ASaveOnAFullDiskCompletesOrChangesNothing) {
  const Files before = TwoDisks();
  const std::vector<std::string> big = NumberedFileLines(400, "BIG");  // about 30 KB of records
  auto save = [&] {
    NewDisk disks[] = {{3, SavedDiskRecord(3, "THREE"), big}, {4, SavedDiskRecord(4, "FOUR"), ThreeNew}};
    return SaveNewDisks("CAT", disks);
  };
  InDirectory in(Path());
  int saved = 0, refused = 0;
  for (std::uint64_t pages = 0; pages <= 10; ++pages) {
    SCOPED_TRACE(std::to_string(pages) + " pages free");
    std::filesystem::remove("FILLER");
    Put(before);
    const std::uint64_t free = FreeBytes(Path());
    ASSERT_GT(free, pages * 4096);
    WriteWholeFile("FILLER", std::string(free - pages * 4096, 'F'));
    ASSERT_LE(FreeBytes(Path()), pages * 4096 + 4096);
    CatalogWrite result = save();
    std::filesystem::remove("FILLER");
    if (result.ok) {
      ++saved;
      EXPECT_EQ(Now().files.size(), before.files.size() + 403 * FileRecordLength);
      EXPECT_EQ(Now().disks.size(), 4u * DiskRecordLength);
    } else {
      ++refused;
      EXPECT_TRUE(result.restored) << result.error;
      EXPECT_EQ(Now(), before) << result.error;
    }
  }
  EXPECT_GT(refused, 0) << "the disk never filled";
  EXPECT_GT(saved, 0) << "the save never fitted";
}

}  // namespace

}  // namespace calvo
