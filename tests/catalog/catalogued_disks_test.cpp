/*
 * Checks which slots of a disk file are taken as catalogued disks, and that each comes with its
 * file range and its own record. A helper writes a fixed five-slot catalogue, reads it through an
 * optional filter on the disk number and copies out what was kept for the tests to compare.
 */
#include "catalog/catalogued_disks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/records.h"
#include "fixtures.h"
#include "record_bytes.h"

namespace calvo {

namespace {

// Disks 1 and 4 are catalogued; 2 is a gap, 3 holds another number, 5 was
// removed.
std::string Catalogue() {
  return SavedDisk(1, 1, 3, "FIRST") + std::string(DiskRecordLength, ' ') + SavedDisk(7, 4, 4, "ELSEWHERE") +
         SavedDisk(4, 5, 9, "FOURTH") + PackDiskRecord(RemovedDiskRecord(DiskNumberText(5)));
}

// Holds the name as a copy, because the record views belong to a reader that is gone once the
// helper returns.
struct Kept {
  std::int32_t number;
  std::int64_t first, last;
  std::string name;
};

std::vector<Kept> Read(const CataloguedDisks::Keep& keep) {
  TempDirectory dir;
  WriteWholeFile("CAT.DSK", Catalogue());
  CataloguedDisks disks;
  EXPECT_TRUE(disks.Read("CAT", keep).ok());
  std::vector<Kept> kept;
  for (const CataloguedDisk& disk : disks.disks()) {
    std::string_view record = disks.Record(disk);
    EXPECT_EQ(record.size(), static_cast<std::size_t>(DiskRecordLength));
    kept.push_back(
        {disk.number, disk.files.first, disk.files.last, std::string(RecordField(record, DiskRecordOffset::DiskName))});
  }
  return kept;
}

TEST(CataloguedDisks, KeepsTheCataloguedDisksWithTheirRangesAndRecords) {
  // An empty filter keeps every catalogued disk.
  std::vector<Kept> all = Read({});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].number, 1);
  EXPECT_EQ(all[0].first, 1);
  EXPECT_EQ(all[0].last, 3);
  EXPECT_EQ(all[0].name.substr(0, 5), "FIRST");
  EXPECT_EQ(all[1].number, 4);
  EXPECT_EQ(all[1].first, 5);
  EXPECT_EQ(all[1].last, 9);
  EXPECT_EQ(all[1].name.substr(0, 6), "FOURTH");

  // The filter narrows by disk number, not by place in the result.
  std::vector<Kept> fourth = Read([](std::int32_t n) { return n == 4; });
  ASSERT_EQ(fourth.size(), 1u);
  EXPECT_EQ(fourth[0].number, 4);
}

TEST(CataloguedDisks, AMissingFileIsAnError) {
  TempDirectory dir;
  CataloguedDisks disks;
  EXPECT_FALSE(disks.Read("NONE").ok());
  // A failed reading leaves no disks behind.
  EXPECT_TRUE(disks.disks().empty());
}

}  // namespace

}  // namespace calvo
