/*
 * Tests for a catalogue kept in two flat files of fixed-length records: 122 bytes per disk in the
 * .DSK file and 74 bytes per file entry in the .FIL file. Record n starts at byte (n - 1) *
 * length, so most tests write through the catalogue functions and then compare raw bytes, sizes or
 * outcomes. A disk record holds the numbers of its first and last file records, which is why file
 * records are written before the disk record that points at them. The later tests cover which
 * names, file types and permissions are accepted. Files are named relative to the working
 * directory, and each test that touches the disk first sets up a TempDirectory.
 */
#include "catalog/catalog_files.h"
#include "catalog/file_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "headless_session.h"

namespace calvo {

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the size equal to length. The stream is a temporary, so the file is flushed
// and closed when the statement ends and the next line of a test can already read it. An existing
// file is truncated, and a length of 0 leaves an empty file.
void MakeFile(const std::string& name, std::size_t length, char fill = ' ') {
  std::ofstream(name, std::ios::binary) << std::string(length, fill);
}

// One file length with the answers expected from the four counting functions. count and next are
// rounded, whole is cut down, so the three can disagree when the file ends in a piece of a record.
struct CountCase {
  std::int64_t length;
  int recordLength;
  std::int32_t count;
  std::int32_t next;
  std::int32_t whole;
  std::int64_t partial;  // the bytes after the whole records
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CountCase. Without it a failing parameter would be shown as raw bytes.
void PrintTo(const CountCase& c, std::ostream* out) { *out << c.length << " bytes"; }

class RecordCountTest : public ::testing::TestWithParam<CountCase> {};

// The next number is the rounded value of length / recordLength + 1, not the rounded count plus
// one. At a half the two differ: 427 / 122 is 3.5, which gives a count of 4, while 4.5 gives a
// next number of 4 as well, so the next record lands on number 4.
TEST_P(RecordCountTest, RoundsHalvesToEven) {
  const CountCase& c = GetParam();
  EXPECT_EQ(WholeRecordCount(c.length, c.recordLength), c.whole) << c.length << " bytes";
  EXPECT_EQ(RoundedRecordCount(c.length, c.recordLength), c.count) << c.length << " bytes";
  EXPECT_EQ(NextRecordNumber(c.length, c.recordLength), c.next) << c.length << " bytes";
  EXPECT_EQ(PartialRecordBytes(c.length, c.recordLength), c.partial) << c.length << " bytes";
}

// Besides exact multiples and halves, two cases lie on either side of a half: 170 / 122 is about
// 1.39 and goes down to 1, while 73 / 74 is about 0.99 and goes up to 1 although no whole record
// is there.
INSTANTIATE_TEST_SUITE_P(Lengths, RecordCountTest,
                         ::testing::Values(CountCase{0, 122, 0, 1, 0, 0}, CountCase{122, 122, 1, 2, 1, 0},
                                           CountCase{183, 122, 2, 2, 1, 61},  // 1.5 and 2.5 both to 2
                                           CountCase{170, 122, 1, 2, 1, 48}, CountCase{366, 122, 3, 4, 3, 0},
                                           CountCase{427, 122, 4, 4, 3, 61},  // 3.5 to 4, 4.5 to 4
                                           CountCase{549, 122, 4, 6, 4, 61},  // 4.5 to 4, 5.5 to 6
                                           CountCase{740, 74, 10, 11, 10, 0}, CountCase{222, 74, 3, 4, 3, 0},
                                           CountCase{73, 74, 1, 2, 0, 73}));

// Saves one disk the way the disk record editor does: its file records
// first, then the disk record pointing at them.
DiskRecord SaveDisk(const std::string& base, std::int32_t diskNumber, const std::vector<std::string>& lines) {
  // The number must be taken before the file records are written, since writing them moves the end
  // of the file. The checks in this helper are EXPECT rather than ASSERT because a fatal
  // GoogleTest assertion cannot be used in a function that returns a value.
  CatalogRead<std::int32_t> next = NextRecordNumberOf(base, CatalogFile::Files);
  EXPECT_TRUE(next.ok()) << next.error;
  CatalogWrite files = WriteFileRecords(base, next.value, lines, diskNumber);
  EXPECT_TRUE(files.ok) << files.error;
  // The two empty strings at the end are FirstFile and LastFile; they stay blank for a disk
  // without files.
  DiskRecord disk{
      DiskNumberText(diskNumber), "DISK " + std::to_string(diskNumber), "", "3 1/2 HD", "1457664", "", "", "", ""};
  if (!lines.empty()) {
    disk.FirstFile = NumberText(next.value);
    // LastFile is inclusive, hence the - 1: two lines starting at record 4 give 4 + 2 - 1 = 5.
    disk.LastFile = NumberText(next.value + static_cast<std::int32_t>(lines.size()) - 1);
  }
  CatalogWrite written = WriteDiskRecord(base, diskNumber, disk);
  EXPECT_TRUE(written.ok) << written.error;
  // The caller gets the record as built in memory, with its fields not yet padded to their widths
  // in the file; the removal test reads its pointers from it.
  return disk;
}

// Counts from 1 and puts the number both in the name and in the second argument, so no two lines
// of a list are equal and a record written to the wrong place shows up in a comparison.
std::vector<std::string> Lines(int count, const std::string& stem) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i)
    lines.push_back(FileLine(stem + std::to_string(i) + ".TXT", static_cast<std::uint32_t>(i), 0, 0, 0x20));
  return lines;
}

