/*
 * Checks how the leftovers of an unfinished save are found at the end of the two catalogue files,
 * cut off, and numbered past. Each row of the table is written out as CAT.DSK and CAT.FIL, read as
 * a tail, and compared with the bytes to keep, the orphans and the next file record; then the mend
 * cuts by that same tail and a second reading must find nothing more to cut. The mend relies on
 * the tail read before it, so a separate test changes a file in between and expects a refusal. The
 * last test builds tails from lengths alone, without files.
 */
#include "catalog/catalog_tail.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "catalog/catalog_names.h"
#include "catalog/records.h"
#include "fixtures.h"
#include "record_bytes.h"

namespace calvo {

namespace {

// Blanked records name no disk, so a row can put them after the last claim and expect them to be
// kept, not counted as orphans.
std::string Removed(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += PackFileRecord(RemovedFileRecord());
  return bytes;
}

// One file record for each disk from 1 up, so neighbours name different disks and every record is
// a run by itself: Runs(3) is three runs of one record.
std::string Runs(int runs) {
  std::string bytes;
  for (int i = 1; i <= runs; ++i) bytes += DiskFiles(1, i);
  return bytes;
}

struct TailCase {
  const char* what;
  std::string disks;
  std::string files;
  // Told apart from an empty file list, since the files text is empty in both rows.
  bool filesMissing;
  // Expected: bytes kept of each file, orphans found, next file record.
  std::int64_t diskKept;
  std::int64_t fileKept;
  // Whole records only: a torn piece after them is cut too but not counted, as in the row with 30
  // stray bytes and 2 orphans.
  std::int32_t orphans;
  // Counted from 1 and past both the kept records and the claims: with 3 records left in the list
  // but claims up to 5, the next is 6.
  std::int32_t next;
};

// GoogleTest finds this by its name and prints the row's description for a failure in place of the
// raw record bytes.
void PrintTo(const TailCase& c, std::ostream* out) { *out << c.what; }

// The claims end at record 5, so the rows built on this expect 6 as the next number.
const std::string TwoDisks = SavedDisk(1, 1, 3) + SavedDisk(2, 4, 5);
constexpr int F = FileRecordLength;
constexpr int D = DiskRecordLength;

// With claims up to 5 and nine records in the list, four are orphans, 5 * F bytes stay and the
// next number is 6. Two rules hold back the cut. Removed records after the last claim stay, so
// claims to 3 followed by two removed records also keep 5 * F. And when there are more runs than
// MostDisksPerSave, one save cannot have left them: the orphans are counted but nothing is cut,
// and numbering goes on after them.
std::vector<TailCase> Cases() {
  return {
      {"a sound catalogue", TwoDisks, DiskFiles(3, 1) + DiskFiles(2, 2), false, 2 * D, 5 * F, 0, 6},
      {"an empty catalogue", "", "", false, 0, 0, 0, 1},
      {"the files of an unfinished save", TwoDisks, DiskFiles(3, 1) + DiskFiles(2, 2) + DiskFiles(4, 3), false, 2 * D,
       5 * F, 4, 6},
      {"an unfinished save into an empty catalogue", "", DiskFiles(4, 1), false, 0, 0, 4, 1},
      {"a torn file record after them", TwoDisks, DiskFiles(5, 1) + DiskFiles(2, 3) + std::string(30, 'X'), false,
       2 * D, 5 * F, 2, 6},
      {"a torn disk record and its files", TwoDisks + SavedDisk(3, 6, 7).substr(0, 70),
       DiskFiles(3, 1) + DiskFiles(2, 2) + DiskFiles(2, 3), false, 2 * D, 5 * F, 2, 6},
      {"a batch of disks cut short", TwoDisks, DiskFiles(5, 1) + Runs(MostDisksPerSave), false, 2 * D, 5 * F,
       MostDisksPerSave, 6},
      {"more runs than a save writes: a lost disk file", "", Runs(MostDisksPerSave + 1), false, 0,
       (MostDisksPerSave + 1) * F, MostDisksPerSave + 1, MostDisksPerSave + 2},
      {"a removed disk's records stay", SavedDisk(1, 1, 3) + SavedDisk(2, 0, 0, "DELETED"),
       DiskFiles(3, 1) + Removed(2), false, 2 * D, 5 * F, 0, 6},
      {"orphans after removed records", SavedDisk(1, 1, 3), DiskFiles(3, 1) + Removed(2) + DiskFiles(2, 4), false, D,
       5 * F, 2, 6},
      {"a file list cut short: nothing cut, numbers past the claims", TwoDisks, DiskFiles(3, 1), false, 2 * D, 3 * F, 0,
       6},
      {"a missing file list", TwoDisks, "", true, 2 * D, 0, 0, 6},
      {"a claimed torn record stays", TwoDisks, DiskFiles(3, 1) + DiskFiles(1, 2) + std::string(50, 'X'), false, 2 * D,
       4 * F + 50, 0, 6},
      {"gap and removed disk records claim nothing",
       SavedDisk(1, 1, 2) + SavedDisk(7, 3, 9) + SavedDisk(3, 0, 0, "DELETED"), DiskFiles(2, 1) + DiskFiles(3, 7),
       false, 3 * D, 2 * F, 3, 3},
      // A removal blanks the range: a range beside the name is a disk saved
      // under a name that reads as removed, and its files are no orphans.
      {"a disk named DELETED claims its range", SavedDisk(1, 1, 2) + SavedDisk(7, 3, 9) + SavedDisk(3, 3, 5, "DELETED"),
       DiskFiles(2, 1) + DiskFiles(3, 3), false, 3 * D, 5 * F, 0, 6},
      {"a claim no record number reaches is no claim",
       SavedDisk(1, 1, 2) + SavedDisk(2, 3, 0).replace(115, 7, "9999999"), DiskFiles(2, 1) + DiskFiles(1, 2), false,
       2 * D, 3 * F, 0, 4},
      // The readers list records 3 to 5 as disk 2's, whatever the number
      // of digits of its LastFile: they are no orphans.
      {"a claim past the record numbers keeps the records the disk lists",
       SavedDisk(1, 1, 2) + SavedDisk(2, 3, 0).replace(115, 7, "9999999"), DiskFiles(2, 1) + DiskFiles(3, 2), false,
       2 * D, 5 * F, 0, 6},
      {"and its torn last record", SavedDisk(1, 1, 2) + SavedDisk(2, 3, 0).replace(115, 7, "1000000"),
       DiskFiles(2, 1) + DiskFiles(2, 2) + std::string(30, 'X'), false, 2 * D, 4 * F + 30, 0, 5},
  };
}

class CatalogTailTest : public ::testing::TestWithParam<TailCase> {};

TEST_P(CatalogTailTest, FindsAndCutsWhatAnUnfinishedSaveLeft) {
  const TailCase& c = GetParam();
  TempDirectory dir;
  WriteWholeFile("CAT.DSK", c.disks);
  if (!c.filesMissing) WriteWholeFile("CAT.FIL", c.files);
  CatalogRead<CatalogTail> tail = ReadCatalogTail("CAT");
  ASSERT_TRUE(tail.ok()) << tail.error;
  EXPECT_EQ(tail.value.DiskKeptBytes(), c.diskKept);
  EXPECT_EQ(tail.value.FileKeptBytes(), c.fileKept);
  EXPECT_EQ(tail.value.orphanFileRecords, c.orphans);
  EXPECT_EQ(tail.value.NextFileRecord(), c.next);

  // Called for the sound rows as well: a tail with nothing to cut must succeed and leave both
  // files as they are.
  ASSERT_TRUE(MendCatalogTail("CAT", tail.value).ok);
  // Comparing with a prefix of what was written shows that the mend only shortens and rewrites
  // nothing it keeps.
  EXPECT_EQ(ReadWholeFile("CAT.DSK"), c.disks.substr(0, static_cast<std::size_t>(c.diskKept)));
  // A missing list compares equal to an empty one here, which is why the next check asks whether
  // the file exists.
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), c.files.substr(0, static_cast<std::size_t>(c.fileKept)));
  EXPECT_EQ(std::filesystem::exists("CAT.FIL"), !c.filesMissing) << "the mend makes no file";
  // Once mended there is nothing more to cut, and the numbering holds.
  CatalogRead<CatalogTail> again = ReadCatalogTail("CAT");
  ASSERT_TRUE(again.ok()) << again.error;
  // Asks about the need to cut, not the orphan count, because the row with too many runs still has
  // its orphans after the mend.
  EXPECT_FALSE(again.value.NeedsMend());
  EXPECT_EQ(again.value.NextFileRecord(), c.next);
}

