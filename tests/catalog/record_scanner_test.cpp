#include "catalog/record_scanner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "catalog/catalog_files.h"
#include "fixtures.h"

namespace calvo {

namespace {

namespace fs = std::filesystem;

// n distinct file records of 74 bytes: the record number in the first
// columns, then a letter run that differs between neighbours.
std::string NumberedRecords(int first, int count) {
  std::string bytes;
  for (int n = first; n < first + count; ++n) {
    std::string record = std::to_string(n);
    record.resize(FileRecordLength, static_cast<char>('A' + n % 26));
    bytes += record;
  }
  return bytes;
}

struct Given {
  std::int32_t number;
  std::string bytes;
};

std::vector<Given> ScanAll(const std::string& base, CatalogFile file, ScanResult* result = nullptr) {
  std::vector<Given> given;
  ScanResult scan = ScanRecords(base, file, [&](std::int32_t n, std::string_view record) {
    given.push_back({n, std::string(record)});
    return true;
  });
  EXPECT_EQ(scan.end, ScanOutcome::Finished) << scan.error;
  EXPECT_EQ(scan.recordsVisited, static_cast<std::int32_t>(given.size()));
  if (result) *result = scan;
  return given;
}

struct ShapeCase {
  const char* name;
  std::string bytes;                  // the whole .FIL file
  std::vector<std::string> expected;  // the records a scan gives, from 1
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class ScannerShapeTest : public ::testing::TestWithParam<ShapeCase> {
 protected:
  TempDirectory directory;
};

// Ends of files and gaps: a partial record of more than half a record is
// given blank-padded, one of half or less is not there; a gap is given as
// its zero bytes.
TEST_P(ScannerShapeTest, GivesTheRecordsTheCountSays) {
  const ShapeCase& c = GetParam();
  WriteWholeFile("CAT.FIL", c.bytes);
  std::vector<Given> given = ScanAll("CAT", CatalogFile::Files);
  ASSERT_EQ(given.size(), c.expected.size());
  for (std::size_t i = 0; i < given.size(); ++i) {
    EXPECT_EQ(given[i].number, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(given[i].bytes, c.expected[i]) << "record " << i + 1;
  }
  RecordScanner scanner("CAT", CatalogFile::Files);
  ASSERT_TRUE(scanner.IsOpen());
  EXPECT_EQ(scanner.RecordTotal(), static_cast<std::int32_t>(c.expected.size()));
  EXPECT_EQ(scanner.RecordTotal(), RoundedRecordCount(static_cast<std::int64_t>(c.bytes.size()), 74));
}

const std::string R1 = NumberedRecords(1, 1);
const std::string R2 = NumberedRecords(2, 1);
const std::string Zero(74, '\0');

INSTANTIATE_TEST_SUITE_P(
    Files, ScannerShapeTest,
    ::testing::Values(
        ShapeCase{"empty", "", {}}, ShapeCase{"two_whole", R1 + R2, {R1, R2}},
        ShapeCase{"less_than_half_ignored", R1 + R2 + std::string(36, 'Z'), {R1, R2}},
        // 2.5 records round to the even 2; 1.5 round to the even 2.
        ShapeCase{"exact_half_after_two_ignored", R1 + R2 + std::string(37, 'Z'), {R1, R2}},
        ShapeCase{"exact_half_after_one_counted",
                  R1 + std::string(37, 'Z'),
                  {R1, std::string(37, 'Z') + std::string(37, ' ')}},
        ShapeCase{
            "more_than_half_padded", R1 + std::string(38, 'Z'), {R1, std::string(38, 'Z') + std::string(36, ' ')}},
        ShapeCase{"lone_partial_record", std::string(50, '\xDB'), {std::string(50, '\xDB') + std::string(24, ' ')}},
        ShapeCase{"less_than_half_alone", std::string(30, 'Z'), {}},
        ShapeCase{"gap_given_as_stored", R1 + Zero + R2, {R1, Zero, R2}}),
    [](const ::testing::TestParamInfo<ShapeCase>& shape) { return std::string(shape.param.name); });

class ScannerTest : public ::testing::Test {
 protected:
  TempDirectory directory;
};

// Several blocks, through both the visitor and the pull form: every record
// once, in order, none split across a block edge.
TEST_F(ScannerTest, ManyBlocksInOrder) {
  constexpr int Count = 9000;  // about two and a half blocks of 74-byte records
  const std::string bytes = NumberedRecords(1, Count) + std::string(40, 'P');
  WriteWholeFile("BIG.FIL", bytes);
  std::vector<Given> given = ScanAll("BIG", CatalogFile::Files);
  ASSERT_EQ(given.size(), static_cast<std::size_t>(Count + 1));
  for (int n = 1; n <= Count; ++n)
    ASSERT_EQ(given[n - 1].bytes, bytes.substr(static_cast<std::size_t>(n - 1) * 74, 74)) << n;
  EXPECT_EQ(given.back().bytes, std::string(40, 'P') + std::string(34, ' '));

  RecordScanner scanner("BIG", CatalogFile::Files);
  std::int32_t number = 0, expected = 1;
  std::string_view record;
  int blocksSeen = 0;
  RecordBlock block;
  while (scanner.Next(number, record)) {
    ASSERT_EQ(number, expected);
    ASSERT_EQ(record, given[static_cast<std::size_t>(expected - 1)].bytes);
    ++expected;
  }
  EXPECT_FALSE(scanner.Failed());
  EXPECT_EQ(expected, Count + 2);
  // The reads grow from 16 KB to 256 KB: 221, 442, 885, 1771 and 3542
  // records, then the 2140 left.
  RecordScanner blocks("BIG", CatalogFile::Files);
  std::vector<std::int32_t> counts;
  while (blocks.NextBlock(block)) {
    ++blocksSeen;
    EXPECT_LE(block.bytes.size(), RecordScanner::BlockBytes);
    EXPECT_EQ(block.bytes.size() % 74, 0u);
    counts.push_back(block.recordCount);
  }
  EXPECT_EQ(counts, (std::vector<std::int32_t>{221, 442, 885, 1771, 3542, 2140}));
  EXPECT_EQ(blocksSeen, 6);
}

// Runs of records out of order, as the export reads disks' file records:
// each seek gives exactly the records from there, whether the record is in
// the block already read, behind it, in an earlier block or past the end.
TEST_F(ScannerTest, SeekGivesRunsInAnyOrder) {
  constexpr int Count = 9000;  // three blocks
  const std::string bytes = NumberedRecords(1, Count);
  WriteWholeFile("BIG.FIL", bytes);
  auto recordAt = [&](int n) { return bytes.substr(static_cast<std::size_t>(n - 1) * 74, 74); };
  struct Run {
    std::int32_t seek;
    int count;     // records to take after the seek
    int expected;  // the first record they must be, 0: none at all
  };
  const Run runs[] = {
      {5, 3, 5},          // inside the first block
      {2, 2, 2},          // back, still inside it
      {3540, 2, 3540},    // across the first block's edge (3542 records a block)
      {3543, 2, 3543},    // the second block, read afresh
      {7000, 1, 7000},    // forward past a whole block
      {10, 4, 10},        // back to a block read long ago
      {Count, 1, Count},  // the last record
      {Count + 1, 1, 0},  // past the end: nothing
      {0, 1, 1},          // below 1 counts as the first
  };
  RecordScanner scanner("BIG", CatalogFile::Files);
  for (const Run& run : runs) {
    SCOPED_TRACE(run.seek);
    scanner.SeekRecord(run.seek);
    std::int32_t number = 0;
    std::string_view record;
    for (int i = 0; i < run.count; ++i) {
      bool got = scanner.Next(number, record);
      if (run.expected == 0) {
        EXPECT_FALSE(got);
        break;
      }
      ASSERT_TRUE(got);
      EXPECT_EQ(number, run.expected + i);
      EXPECT_EQ(record, recordAt(run.expected + i));
    }
  }
  EXPECT_FALSE(scanner.Failed());
}

// The range read every reader of a disk's file records uses: each range
// gives exactly its records that the file holds, in order, whatever was
// read before; a partial last record comes blank-padded.
TEST_F(ScannerTest, RangesGiveTheRecordsTheFileHolds) {
  constexpr int Count = 9000;  // three blocks, then a partial record
  const std::string bytes = NumberedRecords(1, Count) + std::string(50, 'P');
  WriteWholeFile("BIG.FIL", bytes);
  auto recordAt = [&](std::int64_t n) {
    std::string record = bytes.substr(static_cast<std::size_t>(n - 1) * 74, 74);
    record.resize(74, ' ');
    return record;
  };
  struct Range {
    std::int64_t first, last;
    std::int64_t expectedFirst, expectedLast;  // expectedLast < expectedFirst: none
  };
  const Range ranges[] = {
      {5, 9, 5, 9},                                          // inside the first block
      {3, 4, 3, 4},                                          // behind it, in the block read
      {3540, 3545, 3540, 3545},                              // across a block's edge
      {8999, 9005, 8999, 9001},                              // past the end: the padded partial record last
      {-7, 2, 1, 2},                                         // below 1 starts at the first
      {7, 6, 1, 0},                                          // an empty range
      {9002, 9100, 1, 0},                                    // wholly past the end
      {std::int64_t{1} << 40, std::int64_t{1} << 41, 1, 0},  // beyond any record number
  };
  RecordScanner scanner("BIG", CatalogFile::Files);
  ASSERT_TRUE(scanner.IsOpen());
  for (const Range& range : ranges) {
    SCOPED_TRACE(testing::Message() << range.first << ".." << range.last);
    std::int64_t expected = range.expectedFirst;
    ASSERT_TRUE(scanner.ReadRange(range.first, range.last, [&](std::int32_t number, std::string_view record) {
      EXPECT_EQ(number, expected);
      EXPECT_EQ(record, recordAt(expected));
      ++expected;
    }));
    EXPECT_EQ(expected, range.expectedLast + 1);
  }

  // Cut short: the next read finds the new end, and from then on every
  // range ends there, the piece of a record left padded as at the open.
  fs::resize_file("BIG.FIL", 100 * 74 + 40);
  std::vector<std::int32_t> numbers;
  auto collect = [&](std::int32_t number, std::string_view record) {
    numbers.push_back(number);
    if (number == 101) {
      EXPECT_EQ(record, bytes.substr(100 * 74, 40) + std::string(34, ' '));
    }
  };
  ASSERT_TRUE(scanner.ReadRange(5000, 5010, collect));
  EXPECT_TRUE(numbers.empty());
  ASSERT_TRUE(scanner.ReadRange(98, 200, collect));
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{98, 99, 100, 101}));
  EXPECT_FALSE(scanner.Failed());
}

TEST_F(ScannerTest, DiskRecordsAre122Bytes) {
  std::string disk1 = FitField("00001DISK ONE", 122), disk2 = FitField("00002DISK TWO", 122);
  WriteWholeFile("CAT.DSK", disk1 + std::string(122, '\0') + disk2);
  std::vector<Given> given = ScanAll("CAT", CatalogFile::Disks);
  ASSERT_EQ(given.size(), 3u);
  EXPECT_EQ(given[0].bytes, disk1);
  EXPECT_EQ(given[1].bytes, std::string(122, '\0'));
  EXPECT_EQ(given[2].number, 3);
  EXPECT_EQ(given[2].bytes, disk2);
}

// Whole records only: a partial last record is never given, even one of
// more than half a record.
TEST_F(ScannerTest, WholeRecordsOnly) {
  WriteWholeFile("CAT.FIL", NumberedRecords(1, 2) + std::string(70, 'Z'));
  std::vector<std::int32_t> seen;
  ScanResult result = ScanRecords(
      "CAT", CatalogFile::Files,
      [&](std::int32_t n, std::string_view) {
        seen.push_back(n);
        return true;
      },
      RecordsToScan::WholeRecords);
  EXPECT_EQ(result.end, ScanOutcome::Finished);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(RecordScanner("CAT", CatalogFile::Files).RecordTotal(), 3);
}

TEST_F(ScannerTest, VisitorStopsTheScan) {
  WriteWholeFile("CAT.FIL", NumberedRecords(1, 10));
  std::vector<std::int32_t> seen;
  ScanResult result = ScanRecords("CAT", CatalogFile::Files, [&](std::int32_t n, std::string_view) {
    seen.push_back(n);
    return n < 3;
  });
  EXPECT_EQ(result.end, ScanOutcome::Stopped);
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(result.recordsVisited, 3);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 3}));
}