class CatalogFilesTest : public ::testing::Test {
 protected:
  // As a member it is constructed before SetUp runs and destroyed after the test body, so the
  // catalogue is made and used entirely within its lifetime. GoogleTest builds a new fixture for
  // each test, so no test sees another's records.
  TempDirectory directory;
  void SetUp() override { ASSERT_TRUE(CreateCatalogFiles("CAT").ok); }
};

// Creating a catalogue writes no header: both files start at zero bytes, and numbering starts at 1
// because 0 / length + 1 is 1.
TEST_F(CatalogFilesTest, EmptyCatalogue) {
  EXPECT_EQ(ReadWholeFile("CAT.DSK"), "");
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), "");
  EXPECT_EQ(NextRecordNumberOf("CAT", CatalogFile::Disks).value, 1);
  EXPECT_EQ(NextRecordNumberOf("CAT", CatalogFile::Files).value, 1);
  EXPECT_EQ(DiskNumberText(NextRecordNumberOf("CAT", CatalogFile::Disks).value), "00001");
}

// File records are numbered through the whole catalogue, not per disk: disk 1 takes 1 to 3, so
// disk 2 starts at 4. The sizes follow as 3 * 74 = 222 and then 5 * 74 = 370.
TEST_F(CatalogFilesTest, FirstAndSecondDiskPointAtTheirFiles) {
  SaveDisk("CAT", 1, Lines(3, "A"));
  EXPECT_EQ(ReadWholeFile("CAT.DSK").size(), 122u);
  EXPECT_EQ(ReadWholeFile("CAT.FIL").size(), 222u);
  CatalogRead<DiskRecord> first = ReadDiskRecord("CAT", 1);
  ASSERT_TRUE(first.ok());
  // A pointer field is 7 bytes wide: a leading space, the digits, then blanks. Reading returns the
  // padded text, unlike the struct that SaveDisk hands back.
  EXPECT_EQ(first.value.FirstFile, " 1     ");
  EXPECT_EQ(first.value.LastFile, " 3     ");
  for (std::int32_t n = 1; n <= 3; ++n) {
    CatalogRead<FileRecord> file = ReadFileRecord("CAT", n);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.value.FileDiskNo, " 1     ");
    EXPECT_EQ(file.value.FileEntry, Lines(3, "A")[static_cast<std::size_t>(n - 1)]);
  }

  SaveDisk("CAT", 2, Lines(2, "B"));
  CatalogRead<DiskRecord> second = ReadDiskRecord("CAT", 2);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.value.DiskNo, "00002");
  EXPECT_EQ(second.value.FirstFile, " 4     ");
  EXPECT_EQ(second.value.LastFile, " 5     ");
  EXPECT_EQ(ReadFileRecord("CAT", 5).value.FileDiskNo, " 2     ");
  EXPECT_EQ(ReadWholeFile("CAT.FIL").size(), 370u);
}

