// Two programs writing one catalogue at once: each change holds the
// catalogue for itself, so no save numbers its file records from a tail
// another save is still writing, and no mend cuts what a running save has
// written so far.
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "catalog/catalog_check.h"
#include "catalog/catalog_files.h"
#include "catalog/records.h"
#include "catalog/save_disks.h"
#include "sandbox/child_reap.h"
#include "fixtures.h"
#include "record_bytes.h"

namespace calvo {

namespace {

DiskRecord Record(int number) { return SavedDiskRecord(number, "DISK " + std::to_string(number)); }

// Saves disks first .. first + count - 1, one save each, with files named
// after the disk; exits 0 when every save went through.
[[noreturn]] void SaveDisksInChild(int first, int count) {
  int failed = 0;
  for (int n = first; n < first + count; ++n) {
    std::vector<std::string> lines = NumberedFileLines(12, "D" + std::to_string(n) + "F");
    NewDisk disk{n, Record(n), lines};
    if (!SaveNewDisks("CAT", std::span<NewDisk>(&disk, 1)).ok) ++failed;
  }
  _exit(failed == 0 ? 0 : 1);
}

// The child's exit status; -1 when it did not exit by itself within a
// minute (it is killed and reaped then).
int ExitStatusOf(pid_t child) {
  ChildDeadline deadline;
  deadline.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const std::optional<int> status = ReapWithDeadline(child, deadline);
  return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

TEST(CatalogLock, TwoProgramsSavingAtOnceEachKeepTheirOwnFiles) {
  TempDirectory dir;
  ASSERT_TRUE(CreateCatalogFiles("CAT").ok);
  constexpr int PerChild = 40;
  std::vector<pid_t> children;
  for (int first : {1, PerChild + 1}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveDisksInChild(first, PerChild);
    children.push_back(child);
  }
  for (pid_t child : children) EXPECT_EQ(ExitStatusOf(child), 0);

  // Every disk claims exactly its own twelve files.
  const std::string disks = ReadWholeFile("CAT.DSK"), files = ReadWholeFile("CAT.FIL");
  ASSERT_EQ(disks.size(), static_cast<std::size_t>(2 * PerChild * DiskRecordLength));
  ASSERT_EQ(files.size(), static_cast<std::size_t>(2 * PerChild * 12 * FileRecordLength));
  for (int n = 1; n <= 2 * PerChild; ++n) {
    SCOPED_TRACE("disk " + std::to_string(n));
    const std::string_view record = std::string_view(disks).substr((n - 1) * DiskRecordLength, DiskRecordLength);
    const ClaimedFiles claim = ClaimedFileRange(record);
    ASSERT_EQ(claim.last - claim.first + 1, 12);
    for (std::int64_t f = claim.first; f <= claim.last; ++f) {
      const std::string_view file = std::string_view(files).substr((f - 1) * FileRecordLength, FileRecordLength);
      EXPECT_EQ(LeadingNumber(RecordField(file, FileRecordOffset::FileDiskNo)), n);
      EXPECT_EQ(RecordField(file, FileRecordOffset::FileEntry).substr(0, 2 + std::to_string(n).size()),
                "D" + std::to_string(n) + "F");
    }
  }
  const CatalogRead<CatalogCheck> check = CheckCatalog("CAT");
  ASSERT_TRUE(check.ok()) << check.error;
  EXPECT_TRUE(check.value.findings.empty());
}

// Another program holds the catalogue: a save waits for it, and when it
// holds on past the wait, the save writes nothing and says why.
TEST(CatalogLock, ASaveWaitsForAnotherProgramsChangeAndGivesUpUntouched) {
  TempDirectory dir;
  ASSERT_TRUE(CreateCatalogFiles("CAT").ok);
  std::vector<std::string> lines = NumberedFileLines(3, "ONE");
  NewDisk first{1, Record(1), lines};
  ASSERT_TRUE(SaveNewDisks("CAT", std::span<NewDisk>(&first, 1)).ok);
  const std::string disks = ReadWholeFile("CAT.DSK"), files = ReadWholeFile("CAT.FIL");

  for (const bool letGo : {true, false}) {
    SCOPED_TRACE(letGo ? "the other lets go" : "the other holds on");
    const int other = ::open("CAT.DSK", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    // The one that holds on lets go only once the save has given up.
    std::thread holder([&] {
      if (!letGo) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      ::close(other);
    });
    NewDisk second{2, Record(2), lines};
    const CatalogWrite saved = SaveNewDisks("CAT", std::span<NewDisk>(&second, 1));
    holder.join();
    if (!letGo) ::close(other);
    if (letGo) {
      EXPECT_TRUE(saved.ok) << saved.error;
      EXPECT_EQ(ReadWholeFile("CAT.DSK").size(), 2 * disks.size());
      WriteWholeFile("CAT.DSK", disks);
      WriteWholeFile("CAT.FIL", files);
    } else {
      EXPECT_FALSE(saved.ok);
      EXPECT_TRUE(saved.restored);
      EXPECT_NE(saved.error.find("in use by another program"), std::string::npos) << saved.error;
      EXPECT_EQ(ReadWholeFile("CAT.DSK"), disks);
      EXPECT_EQ(ReadWholeFile("CAT.FIL"), files);
    }
  }
}

// A disk numbered as new (the batch add's) is not written over a disk that
// another program saved under that number meanwhile.
TEST(CatalogLock, ADiskNumberedAsNewIsNotWrittenOverAnotherProgramsDisk) {
  TempDirectory dir;
  ASSERT_TRUE(CreateCatalogFiles("CAT").ok);
  std::vector<std::string> lines = NumberedFileLines(2, "TWO");
  NewDisk theirs[] = {{1, Record(1), lines}, {2, Record(2), lines}};
  ASSERT_TRUE(SaveNewDisks("CAT", theirs).ok);
  const std::string disks = ReadWholeFile("CAT.DSK"), files = ReadWholeFile("CAT.FIL");

  NewDisk taken[] = {{2, Record(2), lines, true}, {3, Record(3), lines, true}};
  const CatalogWrite refused = SaveNewDisks("CAT", taken);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("disk 00002 was saved by another program meanwhile"), std::string::npos)
      << refused.error;
  EXPECT_EQ(ReadWholeFile("CAT.DSK"), disks);
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), files);