// A file that is not there, not a file, or reached through a symbolic
// link: the failure comes back naming the file, and nothing is visited.
TEST_F(ScannerTest, UnopenableFilesFail) {
  WriteWholeFile("REAL.FIL", NumberedRecords(1, 2));
  fs::create_symlink("REAL.FIL", "LINK.FIL");
  fs::create_directory("DIR.FIL");
  ::mkfifo("PIPE.FIL", 0600);
  for (const char* base : {"NONE", "LINK", "DIR", "PIPE"}) {
    int visits = 0;
    ScanResult result = ScanRecords(base, CatalogFile::Files, [&](std::int32_t, std::string_view) {
      ++visits;
      return true;
    });
    EXPECT_EQ(result.end, ScanOutcome::Failed) << base;
    EXPECT_NE(result.error.find(std::string(base) + ".FIL"), std::string::npos) << result.error;
    EXPECT_EQ(visits, 0) << base;
    RecordScanner scanner(base, CatalogFile::Files);
    EXPECT_FALSE(scanner.IsOpen()) << base;
    RecordBlock block;
    EXPECT_FALSE(scanner.NextBlock(block)) << base;
  }
}

// An unreadable file (permissions) fails unless the tests run as root,
// who reads it anyway; either way nothing crashes and the outcome is told.
TEST_F(ScannerTest, UnreadableFileFailsOrReads) {
  WriteWholeFile("LOCK.FIL", NumberedRecords(1, 2));
  fs::permissions("LOCK.FIL", fs::perms::none);
  ScanResult result = ScanRecords("LOCK", CatalogFile::Files, [](std::int32_t, std::string_view) { return true; });
  if (::geteuid() == 0) {
    EXPECT_EQ(result.end, ScanOutcome::Finished);
    EXPECT_EQ(result.recordsVisited, 2);
  } else {
    EXPECT_EQ(result.end, ScanOutcome::Failed);
    EXPECT_NE(result.error.find("LOCK.FIL"), std::string::npos);
  }
}