INSTANTIATE_TEST_SUITE_P(Tails, CatalogTailTest, ::testing::ValuesIn(Cases()));

TEST(CatalogTail, MendRefusesAFileThatChangedSinceItWasRead) {
  TempDirectory dir;
  // A torn disk record to cut as well: the refusal cuts neither file.
  const std::string disks = SavedDisk(1, 1, 1) + "00002";
  WriteWholeFile("CAT.DSK", disks);
  WriteWholeFile("CAT.FIL", DiskFiles(1, 1) + DiskFiles(2, 2));
  CatalogRead<CatalogTail> tail = ReadCatalogTail("CAT");
  ASSERT_TRUE(tail.ok()) << tail.error;
  // Both files must have something to cut, or finding them uncut after the refusal would prove
  // nothing.
  ASSERT_TRUE(tail.value.CutsOrphans());
  ASSERT_GT(tail.value.DiskTornBytes(), 0);
  // Another writer appended meanwhile: its records are not judged unread.
  WriteWholeFile("CAT.FIL", DiskFiles(1, 1) + DiskFiles(2, 2) + DiskFiles(1, 3));
  CatalogWrite mended = MendCatalogTail("CAT", tail.value);
  EXPECT_FALSE(mended.ok);
  EXPECT_NE(mended.error.find("changed"), std::string::npos) << mended.error;
  // The claimed record, the two orphans and the one appended after the reading.
  EXPECT_EQ(ReadWholeFile("CAT.FIL").size(), 4u * F);
  EXPECT_EQ(ReadWholeFile("CAT.DSK"), disks) << "nothing cut";
}