  // The same number chosen on purpose (the disk form's) writes over it.
  NewDisk chosen{2, Record(2), lines};
  EXPECT_TRUE(SaveNewDisks("CAT", std::span<NewDisk>(&chosen, 1)).ok);
  NewDisk next{3, Record(3), lines, true};
  EXPECT_TRUE(SaveNewDisks("CAT", std::span<NewDisk>(&next, 1)).ok);
}

// A movable new disk (a batch's, a form's proposed number) goes past the
// disks another program saved meanwhile, the whole save by one step.
TEST(CatalogLock, AMovableNewDiskGoesPastAnotherProgramsDisks) {
  TempDirectory dir;
  ASSERT_TRUE(CreateCatalogFiles("CAT").ok);
  std::vector<std::string> lines = NumberedFileLines(2, "TWO");
  NewDisk theirs[] = {{1, Record(1), lines}, {2, Record(2), lines}};
  ASSERT_TRUE(SaveNewDisks("CAT", theirs).ok);

  NewDisk ours[] = {{2, Record(2), lines, true, true}, {3, Record(3), lines, true, true}};
  ASSERT_TRUE(SaveNewDisks("CAT", ours).ok);
  EXPECT_EQ(ours[0].diskNumber, 3);
  EXPECT_EQ(ours[1].diskNumber, 4);
  EXPECT_EQ(ours[1].record.DiskNo, "00004");
  for (std::int32_t n = 1; n <= 4; ++n) {
    const CatalogRead<DiskRecord> disk = ReadDiskRecord("CAT", n);
    ASSERT_TRUE(disk.ok()) << n;
    EXPECT_EQ(disk.value.DiskNo, DiskNumberText(n));
    EXPECT_EQ(LeadingNumber(disk.value.FirstFile), 2 * n - 1) << n;
    const CatalogRead<FileRecord> first = ReadFileRecord("CAT", 2 * n - 1);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(LeadingNumber(first.value.FileDiskNo), n);
  }
}

}  // namespace

}  // namespace calvo