// The scan is of the file as long as it was at the open: growth is not
// read, and a file cut short ends the scan at its new end, with the same
// rule for a piece of a record left there.
TEST_F(ScannerTest, FileChangingDuringTheScan) {
  constexpr int Count = 8000;  // more than two blocks
  const std::string bytes = NumberedRecords(1, Count);
  WriteWholeFile("GROW.FIL", bytes);
  ScanResult grown = ScanRecords("GROW", CatalogFile::Files, [&](std::int32_t n, std::string_view) {
    if (n == 1) std::ofstream("GROW.FIL", std::ios::binary | std::ios::app) << NumberedRecords(Count + 1, 5000);
    return true;
  });
  EXPECT_EQ(grown.end, ScanOutcome::Finished);
  EXPECT_EQ(grown.recordsVisited, Count);

  WriteWholeFile("CUT.FIL", bytes);
  std::string last;
  std::int32_t lastNumber = 0;
  ScanResult cut = ScanRecords("CUT", CatalogFile::Files, [&](std::int32_t n, std::string_view record) {
    if (n == 1) fs::resize_file("CUT.FIL", 4000 * 74 + 50);
    lastNumber = n;
    last = record;
    return true;
  });
  EXPECT_EQ(cut.end, ScanOutcome::Finished);
  EXPECT_EQ(lastNumber, 4001);
  EXPECT_EQ(last, bytes.substr(4000 * 74, 50) + std::string(24, ' '));

  WriteWholeFile("GONE.FIL", bytes);
  ScanResult emptied = ScanRecords("GONE", CatalogFile::Files, [&](std::int32_t n, std::string_view) {
    if (n == 1) fs::resize_file("GONE.FIL", 0);
    return true;
  });
  EXPECT_EQ(emptied.end, ScanOutcome::Finished);
  EXPECT_LT(emptied.recordsVisited, Count);
}

}  // namespace

}  // namespace calvo