// The pointers are the last two 7-byte fields of the disk record, so they begin at 122 - 14 = 108.
// Writing an empty list of lines must succeed and leave the .FIL file untouched.
TEST_F(CatalogFilesTest, DiskWithoutFilesHasBlankPointers) {
  SaveDisk("CAT", 1, {});
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), "");
  std::string bytes = ReadWholeFile("CAT.DSK");
  EXPECT_EQ(bytes.substr(108), std::string(14, ' '));
}

// Records are placed by disk number, so saving disk 10 after disk 3 stretches the file to 10 * 122
// = 1220 bytes. Records 4 to 9 can be read without an error, so a successful read does not prove
// that a disk is there; callers also need IsValidDiskRecord with the number they asked for.
TEST_F(CatalogFilesTest, DiskTenIntoCatalogueOfThreeLeavesGapsThatNoReaderTakes) {
  for (std::int32_t n = 1; n <= 3; ++n) SaveDisk("CAT", n, {});
  SaveDisk("CAT", 10, {});
  EXPECT_EQ(ReadWholeFile("CAT.DSK").size(), 1220u);
  for (std::int32_t n = 1; n <= 10; ++n) {
    CatalogRead<DiskRecord> disk = ReadDiskRecord("CAT", n);
    ASSERT_TRUE(disk.ok()) << n;
    EXPECT_EQ(IsValidDiskRecord(disk.value, n), n <= 3 || n == 10) << "record " << n;
  }
  EXPECT_EQ(NextRecordNumberOf("CAT", CatalogFile::Disks).value, 11);
}

// Removing overwrites records in place and never shortens a file, so the numbers held by other
// disks stay right. Here disk 1 owns file records 1 and 2 and disk 2 owns 3 to 5.
TEST_F(CatalogFilesTest, RemovedDiskAndItsFileRecords) {
  SaveDisk("CAT", 1, Lines(2, "A"));
  DiskRecord disk = SaveDisk("CAT", 2, Lines(3, "B"));
  ASSERT_TRUE(WriteDiskRecord("CAT", 2, RemovedDiskRecord(disk.DiskNo)).ok);
  // The pointers are text such as " 3" and " 5", so they are parsed back to numbers. Both ends
  // belong to the disk, hence the <=.
  for (std::int64_t n = LeadingNumber(disk.FirstFile); n <= LeadingNumber(disk.LastFile); ++n)
    ASSERT_TRUE(WriteFileRecord("CAT", static_cast<std::int32_t>(n), RemovedFileRecord()).ok);

  CatalogRead<DiskRecord> removed = ReadDiskRecord("CAT", 2);
  ASSERT_TRUE(removed.ok());
  // A removed disk keeps its number: 5 digits, 7 letters and 110 blanks make up the 122 bytes. It
  // must still fail the validity check although the number matches.
  EXPECT_EQ(PackDiskRecord(removed.value), "00002DELETED" + std::string(110, ' '));
  EXPECT_FALSE(IsValidDiskRecord(removed.value, 2));
  EXPECT_TRUE(IsValidDiskRecord(ReadDiskRecord("CAT", 1).value, 1));
  std::string files = ReadWholeFile("CAT.FIL");
  ASSERT_EQ(files.size(), 5u * 74u);
  // Record 2 is the last one of disk 1 and directly precedes the removed run, so it would show a
  // range that begins one too early.
  EXPECT_EQ(files.substr(74, 74), PackFileRecord({Lines(2, "A")[1], " 1"}));
  for (int n = 3; n <= 5; ++n)
    EXPECT_EQ(files.substr(static_cast<std::size_t>(n - 1) * 74, 74), "DELETED" + std::string(67, ' '));
}

// Each record is a 67-byte line followed by the 7-byte disk number, with no separator or line end
// between records.
TEST_F(CatalogFilesTest, BatchOfFileRecordsIsOneContiguousRun) {
  std::vector<std::string> lines = Lines(3, "F");
  ASSERT_TRUE(WriteFileRecords("CAT", 1, lines, 12).ok);
  std::string expected;
  for (const std::string& line : lines) expected += line + " 12    ";
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), expected);
}