// The cut a check chose, as a tail the change cuts by: the disk file to
// its whole records, the file list to exactly the length chosen.
TEST(CatalogTailTest, ATailCutToAChosenLengthKeepsExactlyThat) {
  // The chosen fileKept is both an input and the expected result, while diskKept is worked out: 2
  // * D + 30 bytes come down to 2 * D, since 30 bytes are no whole record.
  const struct {
    const char* what;
    std::int64_t diskBytes, fileBytes, fileKept, diskKept;
  } rows[] = {
      {"nothing cut", 2 * D, 5 * F, 5 * F, 2 * D},
      {"a torn end kept", 2 * D, 5 * F + 20, 5 * F + 20, 2 * D},
      {"a torn end cut", 2 * D + 30, 5 * F + 20, 5 * F, 2 * D},
      {"records and the torn end cut", 2 * D, 5 * F + 20, 2 * F, 2 * D},
      {"every record cut", 0, 5 * F, 0, 0},
  };
  for (const auto& row : rows) {
    const CatalogTail tail = TailCutTo(row.diskBytes, row.fileBytes, row.fileKept);
    EXPECT_EQ(tail.DiskKeptBytes(), row.diskKept) << row.what;
    EXPECT_EQ(tail.FileKeptBytes(), row.fileKept) << row.what;
    // A mend is needed exactly when either file gets shorter, so a torn end that was chosen to be
    // kept asks for none.
    EXPECT_EQ(tail.NeedsMend(), row.diskKept != row.diskBytes || row.fileKept != row.fileBytes) << row.what;
  }
}

}  // namespace

}  // namespace calvo
