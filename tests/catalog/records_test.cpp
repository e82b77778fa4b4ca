/*
 * Pins the exact text of the catalogue's fixed-width forms: numbers, the 67-column file line, the
 * 122-byte disk record and the 74-byte file record. Values are formatted into a line or packed
 * into a record, then checked by column, as a whole, or by unpacking the bytes again. The tables
 * on removal marks and validity put one text through several predicates side by side, so a change
 * that blurs two rules fails on the row that tells them apart.
 */
#include "catalog/records.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace calvo {

namespace {

// FAT directory words for a date and a time.
std::uint16_t FatDate(int year, int month, int day) {
  // The year takes the bits from 9 up, the month bits 5 to 8, the day bits 0 to 4: 7 March 1993
  // gives 13 * 512 + 3 * 32 + 7 = 6759. Nothing is range-checked, so a month above 15 would spill
  // into the year.
  return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
// Seconds are stored in steps of two, so an odd second would come back one lower; the times used
// below have even seconds.
std::uint16_t FatTime(int hour, int minute, int second) {
  return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

// Columns are counted from 1, as the layouts name them.
std::string Columns(const std::string& text, int first, int last) {
  // Both ends are included: columns 22 to 31 are 10 characters from offset 21. A last column past
  // the end gives a shorter string, but substr throws when the start lies beyond the end.
  return text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

TEST(NumberForms, NumberTextHasOneLeadingBlankFromZeroUp) {
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(12), " 12");
  EXPECT_EQ(NumberText(-12), "-12");
}

TEST(NumberForms, DiskNumberWritesTheDigitsOverZeros) {
  EXPECT_EQ(DiskNumberText(1), "00001");
  EXPECT_EQ(DiskNumberText(12), "00012");
  EXPECT_EQ(DiskNumberText(99999), "99999");
  EXPECT_EQ(DiskNumberText(123456), "123456");  // no digit is lost
}

struct LeadingCase {
  const char* text;
  std::int64_t value;
};

void PrintTo(const LeadingCase& c, std::ostream* out) { *out << "\"" << c.text << "\""; }

class LeadingNumberTest : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumberTest, ReadsTheNumberAtTheStart) {
  EXPECT_EQ(LeadingNumber(GetParam().text), GetParam().value) << "\"" << GetParam().text << "\"";
}

// Blanks are skipped even after the sign and between digits, and the first character that cannot
// continue the number ends it. So "3 1/2 HD" gives 31: the 3, a skipped blank, the 1, then a stop
// at the slash. Without a digit before the stop the result is 0.
INSTANTIATE_TEST_SUITE_P(Fields, LeadingNumberTest,
                         ::testing::Values(LeadingCase{" 1     ", 1}, LeadingCase{"00012", 12}, LeadingCase{"", 0},
                                           LeadingCase{"       ", 0}, LeadingCase{"ABC", 0}, LeadingCase{"12AB", 12},
                                           LeadingCase{"3 1/2 HD", 31}, LeadingCase{"-5", -5}, LeadingCase{"  4.5", 4},
                                           LeadingCase{"1457664", 1457664}, LeadingCase{"DELETED", 0},
                                           LeadingCase{"+7", 7}, LeadingCase{" - 5", -5}, LeadingCase{"-", 0},
                                           LeadingCase{"-X", 0}, LeadingCase{"1 2", 12}));

// Only the sign and a size beyond five digits are required; the exact value for 40 nines is left
// open.
TEST(NumberForms, EndlessDigitsDoNotOverflow) {
  EXPECT_GT(LeadingNumber(std::string(40, '9')), 99999);
  EXPECT_LT(LeadingNumber("-" + std::string(40, '9')), -99999);
}

TEST(NumberForms, GapBytesReadAsZero) {
  EXPECT_EQ(LeadingNumber(std::string(5, '\0')), 0);
  // The literal is split because \012 would be read as one octal escape, and the length is given
  // because a plain pointer would end the string at the first zero byte.
  EXPECT_EQ(LeadingNumber(std::string("\0\0"
                                      "12",
                                      4)),
            0);
  // A zero byte ends a number already begun, unlike a blank, which is skipped.
  EXPECT_EQ(LeadingNumber(std::string("12\0"
                                      "3",
                                      4)),
            12);
}

TEST(FileLineLayout, ArchiveFileCommandCom) {
  std::string line = FileLine("COMMAND.COM", 1234, FatDate(1993, 3, 7), FatTime(14, 5, 8), 0x20);
  EXPECT_EQ(line, "COMMAND.COM" + std::string(9, ' ') + " 1234" + " Bytes   " + "03-07-1993" + "     " + "14:05:08" +
                      "  [" + "A     " + "]");
  EXPECT_EQ(line.size(), 67u);
}

TEST(FileLineLayout, DirectoryShowsDirMarkAndD) {
  std::string line = FileLine("DOS", 0, FatDate(1993, 3, 7), FatTime(14, 5, 8), 0x10);
  ASSERT_EQ(line.size(), 67u);
  EXPECT_EQ(Columns(line, 1, 4), "DOS ");
  // The mark ends in column 31, where the s of "Bytes" stands on a file's line, so it replaces the
  // size and its unit together.
  EXPECT_EQ(Columns(line, 22, 31), "     <DIR>");
  EXPECT_EQ(Columns(line, 32, 34), "   ");
  EXPECT_EQ(Columns(line, 60, 67), "[ D    ]");
}

TEST(FileLineLayout, VolumeLabelShowsDiskLabelAndV) {
  std::string line = FileLine("BACKUP", 0, FatDate(1994, 1, 2), FatTime(3, 4, 6), 0x08);
  EXPECT_EQ(Columns(line, 22, 34), "Disk Label   ");
  EXPECT_EQ(line[62], 'V');
}

// The size is aligned on its last digit and grows to the left: 123456789 with its leading blank
// takes columns 16 to 25.
TEST(FileLineLayout, SizeEndsInColumn25) {
  std::string empty = FileLine("EMPTY.TXT", 0, 0, 0, 0x20);
  EXPECT_EQ(Columns(empty, 24, 25), " 0");
  std::string big = FileLine("BIG.DAT", 123456789, 0, 0, 0x20);
  EXPECT_EQ(Columns(big, 15, 25), "  123456789");
  EXPECT_EQ(Columns(big, 16, 16), " ");
}

// The earliest real date is the word 33, month 1 and day 1; the word 0 would print both as 00.
TEST(FileLineLayout, EarliestDateAndTime) {
  std::string line = FileLine("OLD", 1, FatDate(1980, 1, 1), FatTime(0, 0, 0), 0);
  EXPECT_EQ(Columns(line, 35, 57), "01-01-1980     00:00:00");
  EXPECT_EQ(Columns(line, 58, 67), "  [      ]");
}

// The member mark takes column 59 and nothing else; a line of a file on the
// disk, a short line, a whole record or a "+" elsewhere is no member.
TEST(FileLineLayout, ArchiveMemberMarkInColumn59Only) {
  FileLineBuffer buffer;
  WriteFileLine(buffer, "DOOM.WAD", 4196020, FatDate(1993, 12, 10), FatTime(1, 0, 0), 0x20);
  // Copied before the mark is set, because MarkArchiveMember changes the buffer in place.
  const std::string plain(buffer.data(), buffer.size());
  MarkArchiveMember(buffer);
  const std::string member(buffer.data(), buffer.size());
  EXPECT_EQ(member, "DOOM.WAD          4196020 Bytes   12-10-1993     01:00:00 +[A     ]");
  struct Case {
    std::string text;
    bool member;
  };
  const Case cases[] = {
      {plain, false},
      {member, true},
      {member + " 42    ", true},  // the whole file record
      {member.substr(0, 58), false},
      {"C++.TXT" + plain.substr(7), false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsArchiveMemberLine(c.text), c.member) << c.text;
}

// The extremes of every field the entry's bytes can hold: the largest size
// over a long name, month 15, hour 31, minute 63, 62 seconds, the last
// year, names longer than the name field, and the label's text laid over
// the size whichever other letters the byte has.
TEST(FileLineLayout, ExtremeFieldValuesKeepEveryColumn) {
  struct Case {
    std::string name;
    std::uint32_t size;
    std::uint16_t date, time;
    std::uint8_t attributes;
    std::string line;
  };
  // The first row shows which text lies on top: the size and its blank need columns 15 to 25 and
  // cover the name from there, then the label covers columns 22 to 34, leaving 429496 of the size.
  // In the second row 0x18 holds both the directory and the label weight, and the label wins over
  // <DIR>; the date 0x01E0 is 15 * 32, so month 15 and day 0.
  const Case cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 4294967295u, 0xFFFF, 0xFFFF, 0xFF,
       "ABCDEFGHIJKLMN 429496Disk Label   15-31-2107     31:63:62  [ADVSH ]"},
      {"LONGNAME.EXT.MORE", 7, 0x01E0, 0x0000, 0x18,
       "LONGNAME.EXT.MORE    Disk Label   15-00-1980     00:00:00  [ DV   ]"},
      {"", 0, 0, 0, 0x01, "                        0 Bytes   00-00-1980     00:00:00  [     P]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileLine(c.name, c.size, c.date, c.time, c.attributes), c.line) << c.name;
  }
}

struct AttributeCase {
  std::uint8_t attributes;
  const char* letters;
};

void PrintTo(const AttributeCase& c, std::ostream* out) { *out << int(c.attributes); }

class AttributeLettersTest : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeLettersTest, BySuccessiveSubtraction) {
  EXPECT_EQ(AttributeLetters(GetParam().attributes), GetParam().letters) << "attributes " << int(GetParam().attributes);
}

// The weights of A, D, V, S, H and P are 32, 16, 8, 4, 2 and 1, and each one that fits is taken
// off before the next is tried. 0x27 is 39: less 32 leaves 7, too small for 16 and 8, less 4
// leaves 3, less 2 leaves 1, which gives P. A test of single bits would show blanks for 0x40.
INSTANTIATE_TEST_SUITE_P(Bytes, AttributeLettersTest,
                         ::testing::Values(AttributeCase{0x00, "      "}, AttributeCase{0x30, "AD    "},
                                           AttributeCase{0x01, "     P"}, AttributeCase{0x27, "A  SHP"},
                                           AttributeCase{0x3F, "ADVSHP"},
                                           // 64 is more than every weight: all but P.
                                           AttributeCase{0x40, "ADVSH "}));

TEST(RecordLayout, DiskRecordFieldsAtTheirColumns) {
  DiskRecord disk{"00012", "GAMES", "ARCADE", "3 1/2 HD", "1457664", "1", "3", " 4", " 5"};
  std::string bytes = PackDiskRecord(disk);
  ASSERT_EQ(bytes.size(), 122u);
  EXPECT_EQ(Columns(bytes, 1, 5), "00012");
  EXPECT_EQ(Columns(bytes, 6, 45), FitField("GAMES", 40));
  EXPECT_EQ(Columns(bytes, 46, 85), FitField("ARCADE", 40));
  EXPECT_EQ(Columns(bytes, 86, 94), "3 1/2 HD ");
  EXPECT_EQ(Columns(bytes, 95, 102), "1457664 ");
  EXPECT_EQ(Columns(bytes, 103, 108), "1  3  ");
  EXPECT_EQ(Columns(bytes, 109, 122), " 4      5     ");
  // Unpacking keeps the padding, so a field read back equals its blank-filled form, not the text
  // first given.
  DiskRecord back = UnpackDiskRecord(bytes);
  EXPECT_EQ(back.DiskName, FitField("GAMES", 40));
  EXPECT_EQ(back.LastFile, " 5     ");
  EXPECT_EQ(PackDiskRecord(back), bytes);
}

// The 41st character of the name must not reach column 46, where the empty description starts.
TEST(RecordLayout, LongValuesAreCutAtTheFieldWidth) {
  DiskRecord disk{"00001", std::string(40, 'N') + "X", "", "TOOLONGTYPE", "", "", "", "", ""};
  std::string bytes = PackDiskRecord(disk);
  ASSERT_EQ(bytes.size(), 122u);
  EXPECT_EQ(Columns(bytes, 6, 46), std::string(40, 'N') + " ");
  EXPECT_EQ(Columns(bytes, 86, 94), "TOOLONGTY");
}

TEST(RecordLayout, FileRecordFieldsAtTheirColumns) {
  std::string line = FileLine("A.TXT", 5, 0, 0, 0x20);
  std::string bytes = PackFileRecord(FileRecord{line, NumberText(12)});
  ASSERT_EQ(bytes.size(), 74u);
  EXPECT_EQ(Columns(bytes, 1, 67), line);
  EXPECT_EQ(Columns(bytes, 68, 74), " 12    ");
  EXPECT_EQ(UnpackFileRecord(bytes).FileDiskNo, " 12    ");
}

TEST(RecordLayout, ShortRecordReadsBlankPadded) {
  DiskRecord disk = UnpackDiskRecord("00003NAME");
  EXPECT_EQ(disk.DiskNo, "00003");
  EXPECT_EQ(disk.DiskName, FitField("NAME", 40));
  EXPECT_EQ(disk.LastFile, "       ");
}

// The number stays so that the record still answers to its own place, as the Removed row of the
// validity cases shows; 5 + 7 + 110 makes the 122 bytes.
TEST(RemovalMarks, RemovedDiskKeepsItsNumberOnly) {
  std::string bytes = PackDiskRecord(RemovedDiskRecord("00007"));
  EXPECT_EQ(bytes, "00007DELETED" + std::string(110, ' '));
  EXPECT_TRUE(IsRemovedDiskRecord(UnpackDiskRecord(bytes)));
}

TEST(RemovalMarks, RemovedFileIsDeletedAndBlanks) {
  FileRecord removed = RemovedFileRecord();
  EXPECT_EQ(PackFileRecord(removed), "DELETED" + std::string(67, ' '));
  EXPECT_TRUE(IsRemovedFileRecord(removed));
  EXPECT_EQ(LeadingNumber(removed.FileDiskNo), 0);
}

struct MarkCase {
  const char* name;
  std::string text;
  bool contains, trimmedEquals, firstSeven;
};

void PrintTo(const MarkCase& c, std::ostream* out) { *out << c.name; }

class RemovalMarkTest : public ::testing::TestWithParam<MarkCase> {};

// The three rules differ exactly on names that hold the mark with
// something around it; each row shows where.
TEST_P(RemovalMarkTest, EachRuleAsNamed) {
  const MarkCase& c = GetParam();
  EXPECT_EQ(ContainsDeleted(c.text), c.contains);
  EXPECT_EQ(TrimmedEqualsDeleted(c.text), c.trimmedEquals);
  EXPECT_EQ(FirstSevenAreDeleted(c.text), c.firstSeven);
}

// Trailing words fail only the trimmed comparison, leading blanks only the first-seven one. Zero
// bytes are not trimmed as blanks, so in the last row just the search for the mark anywhere
// succeeds. The names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, RemovalMarkTest,
    ::testing::Values(MarkCase{"RemovedName", FitField("DELETED", 40), true, true, true},
                      MarkCase{"RemovedFileEntry", FitField("DELETED", 67), true, true, true},
                      MarkCase{"Bare", "DELETED", true, true, true},
                      MarkCase{"LeadingBlanks", "   DELETED   ", true, true, false},
                      MarkCase{"FollowedByWords", FitField("DELETED FILES", 40), true, false, true},
                      MarkCase{"RunOn", "DELETEDX", true, false, true},
                      MarkCase{"Inside", FitField("UNDELETED", 40), true, false, false},
                      MarkCase{"WholeRecordTail", "00001" + FitField("GAMES", 80) + "DELETED", true, false, false},
                      MarkCase{"LowerCase", FitField("deleted", 40), false, false, false},
                      MarkCase{"Cut", FitField("DELETE", 40), false, false, false},
                      MarkCase{"Empty", "", false, false, false},
                      MarkCase{"ZerosAround", std::string("\0DELETED\0", 9), true, false, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

DiskRecord Named(const char* diskNo, const char* name) {
  DiskRecord disk;
  disk.DiskNo = diskNo;
  disk.DiskName = name;
  return disk;
}

// The two answers part for a removed disk: ownNumber depends on the number alone, valid also on
// the removal mark.
struct ValidityCase {
  const char* name;
  std::string bytes;
  std::int32_t recordNumber;
  bool valid;
  bool ownNumber;
};

void PrintTo(const ValidityCase& c, std::ostream* out) { *out << c.name; }

class ValidDiskRecordTest : public ::testing::TestWithParam<ValidityCase> {};

// The unpacked record and the whole text the scans read follow one rule.
TEST_P(ValidDiskRecordTest, ByDiskNoAndRemovalMark) {
  const ValidityCase& c = GetParam();
  EXPECT_EQ(IsValidDiskRecord(UnpackDiskRecord(c.bytes), c.recordNumber), c.valid);
  EXPECT_EQ(IsCataloguedDisk(c.bytes, c.recordNumber), c.valid);
  EXPECT_EQ(HoldsOwnNumber(c.bytes, c.recordNumber), c.ownNumber);
}

// Validity asks whether the trimmed name equals the mark, so DELETED FILES stays a valid name.
// Zeros and blanks read as number 0 and fail for records 5 and 6, while "0 011" reads as 11
// because the blank is skipped.
INSTANTIATE_TEST_SUITE_P(
    Records, ValidDiskRecordTest,
    ::testing::Values(
        ValidityCase{"OwnNumber", PackDiskRecord(Named("00003", "X")), 3, true, true},
        ValidityCase{"OtherNumber", PackDiskRecord(Named("00003", "X")), 4, false, false},
        ValidityCase{"GapOfZeros", std::string(122, '\0'), 5, false, false},
        ValidityCase{"AllBlank", std::string(122, ' '), 6, false, false},
        ValidityCase{"Removed", PackDiskRecord(RemovedDiskRecord("00007")), 7, false, true},
        ValidityCase{"NameStartingWithDeleted", PackDiskRecord(Named("00008", "DELETED FILES")), 8, true, true},
        ValidityCase{"NameHoldingDeleted", PackDiskRecord(Named("00009", "UNDELETED FILES")), 9, true, true},
        ValidityCase{"ShortRecord", "00010", 10, true, true},
        ValidityCase{"BlankInsideTheNumber", PackDiskRecord(Named("0 011", "X")), 11, true, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace

}  // namespace calvo