// NoRecord means the file was readable but holds no such record, which covers number 0 as well as
// numbers past the end. Failed is kept for a file that cannot be opened, and its error names the
// file.
TEST_F(CatalogFilesTest, ReadingPastTheEndIsNotAFailure) {
  SaveDisk("CAT", 1, {});
  EXPECT_EQ(ReadDiskRecord("CAT", 2).outcome, ReadOutcome::NoRecord);
  EXPECT_EQ(ReadDiskRecord("CAT", 0).outcome, ReadOutcome::NoRecord);
  EXPECT_EQ(ReadFileRecord("CAT", 1).outcome, ReadOutcome::NoRecord);
  CatalogRead<DiskRecord> missing = ReadDiskRecord("NONE", 1);
  EXPECT_EQ(missing.outcome, ReadOutcome::Failed);
  EXPECT_NE(missing.error.find("NONE.DSK"), std::string::npos) << missing.error;
}

// 183 bytes are one whole record and 61 bytes of a second. Record 2 is still returned, filled with
// blanks to the full 122 bytes so that fields can be cut from it at their fixed offsets.
TEST_F(CatalogFilesTest, TrailingPartialRecordReadsBlankPadded) {
  MakeFile("CAT.DSK", 183, 'X');
  CatalogRead<std::string> partial = ReadRecordText("CAT", CatalogFile::Disks, 2);
  ASSERT_TRUE(partial.ok());
  EXPECT_EQ(partial.value, std::string(61, 'X') + std::string(61, ' '));
}

// Asking for far more than the file holds is no error; starting at record 2 of 3 yields just
// records 2 and 3.
TEST_F(CatalogFilesTest, RunOfRecordTextsStopsAtTheEnd) {
  for (std::int32_t n = 1; n <= 3; ++n) SaveDisk("CAT", n, {});
  CatalogRead<std::vector<std::string>> texts = ReadRecordTexts("CAT", CatalogFile::Disks, 2, 100);
  ASSERT_TRUE(texts.ok());
  ASSERT_EQ(texts.value.size(), 2u);
  EXPECT_EQ(texts.value[1].substr(0, 5), "00003");
}

TEST_F(CatalogFilesTest, FailuresAreReported) {
  // A directory in place of the file makes opening it for writing fail whatever the user's rights
  // are, so the test gives the same result for root.
  fs::create_directory("DIR.FIL");
  CatalogWrite batch = WriteFileRecords("DIR", 1, Lines(1, "A"), 1);
  EXPECT_FALSE(batch.ok);
  EXPECT_NE(batch.error.find("DIR.FIL"), std::string::npos) << batch.error;
  EXPECT_FALSE(WriteFileRecord("DIR", 1, RemovedFileRecord()).ok);
  EXPECT_FALSE(CreateCatalogFiles("DIR").ok);
  EXPECT_EQ(CatalogFileLength("NONE", CatalogFile::Files).outcome, ReadOutcome::Failed);
}

// The limit applies to the last record of a batch, not only the first: two lines starting at the
// highest number would need one number more. The check comes before the first write, so the files
// stay empty.
TEST_F(CatalogFilesTest, NumbersThePointersCannotHoldAreRefused) {
  EXPECT_FALSE(WriteFileRecords("CAT", HighestFileRecordNumber, Lines(2, "A"), 1).ok);
  EXPECT_FALSE(WriteDiskRecord("CAT", HighestDiskNumber + 1, DiskRecord{}).ok);
  EXPECT_FALSE(WriteDiskRecord("CAT", 0, DiskRecord{}).ok);
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), "");
  EXPECT_EQ(ReadWholeFile("CAT.DSK"), "");
}

