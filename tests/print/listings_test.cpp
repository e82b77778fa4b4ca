/*
 * Checks the four catalogue listings line by line: by disk number, by disk number with files, by
 * file name and by disk name. A test writes CAT.DSK and CAT.FIL, prints through the fixture into a
 * string, and compares the lines with an expected list put together from header and block helpers.
 * Name listings have two methods, a single sort for small catalogues and letter passes from
 * LetterPassThreshold records on, and the record count written by the test decides which one runs.
 * The methods differ in page length and, for files, in line format, so they have separate
 * expectations. The last tests cover failing printers, missing files and the grouping of passes
 * into shared readings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalog/records.h"
#include "fixtures.h"
#include "platform/printer_stream.h"
#include "printer_fakes.h"
#include "print/letter_passes.h"
#include "print_seams.h"
#include "print/listings.h"
#include "print/record_source.h"
#include "print_fixture.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

using Listing = void (*)(std::string_view, PrinterStream&, ListingProgress&);

class ListingTest : public ::testing::Test {
 protected:
  // Runs before each test body, so a test does not start from shared state left behind by the one
  // before it.
  ListingTest() { ResetSharedState(); }
  std::string Print(Listing listing) {
    std::string sink;
    MemoryPrinter printer(&sink);
    SilentProgress progress;
    listing("CAT", printer, progress);
    return sink;
  }
  std::vector<std::string> Lines(Listing listing) { return PrintedLines(Print(listing)); }
  TempDirectory dir;
};

const std::string Equals = Repeat('=', 79);
const std::string Dashes = Repeat('-', 79);
// A page ends with a line of equals signs and then a line that holds only this character, so
// expected pages close with the pair Equals, FormFeed.
const std::string FormFeed = "\f";

// Copies its parts into a new vector, so a test can pass expected as the first part and assign the
// result back to expected.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TestDisk Disk(int number, std::string name, std::vector<std::string> files = {}) {
  TestDisk disk;
  disk.number = number;
  disk.name = std::move(name);
  disk.description = "DESCRIPTION " + std::to_string(number);
  disk.files = std::move(files);
  return disk;
}

// The same page header and block, written out once by hand, so that the
// helpers the other tests use are pinned to exact bytes.
TEST_F(ListingTest, OneDiskByNumberPrintsTheseExactBytes) {
  // Set part 2 and total 5 appear as "DISK# 2 TO 5" on the second line of the block. Disk 1
  // carries the removal mark and must leave nothing behind, neither a block nor a blank line.
  TestDisk disk = Disk(2, "GAMES");
  disk.setPart = "2";
  disk.setTotal = "5";
  WriteCatalog("CAT", {Disk(1, "DELETED"), disk});
  const std::string expected =
      Equals + "\r\n" + "PRINT FILE: CAT                  CALVORENTHE                           PAGE # 1\r\n" + Equals +
      "\r\n" + "DISK #   DISK NAME & DESCRIPTION                      DISK TYPE      FREESPACE\r\n" + Dashes + "\r\n" +
      "00002    GAMES                                        3 1/2 HD       1457664 \r\n" +
      "         DESCRIPTION 2                                DISK# 2 TO 5  \r\n" + Dashes + "\r\n" + Equals +
      "\r\n\f\r\n";
  EXPECT_EQ(Print(PrintListingByDiskNumber), expected);
}

TEST_F(ListingTest, EmptyCatalogueIsOneClosingLineAndAFormFeed) {
  const std::vector<std::pair<const char*, Listing>> listings = {
      {"by number", PrintListingByDiskNumber},
      {"by number with files", PrintListingByDiskNumberWithFiles},
      {"by file name", PrintListingByFileName},
      {"by disk name", PrintListingByDiskName}};
  // Empty files, and files holding only removed and gap records.
  for (bool onlyRemoved : {false, true}) {
    // Both kinds of empty catalogue must give the same bytes: no page header is printed until
    // there is something to put under it. Disk 2 is missing from the list on purpose, so the
    // removed case also contains a gap.
    if (onlyRemoved) {
      WriteCatalog("CAT", {Disk(1, "DELETED", {"DELETED"}), Disk(3, "DELETED")});
    } else {
      WriteCatalog("CAT", {});
    }
    for (const auto& [name, listing] : listings) {
      EXPECT_EQ(Print(listing), Equals + "\r\n\f\r\n") << name << (onlyRemoved ? ", removed disks" : "");
    }
  }
}

// The header takes 5 lines and 18 blocks of 3 take 54, so the closing line is number 60. With
// exactly 18 disks the page is closed only once and no empty second page follows; the new header
// appears only when a nineteenth block needs it.
TEST_F(ListingTest, EighteenDiskBlocksFillAPageAndANineteenthStartsPageTwo) {
  for (int count : {18, 19}) {
    std::vector<TestDisk> disks;
    for (int n = 1; n <= count; ++n) disks.push_back(Disk(n, "DISK " + std::to_string(n)));
    WriteCatalog("CAT", disks);
    std::vector<std::string> expected = ExpectedHeader("CAT", 1, false);
    for (int n = 1; n <= 18; ++n) expected = Concat({expected, ExpectedBlock(disks[static_cast<std::size_t>(n - 1)])});
    expected = Concat({expected, {Equals, FormFeed}});
    if (count == 19) expected = Concat({expected, ExpectedHeader("CAT", 2, false), ExpectedBlock(disks[18])});
    expected = Concat({expected, {Equals, FormFeed}});
    // The page before the form feed is 60 lines.
    ASSERT_EQ(expected[59], Equals);
    EXPECT_EQ(Lines(PrintListingByDiskNumber), expected) << count << " disks";
  }
}

TEST_F(ListingTest, GapRecordsAndMisnumberedRecordsAreSkipped) {
  // Disk 10 saved into a catalogue of 3: records 4 to 9 are zero bytes.
  // Record 3 holds a disk numbered 5, which is not its own number.
  WriteCatalog("CAT", {Disk(1, "ONE"), Disk(2, "TWO"), Disk(10, "TEN")});
  // Records stand at fixed places, so disk 10 must be the tenth record: three records, six of zero
  // bytes, then disk 10. The listing compares the number inside a record with its place, which
  // drops both the zero records and the disk numbered 5 in third place.
  std::string dsk = DiskRecordBytes(Disk(1, "ONE")) + DiskRecordBytes(Disk(2, "TWO")) +
                    DiskRecordBytes(Disk(5, "STRAY")) + std::string(6 * DiskRecordLength, '\0') +
                    DiskRecordBytes(Disk(10, "TEN"));
  WriteWholeFile("CAT.DSK", dsk);
  std::vector<std::string> expected = Concat({ExpectedHeader("CAT", 1, false),
                                              ExpectedBlock(Disk(1, "ONE")),
                                              ExpectedBlock(Disk(2, "TWO")),
                                              ExpectedBlock(Disk(10, "TEN")),
                                              {Equals, FormFeed}});
  EXPECT_EQ(Lines(PrintListingByDiskNumber), expected);
  // By name, the same three in name order.
  expected = Concat({ExpectedHeader("CAT", 1, false),
                     ExpectedBlock(Disk(1, "ONE")),
                     ExpectedBlock(Disk(10, "TEN")),
                     ExpectedBlock(Disk(2, "TWO")),
                     {Equals, FormFeed}});
  EXPECT_EQ(Lines(PrintListingByDiskName), expected);
}

std::string WithFilesLine(const std::string& name, int disk) {
  return "   " + TestFileLine(name) + "   " + std::to_string(disk);
}

TEST_F(ListingTest, WithFilesPrintsSortedFilesUnderTheirDiskAndSkipsRemovedOnes) {
  WriteCatalog("CAT", {Disk(1, "ONE FILE", {"ONLY.TXT"}), Disk(2, "ALL REMOVED", {"DELETED", "DELETED"}),
                       Disk(3, "THREE", {"ZED.TXT", "DELETED", "ALPHA.COM", "MID.BAT"}), Disk(4, "NONE")});
  std::vector<std::string> fileTitles = {ExpectedHeader("CAT", 1, true)[3], Dashes};
  // Titles and the closing dashes appear only for a disk with at least one file left. Disk 2,
  // whose files are all removed, therefore prints like disk 4, which never had any: just its
  // block.
  std::vector<std::string> expected =
      Concat({ExpectedHeader("CAT", 1, false),
              ExpectedBlock(Disk(1, "ONE FILE")),
              fileTitles,
              {WithFilesLine("ONLY.TXT", 1), Dashes},
              ExpectedBlock(Disk(2, "ALL REMOVED")),
              ExpectedBlock(Disk(3, "THREE")),
              fileTitles,
              {WithFilesLine("ALPHA.COM", 3), WithFilesLine("MID.BAT", 3), WithFilesLine("ZED.TXT", 3), Dashes},
              ExpectedBlock(Disk(4, "NONE")),
              {Equals, FormFeed}});
  EXPECT_EQ(Lines(PrintListingByDiskNumberWithFiles), expected);
}

// Disk 1 with k files: header 5 lines, block 3 (counter 9), titles 2
// (counter 11), then the files. The page ends when a file line brings the
// counter to 58: after 47 files; 48 files put the 48th on page 2 under a
// header with the file titles, and the closing "-" line follows it there.
TEST_F(ListingTest, WithFilesPageEndsAtFiftyEightAfterAFileLine) {
  for (int files : {46, 47, 48}) {
    std::vector<std::string> names;
    // Numbers from 100 up keep three digits, so the order as text equals the order as numbers and
    // the sorted listing matches the order of writing.
    for (int i = 0; i < files; ++i) names.push_back("F" + std::to_string(100 + i) + ".TXT");
    WriteCatalog("CAT", {Disk(1, "MANY", names)});
    std::vector<std::string> lines = Lines(PrintListingByDiskNumberWithFiles);
    std::vector<std::string> expected = Concat(
        {ExpectedHeader("CAT", 1, false), ExpectedBlock(Disk(1, "MANY")), {ExpectedHeader("CAT", 1, true)[3], Dashes}});
    for (int i = 0; i < std::min(files, 47); ++i)
      expected.push_back(WithFilesLine(names[static_cast<std::size_t>(i)], 1));
    // With exactly 47 files the page has already ended when the disk is closed. The dashes and the
    // final page end still follow, without a new header, so that case shows two form feeds.
    if (files >= 47) expected = Concat({expected, {Equals, FormFeed}});
    if (files == 48) expected = Concat({expected, ExpectedHeader("CAT", 2, true), {WithFilesLine(names[47], 1)}});
    expected = Concat({expected, {Dashes, Equals, FormFeed}});
    EXPECT_EQ(lines, expected) << files << " files";
  }
}

// After a block the page ends only when the counter passes 58. Disk 1 with
// 39 files ends at counter 6+3+2+39+1 = 51; disk 2's block brings it to
// 54, disk 3's to 57 (no end), disk 4's to 60: page end. With 40 files
// disk 3's block brings it to 58, which is not past 58.
TEST_F(ListingTest, WithFilesPageEndsAfterABlockOnlyPastFiftyEight) {
  // 40 files give 6+3+2+40+1 = 52 after disk 1, then 55 and 58, which is not past the limit, so
  // disk 4 still fits. 41 files give 53, 56 and 59, and the page ends after disk 3.
  for (int files : {40, 41}) {
    std::vector<std::string> names;
    for (int i = 0; i < files; ++i) names.push_back("F" + std::to_string(100 + i) + ".TXT");
    WriteCatalog("CAT", {Disk(1, "MANY", names), Disk(2, "B"), Disk(3, "C"), Disk(4, "D")});
    std::vector<std::string> lines = Lines(PrintListingByDiskNumberWithFiles);
    // Counter after disk 1: 6 + 3 + 2 + files + 1.
    int afterThree = 6 + 3 + 2 + files + 1 + 3 + 3;
    std::size_t formFeed = 0;
    while (formFeed < lines.size() && lines[formFeed] != FormFeed) ++formFeed;
    ASSERT_LT(formFeed, lines.size());
    // The page end comes after the block that passes 58: disk 3 (counter 59)
    // for 41 files, disk 4 for 40 files.
    std::size_t blocks = afterThree > 58 ? 3 : 4;
    // Counts printed lines, not the listing's own counter, so the header is 5 here and not 6. 40
    // files give 5+3+2+40+1+9+1 = 61 as the index of the form feed, 41 files with one block less
    // give 59.
    EXPECT_EQ(formFeed, 5 + 3 + 2 + static_cast<std::size_t>(files) + 1 + 3 * (blocks - 1) + 1) << files;
    // Just before the form feed stands the line of equals signs, and before that the dashes that
    // close a block. This shows that no block was cut in two.
    EXPECT_EQ(lines[formFeed - 2], Dashes);
  }
}

// The single sort puts the disk number through NumberText and FitField, while the letter passes
// write plain digits. That is why PassLine exists beside this helper, and the two must not be
// swapped.
std::string SingleSortLine(const std::string& name, int disk) {
  return "   " + TestFileLine(name) + "  " + FitField(NumberText(disk), 7);
}

TEST_F(ListingTest, FileNameSingleSortFillsFiftyFiveLinesAPage) {
  for (int files : {55, 56}) {
    std::vector<std::string> names;
    // Written in descending order so that the listing has to sort. The first 20 names go to disk 1
    // and are the highest: with 56 files those are numbers 36 to 55, which matches the test i >=
    // files - 20 below.
    for (int i = files - 1; i >= 0; --i) names.push_back("N" + std::to_string(100 + i) + ".TXT");
    WriteCatalog("CAT", {Disk(1, "A", std::vector<std::string>(names.begin(), names.begin() + 20)),
                         Disk(2, "B", std::vector<std::string>(names.begin() + 20, names.end()))});
    std::vector<std::string> expected = ExpectedHeader("CAT", 1, true);
    for (int i = 0; i < files; ++i) {
      if (i == 55) expected = Concat({expected, ExpectedHeader("CAT", 2, true)});
      // Names were written in descending order; the first 20 on disk 1.
      expected.push_back(SingleSortLine("N" + std::to_string(100 + i) + ".TXT", i >= files - 20 ? 1 : 2));
      // The page ends right after its 55th line, not when a 56th arrives. With exactly 55 files
      // this page end and the closing one both print, one after the other.
      if (i == 54) expected = Concat({expected, {Equals, FormFeed}});
    }
    expected = Concat({expected, {Equals, FormFeed}});
    EXPECT_EQ(Lines(PrintListingByFileName), expected) << files << " files";
  }
}

TEST_F(ListingTest, FileNameSingleSortOrdersSameNamesByTheRestOfTheLineThenDisk) {
  WriteCatalog("CAT", {Disk(1, "A", {"SAME.TXT", "b.txt"}), Disk(12, "B", {"SAME.TXT", "DELETED"}),
                       Disk(2, "C", {"SAME.TXT", "Z.TXT"})});
  // The disk number is compared as text, so 12 comes between 1 and 2. Names are compared by byte
  // value, which puts every capital before lower case: "Z.TXT" stands ahead of "b.txt".
  std::vector<std::string> expected =
      Concat({ExpectedHeader("CAT", 1, true),
              {SingleSortLine("SAME.TXT", 1), SingleSortLine("SAME.TXT", 12), SingleSortLine("SAME.TXT", 2),
               SingleSortLine("Z.TXT", 2), SingleSortLine("b.txt", 1), Equals, FormFeed}});
  EXPECT_EQ(Lines(PrintListingByFileName), expected);
}

TEST_F(ListingTest, DiskNameOrdersByNameThenSetFieldsAsTextThenNumber) {
  std::vector<TestDisk> disks;
  // A set of 12 of one name, stored in part order 1..12.
  for (int part = 1; part <= 12; ++part) {
    TestDisk disk = Disk(part, "SET");
    disk.setPart = std::to_string(part);
    disk.setTotal = "12";
    disks.push_back(disk);
  }
  disks.push_back(Disk(13, "G"));
  disks.push_back(Disk(14, "A"));
  disks.push_back(Disk(15, " BLANK FIRST"));
  disks.push_back(Disk(16, "A"));
  disks.push_back(Disk(17, "1 DIGIT"));
  WriteCatalog("CAT", disks);
  // A leading blank sorts before digits and digits before letters. The two disks named A fall back
  // on their numbers, 14 before 16. Set parts are text, so 1 is followed by 10, 11 and 12 and only
  // then by 2.
  std::vector<int> order = {15, 17, 14, 16, 13, 1, 10, 11, 12, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<std::string> expected = ExpectedHeader("CAT", 1, false);
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i == 18) break;
    expected = Concat({expected, ExpectedBlock(disks[static_cast<std::size_t>(order[i] - 1)])});
  }
  expected = Concat({expected, {Equals, FormFeed}});
  EXPECT_EQ(Lines(PrintListingByDiskName), expected);
}

// --- Letter passes: catalogues of 10 000 records and more --------------

// A .FIL of `total` records: the given lines first, removed records after.
void WriteFileRecords(const std::vector<std::pair<std::string, int>>& lines, int total) {
  std::string fil;
  for (const auto& [name, disk] : lines) fil += PackFileRecord({TestFileLine(name), NumberText(disk)});
  // The removed records print nothing; they only bring the file up to the total, which decides
  // between the single sort and the letter passes.
  for (int i = static_cast<int>(lines.size()); i < total; ++i) fil += PackFileRecord(RemovedFileRecord());
  WriteWholeFile("CAT.FIL", fil);
  // Leaves the .DSK empty, just as WriteDiskRecords empties the .FIL. A test that needs both files
  // has to put one of them back after the second call.
  WriteWholeFile("CAT.DSK", "");
}

// The line as the letter passes print it, with the disk number as plain digits and no padding
// after it.
std::string PassLine(const std::string& name, int disk) {
  return "   " + TestFileLine(name) + "  " + std::to_string(disk);
}

TEST_F(ListingTest, FileNameLetterPassesPrintDigitsFirstAndCharactersAboveZLast) {
  // Names above Z: the underscore, the bracket, lower case and CP437 128 up.
  std::vector<std::pair<std::string, int>> files = {{"_UNDER.TXT", 1},
                                                    {"BETA.TXT", 2},
                                                    {"\x81"
                                                     "BER.TXT",
                                                     3},
                                                    {"ALPHA.TXT", 4},
                                                    {"1FIRST.TXT", 5},
                                                    {"[BRACKET]", 6},
                                                    {"DELTA.TXT", 7},
                                                    {"lower.txt", 8},
                                                    {"ZULU.TXT", 9},
                                                    {"DELETED.TXT", 10}};
  WriteFileRecords(files, LetterPassThreshold);
  // The characters above Z follow their byte values: the bracket is 0x5B, the underscore 0x5F,
  // then come lower case and 0x81. The last one also checks that bytes above 127 are compared as
  // unsigned; as signed values they would come first.
  std::vector<std::string> expected =
      Concat({ExpectedHeader("CAT", 1, true),
              {PassLine("1FIRST.TXT", 5), PassLine("ALPHA.TXT", 4), PassLine("BETA.TXT", 2), PassLine("DELTA.TXT", 7),
               PassLine("ZULU.TXT", 9), PassLine("[BRACKET]", 6), PassLine("_UNDER.TXT", 1), PassLine("lower.txt", 8),
               PassLine("\x81"
                        "BER.TXT",
                        3),
               Equals, FormFeed}});
  // Index 8 is past 5 header lines and the three names 1FIRST, ALPHA and BETA, so DELETED.TXT
  // lands just before DELTA.TXT. It is a real file, because only the whole mark DELETED removes
  // one.
  expected.insert(expected.begin() + 8, PassLine("DELETED.TXT", 10));
  EXPECT_EQ(Lines(PrintListingByFileName), expected);
  EXPECT_EQ(CollectedCapacity(), 0u);  // the collection is given back
}

TEST_F(ListingTest, FileNameLetterPassesBreakPagesAtFiftyFourLines) {
  std::vector<std::pair<std::string, int>> files;
  for (int i = 0; i < 55; ++i) files.push_back({"F" + std::to_string(100 + i), 1});
  WriteFileRecords(files, LetterPassThreshold);
  std::vector<std::string> expected = ExpectedHeader("CAT", 1, true);
  for (int i = 0; i < 55; ++i) {
    // Here the page ends only when a 55th line arrives, so 54 lines fit, one fewer than in the
    // single sort. Both counts are part of the expected output and should not be made equal.
    if (i == 54) expected = Concat({expected, {Equals, FormFeed}, ExpectedHeader("CAT", 2, true)});
    expected.push_back(PassLine("F" + std::to_string(100 + i), 1));
  }
  expected = Concat({expected, {Equals, FormFeed}});
  EXPECT_EQ(Lines(PrintListingByFileName), expected);
}

TEST_F(ListingTest, ALetterPassOfMoreThanTenThousandLinesPrintsThemAll) {
  std::vector<std::pair<std::string, int>> files;
  // Five names more than the text array holds, all with the same first letter, so a single pass
  // has to collect beyond that limit. The names for A and C show that the passes on either side
  // are not disturbed.
  const int count = TextArrayLimit + 5;
  for (int i = count - 1; i >= 0; --i) files.push_back({"B" + std::to_string(100000 + i), 1});
  files.push_back({"A.TXT", 2});
  files.push_back({"C.TXT", 3});
  WriteFileRecords(files, static_cast<int>(files.size()));
  std::vector<std::string> lines = Lines(PrintListingByFileName);
  std::vector<std::string> printed;
  // Only file lines contain " Bytes ", which filters out headers and page ends. The name field
  // starts after three blanks and is 8 characters wide, so "B100000" is compared with one blank
  // behind it.
  for (const std::string& line : lines)
    if (line.find(" Bytes ") != std::string::npos) printed.push_back(line.substr(3, 8));
  ASSERT_EQ(printed.size(), static_cast<std::size_t>(count) + 2);
  EXPECT_EQ(printed.front(), "A.TXT   ");
  EXPECT_EQ(printed[1], "B100000 ");
  // A.TXT is at index 0, so the names with B fill 1 to count and the highest of them is at index
  // count.
  EXPECT_EQ(printed[static_cast<std::size_t>(count)], "B" + std::to_string(100000 + count - 1) + " ");
  EXPECT_EQ(printed.back(), "C.TXT   ");
  EXPECT_TRUE(std::is_sorted(printed.begin(), printed.end()));
  EXPECT_EQ(CollectedCapacity(), 0u);  // the collection is given back
}

// A .DSK of `total` records: the given disks at their numbers, the rest
// gap records of zero bytes.
void WriteDiskRecords(const std::vector<TestDisk>& disks, int total) {
  // Starts as all gaps and then overwrites whole records in place: disk 5 goes to byte 4 *
  // DiskRecordLength. Disk numbers must lie between 1 and total, and a record must be exactly
  // DiskRecordLength long, or the records after it would shift.
  std::string dsk(static_cast<std::size_t>(total) * DiskRecordLength, '\0');
  for (const TestDisk& disk : disks)
    dsk.replace(static_cast<std::size_t>(disk.number - 1) * DiskRecordLength, DiskRecordLength, DiskRecordBytes(disk));
  WriteWholeFile("CAT.DSK", dsk);
  WriteWholeFile("CAT.FIL", "");
}

TEST_F(ListingTest, DiskNameLetterPassesTestValidityInEveryPassAndPrintAboveZLast) {
  TestDisk stray = Disk(9000, "BOGUS NUMBER");
  std::vector<TestDisk> disks = {Disk(5, "_UNDERSCORE"), Disk(6, "BETA"),   Disk(7, "ALPHA"),    Disk(8, "9 LIVES"),
                                 Disk(9, "[BRACKET"),    Disk(10, "DELTA"), Disk(11, "DELETED"), Disk(12, "ZULU")};
  WriteDiskRecords(disks, LetterPassThreshold);
  // Record 20 claims to be disk 9000; record 4 is a gap of zero bytes that
  // the pass for A meets first.
  std::string dsk;
  {
    std::ifstream in("CAT.DSK", std::ios::binary);
    dsk.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Record 20 starts after 19 records. The stray name begins with B, so the pass that prints BETA
  // meets it and has to reject it by its number.
  dsk.replace(19 * DiskRecordLength, DiskRecordLength, DiskRecordBytes(stray));
  WriteWholeFile("CAT.DSK", dsk);
  std::vector<std::string> expected = ExpectedHeader("CAT", 1, false);
  // The list starts at disk 5, so disk n is at index n - 5. Disk 11, which is named DELETED, is
  // absent here.
  for (int n : {8, 7, 6, 10, 12, 9, 5})
    expected = Concat({expected, ExpectedBlock(disks[static_cast<std::size_t>(n - 5)])});
  expected = Concat({expected, {Equals, FormFeed}});
  EXPECT_EQ(Lines(PrintListingByDiskName), expected);
}

TEST_F(ListingTest, DiskNameLetterPassesHoldNineteenBlocksAPage) {
  std::vector<TestDisk> disks;
  for (int n = 1; n <= 20; ++n) disks.push_back(Disk(n, "DISK " + std::to_string(100 + n)));
  WriteDiskRecords(disks, LetterPassThreshold);
  std::vector<std::string> expected = ExpectedHeader("CAT", 1, false);
  // The letter passes put 19 blocks on a page, one more than the single sort, which gives 5 + 57 +
  // 1 = 63 lines before the form feed. The twentieth disk starts page 2.
  for (int n = 1; n <= 19; ++n) expected = Concat({expected, ExpectedBlock(disks[static_cast<std::size_t>(n - 1)])});
  expected = Concat(
      {expected, {Equals, FormFeed}, ExpectedHeader("CAT", 2, false), ExpectedBlock(disks[19]), {Equals, FormFeed}});
  EXPECT_EQ(Lines(PrintListingByDiskName), expected);
}

// The order of the disk-name key, by the single sort and by the letter
// passes (which hold it outside the text array): names equal far beyond
// their first eight characters, set fields as text with the total after
// the part, the disk number last, and bytes above 127 after lower case.
TEST_F(ListingTest, DiskNameOrderIsTheSameByBothMethods) {
  auto set = [](TestDisk disk, const char* part, const char* total) {
    disk.setPart = part;
    disk.setTotal = total;
    return disk;
  };
  std::vector<TestDisk> disks = {Disk(1, "PROGRAMMING TOOLS AND LIBRARIES VOL B"),
                                 Disk(2, "PROGRAMMING TOOLS AND LIBRARIES VOL A"),
                                 set(Disk(3, "GAMES"), "2", "3"),
                                 set(Disk(4, "GAMES"), "10", "12"),
                                 set(Disk(5, "GAMES"), "1", "3"),
                                 set(Disk(6, "GAMES"), "1", "2"),
                                 Disk(7, "GAMES"),
                                 Disk(8, "GAMES"),
                                 Disk(9,
                                      "\x81"
                                      "BER"),
                                 Disk(10, "zebra"),
                                 Disk(11, "[BRACKET"),
                                 Disk(12, "A")};
  std::vector<std::string> expected = ExpectedHeader("CAT", 1, false);
  // GAMES without set fields comes first, with 7 before 8 by number. Then part 1 of 2, part 1 of
  // 3, part 10 of 12 and part 2 of 3, compared as text. The two long names differ only in their
  // last letter, so 2 comes before 1.
  for (int n : {12, 7, 8, 6, 5, 4, 3, 2, 1, 11, 10, 9})
    expected = Concat({expected, ExpectedBlock(disks[static_cast<std::size_t>(n - 1)])});
  expected = Concat({expected, {Equals, FormFeed}});
  // Twelve blocks fit on one page by either method, so a single expected list serves both although
  // their page lengths differ.
  for (int total : {12, LetterPassThreshold}) {
    WriteDiskRecords(disks, total);
    EXPECT_EQ(Lines(PrintListingByDiskName), expected) << total << " records";
  }
}

// A name that only starts with DELETED is a real file or disk; only the
// whole removal mark is left out, by the single sort and the letter passes
// alike, so a catalogue growing past 10 000 records loses nothing.
TEST_F(ListingTest, NamesStartingWithDeletedAreListedByBothMethods) {
  for (bool letterPasses : {false, true}) {
    int total = letterPasses ? LetterPassThreshold : 3;
    WriteFileRecords({{"DELETED.TXT", 1}, {"DELETEDX", 2}}, total);
    std::vector<std::string> lines = Lines(PrintListingByFileName);
    // The two methods format a file line differently, so the expected line has to come from the
    // helper that belongs to the method being run.
    auto line = letterPasses ? PassLine : SingleSortLine;
    EXPECT_EQ(lines,
              Concat({ExpectedHeader("CAT", 1, true), {line("DELETED.TXT", 1), line("DELETEDX", 2), Equals, FormFeed}}))
        << (letterPasses ? "letter passes" : "single sort");

    // Here the whole name is the mark, so this record must vanish, while its neighbours DELETED
    // GAMES and DELETEDISK stay.
    TestDisk removed = Disk(2, "DELETED");
    removed.description = "";
    WriteDiskRecords({Disk(1, "DELETED GAMES"), removed, Disk(3, "DELETEDISK")},
                     letterPasses ? LetterPassThreshold : 3);
    EXPECT_EQ(Lines(PrintListingByDiskName), Concat({ExpectedHeader("CAT", 1, false),
                                                     ExpectedBlock(Disk(1, "DELETED GAMES")),
                                                     ExpectedBlock(Disk(3, "DELETEDISK")),
                                                     {Equals, FormFeed}}))
        << (letterPasses ? "letter passes" : "single sort");
  }
}

// --- Failures ----------------------------------------------------------

TEST_F(ListingTest, APrinterThatStopsTakingBytesStopsTheListing) {
  std::vector<TestDisk> disks;
  // With 400 disks of one file each, every listing is far longer than 1000 bytes. The page header
  // takes a little over 400, so the printer gives out among the entries, after the name listings
  // have already collected their lines.
  for (int n = 1; n <= 400; ++n) disks.push_back(Disk(n, "DISK", {"A.TXT"}));
  WriteCatalog("CAT", disks);
  const std::vector<Listing> listings = {PrintListingByDiskNumber, PrintListingByDiskNumberWithFiles,
                                         PrintListingByFileName, PrintListingByDiskName};
  for (Listing listing : listings) {
    std::string sink;
    FailingPrinter printer(1000, &sink);
    SilentProgress progress;
    EXPECT_THROW(listing("CAT", printer, progress), PrinterFault);
    EXPECT_LE(sink.size(), 1000u);
    EXPECT_EQ(CollectedCapacity(), 0u);  // the collection is given back
  }
}

TEST_F(ListingTest, AMissingCatalogueFileIsAReadFault) {
  WriteCatalog("CAT", {Disk(1, "ONE", {"A.TXT"})});
  // Only the .FIL goes, so the first two calls fail even though the .DSK can still be read. The
  // catalogue NONE was never written, which covers the listing that needs disks.
  std::remove("CAT.FIL");
  std::string sink;
  MemoryPrinter printer(&sink);
  SilentProgress progress;
  EXPECT_THROW(PrintListingByDiskNumberWithFiles("CAT", printer, progress), ListingReadFault);
  EXPECT_THROW(PrintListingByFileName("CAT", printer, progress), ListingReadFault);
  EXPECT_THROW(PrintListingByDiskName("NONE", printer, progress), ListingReadFault);
}

}  // namespace

namespace {

// Passes join a group as long as their sum stays within 100. 60 + 50 is too much, so pass 0 stays
// alone; 50 + 0 fits, but 200 more does not. Passes 4 to 25 need only 10 together, and pass 26
// would make that 110. Empty passes still belong to a group, so none is skipped.
TEST(LetterPassGroupsTest, ConsecutivePassesShareAReadingWithinTheBudget) {
  std::array<std::int64_t, LetterPassCount> bytes{};
  bytes[0] = 60;
  bytes[1] = 50;
  bytes[3] = 200;  // larger than the budget: a group of its own
  bytes[4] = 10;
  bytes[26] = 100;
  std::vector<PassGroup> groups = GroupLetterPasses(bytes, 100);
  std::vector<std::pair<int, int>> got;
  for (const PassGroup& g : groups) got.push_back({g.first, g.last});
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {3, 3}, {4, 25}, {26, 26}}));
  bytes.fill(0);
  // With nothing to hold, all passes fit into one reading, and the result is one group and not
  // none.
  EXPECT_EQ(GroupLetterPasses(bytes, 100).size(), 1u);
}

// Every pass read apart, or all in one reading: the same bytes.
TEST_F(ListingTest, LetterPassesPrintTheSameWhateverTheyShareAReading) {
  std::vector<std::pair<std::string, int>> files;
  const char* firsts = "ZA1BQ_DxC[M\x90";
  // 7919 has no factor in common with 1000, so the 600 numbers are all different and arrive out of
  // order. The twelve first characters spread them over digits, letters and characters above Z.
  for (int i = 0; i < 600; ++i)
    files.push_back({std::string(1, firsts[i % 12]) + std::to_string(i * 7919 % 1000), i % 9 + 1});
  WriteFileRecords(files, LetterPassThreshold);
  std::vector<TestDisk> disks;
  for (int n = 1; n <= 300; ++n) disks.push_back(Disk(n, std::string(1, firsts[n % 12]) + std::to_string(n * 31 % 97)));
  // WriteDiskRecords below empties the .FIL, so its bytes are kept here and written back
  // afterwards. Without that the file listing would have nothing to print.
  std::string fil;
  {
    std::ifstream in("CAT.FIL", std::ios::binary);
    fil.assign(std::istreambuf_iterator<char>(in), {});
  }
  WriteDiskRecords(disks, LetterPassThreshold);
  WriteWholeFile("CAT.FIL", fil);
  std::string byFileName = Print(PrintListingByFileName);
  std::string byDiskName = Print(PrintListingByDiskName);
  // A budget of one byte keeps passes that hold lines from sharing a reading, which is the
  // opposite extreme to the default budget used for the first two prints.
  SetLetterPassBudget(1);
  EXPECT_EQ(Print(PrintListingByFileName), byFileName);
  EXPECT_EQ(Print(PrintListingByDiskName), byDiskName);
  // The budget outlives this test, so the default is put back for those that run after it.
  SetLetterPassBudget(LetterPassBudget);
  // Two empty listings would also be equal. These lower bounds, 600 lines of 70 bytes and 300
  // blocks of three lines of 50, show that the comparison covered real output.
  EXPECT_GT(byFileName.size(), 600u * 70u);
  EXPECT_GT(byDiskName.size(), 300u * 3u * 50u);
}

}  // namespace

}  // namespace calvo