// The start number fixes the offset and the text may carry several whole records. Record 3 begins
// at 2 * 122 = 244, which leaves record 2 as a gap of zero bytes rather than blanks.
TEST_F(CatalogFilesTest, RangeOfRecordsInOneWrite) {
  SaveDisk("CAT", 1, {});
  std::string disk3 = PackDiskRecord({"00003", "THREE", "", "", "", "", "", "", ""});
  std::string disk4 = PackDiskRecord({"00004", "FOUR", "", "", "", "", "", "", ""});
  ASSERT_TRUE(WriteRecordRange("CAT", CatalogFile::Disks, 3, disk3 + disk4).ok);
  std::string bytes = ReadWholeFile("CAT.DSK");
  ASSERT_EQ(bytes.size(), 4u * 122u);
  EXPECT_EQ(bytes.substr(122, 122), std::string(122, '\0'));  // the gap
  EXPECT_EQ(bytes.substr(244), disk3 + disk4);

  // Refused, and nothing written: a piece of a record, numbers out of range.
  EXPECT_FALSE(WriteRecordRange("CAT", CatalogFile::Disks, 5, disk3 + "X").ok);
  EXPECT_FALSE(WriteRecordRange("CAT", CatalogFile::Disks, 0, disk3).ok);
  // The first of these two records would fit, but the second would be HighestDiskNumber + 1, so
  // neither is written.
  EXPECT_FALSE(WriteRecordRange("CAT", CatalogFile::Disks, HighestDiskNumber, disk3 + disk4).ok);
  EXPECT_FALSE(
      WriteRecordRange("CAT", CatalogFile::Files, HighestFileRecordNumber + 1, PackFileRecord(RemovedFileRecord())).ok);
  EXPECT_EQ(ReadWholeFile("CAT.DSK"), bytes);
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), "");
  // An empty text holds zero whole records and counts as a successful write of nothing.
  EXPECT_TRUE(WriteRecordRange("CAT", CatalogFile::Disks, 1, "").ok);

  fs::create_directory("DIR.DSK");
  CatalogWrite failed = WriteRecordRange("DIR", CatalogFile::Disks, 1, disk3);
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.error.find("DIR.DSK"), std::string::npos) << failed.error;
}

// first and last are both inclusive, as in the pointers of a disk record. name also becomes the
// test's name suffix, for which GoogleTest takes only letters, digits and underscores, and it must
// be unique in the list.
struct RemovedRangeCase {
  const char* name;
  std::int32_t first, last;
  std::string removed;  // per record of the 5: R removed, . kept
};

void PrintTo(const RemovedRangeCase& c, std::ostream* out) { *out << c.name; }

class RemovedRangeTest : public ::testing::TestWithParam<RemovedRangeCase> {
 protected:
  TempDirectory directory;
};

// Only the records of the range that the file holds change; the file never
// grows, whatever FirstFile and LastFile say.
TEST_P(RemovedRangeTest, RewritesOnlyRecordsTheFileHolds) {
  const RemovedRangeCase& c = GetParam();
  std::vector<std::string> lines = Lines(5, "F");
  ASSERT_TRUE(WriteFileRecords("CAT", 1, lines, 1).ok);
  ASSERT_TRUE(WriteRemovedFileRecords("CAT", c.first, c.last).ok);
  std::string bytes = ReadWholeFile("CAT.FIL");
  ASSERT_EQ(bytes.size(), 5u * 74u);
  for (std::size_t i = 0; i < 5; ++i) {
    // Position i in the pattern stands for record i + 1. Kept records are compared in full, so a
    // change to a neighbour is caught as well as a missed removal.
    std::string expected = c.removed[i] == 'R' ? PackFileRecord(RemovedFileRecord()) : PackFileRecord({lines[i], " 1"});
    EXPECT_EQ(bytes.substr(i * 74, 74), expected) << "record " << i + 1;
  }
}

// A range that starts at 0 or runs backwards changes nothing and still reports success; 0 to 3 is
// not trimmed to 1 to 3. A range that runs past the end is cut to it, so 4 to 999999 removes
// records 4 and 5.
INSTANTIATE_TEST_SUITE_P(Ranges, RemovedRangeTest,
                         ::testing::Values(RemovedRangeCase{"Middle", 2, 4, ".RRR."},
                                           RemovedRangeCase{"One", 5, 5, "....R"},
                                           RemovedRangeCase{"All", 1, 5, "RRRRR"},
                                           RemovedRangeCase{"PastTheEnd", 4, 999999, "...RR"},
                                           RemovedRangeCase{"WhollyPastTheEnd", 6, 9, "....."},
                                           RemovedRangeCase{"FirstFileReadsZero", 0, 3, "....."},
                                           RemovedRangeCase{"Backwards", 4, 2, "....."}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// More records than one write holds, through the blocks of the writer.
TEST_F(CatalogFilesTest, RemovingTenThousandFileRecords) {
  // Two records more than are removed: numbers 2 to 10001 go, and records 1 and 10002 stay as
  // guards at both ends. The loop index is zero-based, so i = 1 is record 2 and i = 10000 is
  // record 10001.
  std::vector<std::string> lines = Lines(10002, "F");
  ASSERT_TRUE(WriteFileRecords("CAT", 1, lines, 3).ok);
  ASSERT_TRUE(WriteRemovedFileRecords("CAT", 2, 10001).ok);
  std::string bytes = ReadWholeFile("CAT.FIL");
  ASSERT_EQ(bytes.size(), 10002u * 74u);
  EXPECT_EQ(bytes.substr(0, 74), PackFileRecord({lines[0], " 3"}));
  EXPECT_EQ(bytes.substr(10001u * 74u), PackFileRecord({lines[10001], " 3"}));
  const std::string removed = PackFileRecord(RemovedFileRecord());
  // ASSERT stops at the first wrong record, where EXPECT could print thousands of failures.
  for (std::size_t i = 1; i <= 10000; ++i) ASSERT_EQ(bytes.substr(i * 74, 74), removed) << i + 1;
}

// Removal only rewrites records that exist, so unlike WriteDiskRecord it reports a missing file as
// an error and does not create it.
TEST_F(CatalogFilesTest, RemovingFromAnUnwritableFileFails) {
  fs::create_directory("DIR.FIL");
  EXPECT_FALSE(WriteRemovedFileRecords("DIR", 1, 3).ok);
  CatalogWrite missing = WriteRemovedFileRecords("NONE", 1, 3);
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("NONE.FIL"), std::string::npos) << missing.error;
  EXPECT_FALSE(fs::exists("NONE.FIL"));
}

// SetUp has already created the catalogue, so this is a second call on files that now hold
// records; it must not truncate them.
TEST_F(CatalogFilesTest, OpeningKeepsWhatIsThere) {
  SaveDisk("CAT", 1, Lines(1, "A"));
  ASSERT_TRUE(CreateCatalogFiles("CAT").ok);
  EXPECT_EQ(ReadWholeFile("CAT.DSK").size(), 122u);
  EXPECT_EQ(ReadWholeFile("CAT.FIL").size(), 74u);
}

struct NameCase {
  const char* name;
  bool valid;
};

// Control and high bytes as \xNN, so that test names stay plain text.
void PrintTo(const NameCase& c, std::ostream* out) {
  static const char hex[] = "0123456789ABCDEF";
  *out << '"';
  // The loop variable is unsigned so that a high byte such as 0xE9 stays 233. As a signed char it
  // could be negative, pass for a value below 32 and index hex out of bounds. The two digits are
  // the high and low four bits: 233 >> 4 is 14, 'E', and 233 & 15 is 9.
  for (unsigned char b : std::string_view(c.name)) {
    if (b >= 32 && b < 127)
      *out << static_cast<char>(b);
    else
      *out << "\\x" << hex[b >> 4] << hex[b & 15];
  }
  *out << '"';
}

class CatalogNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(CatalogNameTest, OnlyPlainDosBaseNames) {
  EXPECT_EQ(ValidCatalogName(GetParam().name), GetParam().valid) << "\"" << GetParam().name << "\"";
}

// Eight characters are the longest name allowed and nine are refused. Separators, dots and colons
// are refused too, so a valid name cannot lead out of the directory or bring its own extension. In
// the last case the T also ends the first hex escape, as it is no hex digit.
INSTANTIATE_TEST_SUITE_P(Names, CatalogNameTest,
                         ::testing::Values(NameCase{"CAT", true}, NameCase{"A", true}, NameCase{"12345678", true},
                                           NameCase{"NAME^", true}, NameCase{"^", true}, NameCase{"!#$%&'()", true},
                                           NameCase{"-@_`", true}, NameCase{"", false}, NameCase{"123456789", false},
                                           NameCase{"A.B", false}, NameCase{"..", false}, NameCase{"A B", false},
                                           NameCase{" ", false}, NameCase{"../X", false}, NameCase{"A/B", false},
                                           NameCase{"A\\B", false}, NameCase{"C:", false}, NameCase{"*", false},
                                           NameCase{"A?", false}, NameCase{"A\"B", false}, NameCase{"<", false},
                                           NameCase{">", false}, NameCase{"|", false}, NameCase{"+", false},
                                           NameCase{"=", false}, NameCase{";", false}, NameCase{",", false},
                                           NameCase{"[", false}, NameCase{"]", false}, NameCase{"A\x01", false},
                                           NameCase{"A\x7F", false}, NameCase{"\xE9T\xE9", false}));

// Only the .DSK file is looked for, as no .FIL file is made here. Both the base name and the
// extension must match in case, and GOO shows that the start of a longer name is not enough.
TEST(DatabaseExistence, ExactNameOfAnOrdinaryFile) {
  TempDirectory directory;
  MakeFile("lower.DSK", 0);
  MakeFile("MIXED.dsk", 0);
  MakeFile("GOOD.DSK", 0);
  fs::create_directory("FOLDER.DSK");
  EXPECT_TRUE(DatabaseExists("GOOD"));
  EXPECT_FALSE(DatabaseExists("LOWER"));
  EXPECT_FALSE(DatabaseExists("MIXED"));
  EXPECT_FALSE(DatabaseExists("FOLDER"));
  EXPECT_FALSE(DatabaseExists("NONE"));
  EXPECT_FALSE(DatabaseExists("GOO"));
}

// The link to REAL.DSK has an ordinary file as its target and is still refused, so the check has
// to look at the entry itself and not at what it resolves to.
TEST(DatabaseExistence, LinksAreNoOrdinaryFiles) {
  TempDirectory directory;
  MakeFile("REAL.DSK", 0);
  fs::create_symlink("REAL.DSK", "LINKED.DSK");
  fs::create_symlink("MISSING.DSK", "DANGLING.DSK");
  EXPECT_TRUE(DatabaseExists("REAL"));
  EXPECT_FALSE(DatabaseExists("LINKED"));
  EXPECT_FALSE(DatabaseExists("DANGLING"));
}

// A link could lead anywhere, so no read or write goes through one; a
// dangling link in particular must not make its target.
TEST(CatalogLinks, AreNeverFollowed) {
  TempDirectory directory;
  fs::create_directory("ELSEWHERE");
  // The target holds one full record, so reading record 1 would succeed if the link were followed;
  // Failed can therefore only come from refusing the link.
  MakeFile("ELSEWHERE/REAL.DSK", 122, '1');
  fs::create_symlink("ELSEWHERE/REAL.DSK", "LINKED.DSK");
  fs::create_symlink("ELSEWHERE/NEW.FIL", "LINKED.FIL");
  EXPECT_EQ(ReadDiskRecord("LINKED", 1).outcome, ReadOutcome::Failed);
  EXPECT_FALSE(WriteDiskRecord("LINKED", 1, DiskRecord{}).ok);
  EXPECT_FALSE(WriteFileRecord("LINKED", 1, RemovedFileRecord()).ok);
  EXPECT_FALSE(CreateCatalogFiles("LINKED").ok);
  EXPECT_EQ(ReadWholeFile("ELSEWHERE/REAL.DSK"), std::string(122, '1'));
  EXPECT_FALSE(fs::exists("ELSEWHERE/NEW.FIL"));
}

// A named pipe under a catalogue file's name is no catalogue: every
// operation refuses it at once, where opening it to read would wait for a
// writer for ever. The test holds both ends open itself, so an open that
// waited would still come back and the test can only fail, never hang.
TEST(CatalogPipes, AreRefusedWithoutWaiting) {
  TempDirectory directory;
  ASSERT_EQ(::mkfifo("PIPE.DSK", 0666), 0);
  ASSERT_EQ(::mkfifo("PIPE.FIL", 0666), 0);
  // On Linux, opening a pipe for both reading and writing does not wait for another process, so
  // the test gets both ends from one descriptor.
  int disks = ::open("PIPE.DSK", O_RDWR | O_NONBLOCK);
  int files = ::open("PIPE.FIL", O_RDWR | O_NONBLOCK);
  ASSERT_GE(disks, 0);
  ASSERT_GE(files, 0);
  EXPECT_EQ(CatalogFileLength("PIPE", CatalogFile::Disks).outcome, ReadOutcome::Failed);
  EXPECT_EQ(CatalogFileLength("PIPE", CatalogFile::Files).outcome, ReadOutcome::Failed);
  EXPECT_EQ(ReadDiskRecord("PIPE", 1).outcome, ReadOutcome::Failed);
  EXPECT_FALSE(CreateCatalogFiles("PIPE").ok);
  EXPECT_FALSE(WriteDiskRecord("PIPE", 1, DiskRecord{}).ok);
  EXPECT_FALSE(WriteFileRecord("PIPE", 1, RemovedFileRecord()).ok);
  ::close(disks);
  ::close(files);
}

// Writing creates the file if needed, with no earlier CreateCatalogFiles. Record 2 ends at byte
// 244, and the space of record 1 is filled with zero bytes.
TEST(CatalogWrites, MakeAMissingFile) {
  TempDirectory directory;
  DiskRecord disk;
  disk.DiskNo = "00002";
  ASSERT_TRUE(WriteDiskRecord("NEW", 2, disk).ok);
  std::string bytes = ReadWholeFile("NEW.DSK");
  ASSERT_EQ(bytes.size(), 244u);
  EXPECT_EQ(bytes.substr(0, 122), std::string(122, '\0'));
  EXPECT_EQ(bytes.substr(122, 5), "00002");
}

// Permissions as the kernel checks them for a user other than root: an
// existing catalogue file needs only to be readable to count as there,
// while the check before a change needs it writable too. Neither call
// changes a byte, and the check never makes a missing file.
TEST(CatalogPermissions, ExistingFilesNeedReadingToOpenAndWritingToChange) {
  TempDirectory directory;
  // Owner, group and others get the same bits in each mode, so the result does not depend on who
  // owns the files. The 0222 case shows that write permission alone does not satisfy the check
  // before a change.
  struct Case {
    const char* base;
    mode_t mode;
    bool opens;     // CreateCatalogFiles
    bool writable;  // CatalogFileWritable, either file
  } cases[] = {
      {"RW", 0666, true, true},
      {"RO", 0444, true, false},
      {"WO", 0222, false, false},
  };
  for (const Case& c : cases) {
    for (const char* extension : {".DSK", ".FIL"}) {
      std::string name = std::string(c.base) + extension;
      MakeFile(name, 122, '1');
      // The mode is set after the file is filled, since a read-only file could not be opened for
      // writing, and with chmod because the umask does not apply to it.
      ASSERT_EQ(::chmod(name.c_str(), c.mode), 0);
    }
  }
  {
    // Root passes permission checks whatever the mode says, so the calls under test run while this
    // object lives. The inner block ends it before the contents are read back.
    AsNobody nobody;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.base);
      CatalogWrite opened = CreateCatalogFiles(c.base);
      EXPECT_EQ(opened.ok, c.opens) << opened.error;
      for (CatalogFile which : {CatalogFile::Disks, CatalogFile::Files}) {
        CatalogWrite writable = CatalogFileWritable(c.base, which);
        EXPECT_EQ(writable.ok, c.writable) << writable.error;
        if (!writable.ok) {
          // Two files are checked in turn, so the error has to name the one that was refused.
          EXPECT_NE(writable.error.find(CatalogFileName(c.base, which)), std::string::npos);
        }
      }
    }
    EXPECT_NE(CatalogFileWritable("RO", CatalogFile::Disks).error.find("Permission denied"), std::string::npos);
  }
  for (const char* name : {"RW.DSK", "RO.DSK", "RO.FIL"}) EXPECT_EQ(ReadWholeFile(name), std::string(122, '1')) << name;
  EXPECT_FALSE(CatalogFileWritable("NONE", CatalogFile::Disks).ok);
  EXPECT_FALSE(fs::exists("NONE.DSK"));
}

}  // namespace

}  // namespace calvo
