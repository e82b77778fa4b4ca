/*
 * Runs the disk and file searches over catalogues written to a temporary directory and compares
 * the matches, the way the search ended and the progress calls with what the record rules give.
 * Disk records are 122 bytes and file records 74, laid end to end without separators, so a
 * record's position in the file decides its number. Small catalogues are put together by hand and
 * searched by tables of texts with their expected finds. The generated catalogue has no such
 * table: its expected matches come from applying the single-record functions to each slice of the
 * file.
 */
#include "search/search_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/records.h"
#include "catalog_generator.h"
#include "fixtures.h"

namespace calvo {

namespace {

// The disk number is passed as text and not taken from a position, so a record can claim a number
// that does not belong to its place, as "WRONG PLACE" does below.
std::string Disk(const char* diskNo, std::string name, std::string description = "", const char* freeSpace = "") {
  return PackDiskRecord({diskNo, std::move(name), std::move(description), "3 1/2 HD", freeSpace, "", "", "", ""});
}

// The packed date and time decode to 7 March 1993, 14:05:08: 0x1A67 holds year 13 after 1980,
// month 3, day 7, and 0x70A4 holds hour 14, minute 5 and 4 two-second units. Attribute 0x20 is
// archive, the "[A     ]" that one row below searches for.
std::string File(const char* name, const char* diskNo) {
  return PackFileRecord({FileLine(name, 1234, 0x1A67, 0x70A4, 0x20), diskNo});
}

// Record numbers of the matches, read back from their DiskNo.
std::vector<int> DiskNumbers(const SearchResult& result) {
  // A disk match is the whole record, so its first five characters are the DiskNo. Comparing
  // numbers keeps the tables short and also checks that matches come in file order.
  std::vector<int> numbers;
  for (const std::string& match : result.matches)
    numbers.push_back(static_cast<int>(LeadingNumber(match.substr(0, 5))));
  return numbers;
}

// One catalogue that every disk-search row runs over.
std::string DiskCatalogue() {
  // Order matters: each entry must be exactly 122 bytes and stand at the place its number gives,
  // or all later records stop matching. The name in record 2 is 37 + 3 = 40 characters, which
  // leaves no blank before its description. Record 9 is fitted to 120 bytes plus "XY", so its last
  // byte touches the "00010" of the next record. A new record belongs at the end, with the next
  // number, and the row for one blank must then list it too.
  return Disk("00001", "GAMES", "ARCADE") +
         Disk("00002", std::string(37, 'N') + "ABC", "DEF AND MORE") +                      // name fills its field
         Disk("00003", "TAXES", "COPY OF 00012") + Disk("00004", "OLD", "DELETED STUFF") +  // the mark in a description
         PackDiskRecord(RemovedDiskRecord("00005")) +                                       //
         std::string(122, '\0') +                                                           // a gap, record 6
         Disk("00012", "WRONG PLACE") +                                                     // record 7 says 12
         Disk("00008", "FREE", "", "1457664") +                                             //
         FitField("00009LAST RECORD ENDS WITH XY", 120) + "XY" +                            // runs into record 10
         Disk("00010", "TEN") + Disk("00011", "\x80\x8E CP437") + Disk("00012", "TWELVE");
}

struct DiskCase {
  const char* name;
  std::string text;
  // Numbers of the disks expected, in file order; empty means the search must end with NoMatches.
  std::vector<int> found;
};

// GoogleTest finds this overload through the argument's type and prints the row's name in a
// failure message instead of the bytes of the structure.
void PrintTo(const DiskCase& c, std::ostream* out) { *out << c.name; }

class DiskSearchTest : public ::testing::TestWithParam<DiskCase> {
 protected:
  TempDirectory directory;
};

TEST_P(DiskSearchTest, WholeRecordRules) {
  WriteWholeFile("CAT.DSK", DiskCatalogue());
  std::vector<int> counts;
  // The callback gets the running count of matches. Keeping each value, not just the last, shows
  // that no count is skipped or repeated.
  SearchResult result = DiskSearch("CAT", GetParam().text, [&](int count) { counts.push_back(count); });
  EXPECT_EQ(DiskNumbers(result), GetParam().found);
  EXPECT_EQ(result.end, GetParam().found.empty() ? SearchEnd::NoMatches : SearchEnd::Found);
  std::vector<int> expectedCounts;
  // Two finds, as for "00012", must give the calls 1, 2; a search without finds must make no call.
  for (std::size_t i = 1; i <= GetParam().found.size(); ++i) expectedCounts.push_back(static_cast<int>(i));
  EXPECT_EQ(counts, expectedCounts);
  for (const std::string& match : result.matches) EXPECT_EQ(match.size(), 122u);
}

// "00012" finds disk 3 through its description and disk 12 through its number, but not record 7,
// which claims 12 from the wrong place. "ABCDEF" matches because the name runs straight into the
// description, while "XY00010" stands in the raw file and still must not match, since it spans
// records 9 and 10. "OLD" is a disk's name, yet "DELETED" in that disk's description hides it. The
// single blank lists every record left after the removed, empty and misnumbered ones are excluded.
INSTANTIATE_TEST_SUITE_P(
    Texts, DiskSearchTest,
    ::testing::Values(DiskCase{"InName", "GAMES", {1}}, DiskCase{"InDescription", "ARCADE", {1}},
                      DiskCase{"NumberAnywhere", "00012", {3, 12}}, DiskCase{"AcrossNameAndDescription", "ABCDEF", {2}},
                      DiskCase{"DeletedAnywhereExcludes", "OLD", {}}, DiskCase{"SearchForDeleted", "DELETED", {}},
                      DiskCase{"WrongNumberNeverMatches", "WRONG", {}}, DiskCase{"FreeSpaceField", "1457664", {8}},
                      DiskCase{"NeverAcrossRecords", "XY00010", {}}, DiskCase{"TailOfARecord", "WITH XY", {9}},
                      DiskCase{"HighCharacters", "\x80\x8E", {11}}, DiskCase{"CaseIsExact", "games", {}},
                      DiskCase{"OneBlankMatchesEveryDisk", " ", {1, 2, 3, 8, 9, 10, 11, 12}},
                      DiskCase{"LongerThanARecord", std::string(123, ' '), {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Unlike a disk record, a file record carries no number of its own to check, so its place here
// affects only the order of the matches. The disk number 77777 occurs nowhere else, so finding it
// would mean the search had read past the entry.
std::string FileCatalogue() {
  return File("README.TXT", " 1") + File("GAME.EXE", " 1") + PackFileRecord(RemovedFileRecord()) +
         File("NOTES", " 77777") + File("\x99L.\x9A", " 2") + std::string(74, '\0') + File("LAST.DAT", " 3");
}

struct FileCase {
  const char* name;
  std::string text;
  std::vector<std::string> found;  // the names at the start of the match texts
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class FileSearchTest : public ::testing::TestWithParam<FileCase> {
 protected:
  TempDirectory directory;
};

TEST_P(FileSearchTest, FileEntryRules) {
  WriteWholeFile("CAT.FIL", FileCatalogue());
  SearchResult result = FileSearch("CAT", GetParam().text);
  std::vector<std::string> names;
  for (const std::string& match : result.matches) {
    EXPECT_EQ(match.size(), 72u);
    // Cutting at the first blank gives the full name only because no name in this catalogue
    // contains one. A removed record yields "DELETED".
    names.push_back(match.substr(0, match.find(' ')));
  }
  EXPECT_EQ(names, GetParam().found);
  EXPECT_EQ(result.end, GetParam().found.empty() ? SearchEnd::NoMatches : SearchEnd::Found);
}

// Only the 67-character entry is searched, not the 7 characters of disk number after it, so 68
// blanks can never fit. Removed records are ordinary text to this search: "E" lists DELETED along
// with the real names, where a disk search would leave a removed disk out.
INSTANTIATE_TEST_SUITE_P(
    Texts, FileSearchTest,
    ::testing::Values(FileCase{"Name", "GAME", {"GAME.EXE"}}, FileCase{"RemovedListedByDel", "DEL", {"DELETED"}},
                      FileCase{"SingleLetterListsRemovedToo", "E", {"README.TXT", "GAME.EXE", "DELETED", "NOTES"}},
                      FileCase{"DiskNumberNotSearched", "77777", {}}, FileCase{"NotIntoTheDiskNumber", "] 1", {}},
                      FileCase{"NeverAcrossRecords", "     LAST", {}},
                      FileCase{"HighCharacters", "\x99L.\x9A", {"\x99L.\x9A"}},
                      FileCase{
                          "AttributeColumn", "[A     ]", {"README.TXT", "GAME.EXE", "NOTES", "\x99L.\x9A", "LAST.DAT"}},
                      FileCase{"LongerThanTheEntry", std::string(68, ' '), {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The match text is 58 characters of the entry, the 7 of " DISK #" and the 7-character number
// field, 72 in all. A removed record has a blank number field, so seven blanks follow the label.
TEST(FileMatchText, FirstFiftyEightColumnsAndTheDiskNumber) {
  std::string record = File("COMMAND.COM", " 12");
  EXPECT_EQ(FileMatchText(record), record.substr(0, 58) + " DISK # 12    ");
  EXPECT_EQ(FileMatchText(PackFileRecord(RemovedFileRecord())),
            FitField("DELETED", 58) + " DISK #" + std::string(7, ' '));
}

class SearchLimitTest : public ::testing::TestWithParam<int> {
 protected:
  TempDirectory directory;
};

// 999 matches are all kept; the 1000th stops the search and drops them.
// The records lie over several blocks of the scanner.
TEST_P(SearchLimitTest, ThousandthMatchStops) {
  // The spacing comes from dividing the record count by the wanted matches: for 500, every 16th of
  // 8000 files and every 8th of 4000 disks; for 1000, every 8th and every 4th. A new count should
  // divide 4000 evenly, or the integer division plants a different number.
  const int matching = GetParam();
  CatalogShape shape;
  shape.disks = 4000;
  shape.filesPerDisk = 2;
  shape.plantedFileName = "WANTED.TXT";
  shape.plantFileEvery = 8000 / matching;
  shape.plantedDiskWord = "WANTED DISK";
  shape.plantDiskEvery = 4000 / matching;
  GeneratedCatalog made = GenerateCatalog(directory.path(), "BIG", shape);
  ASSERT_EQ(made.plantedDisks, 4000 / shape.plantDiskEvery);

  for (bool disks : {true, false}) {
    int last = 0, calls = 0;
    auto progress = [&](int count) {
      ++calls;
      last = count;
    };
    SearchResult result = disks ? DiskSearch("BIG", "WANTED", progress) : FileSearch("BIG", "WANTED", progress);
    int planted = disks ? made.plantedDisks : static_cast<int>(made.plantedFiles);
    if (planted < MatchLimit) {
      EXPECT_EQ(result.end, SearchEnd::Found);
      EXPECT_EQ(static_cast<int>(result.matches.size()), planted);
      EXPECT_EQ(last, planted);
    } else {
      EXPECT_EQ(result.end, SearchEnd::LimitReached);
      EXPECT_TRUE(result.matches.empty());
      // The match that reaches the limit is still reported to the callback, although the result
      // then holds no matches.
      EXPECT_EQ(last, MatchLimit);
    }
    // One call for each match: the number of calls equals the last count reported.
    EXPECT_EQ(calls, last);
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, SearchLimitTest, ::testing::Values(500, 1000));

// A generated catalogue with removed disks and gaps, searched for texts
// that hit block edges often: the block search agrees with the record
// rules applied one record at a time.
TEST(SearchOverGeneratedCatalogue, AgreesWithTheRecordRules) {
  TempDirectory directory;
  CatalogShape shape;
  shape.disks = 2500;  // more than one block of disk records
  shape.filesPerDisk = 3;
  shape.removedEvery = 7;
  shape.gapEvery = 11;
  shape.seed = 42;
  GenerateCatalog(directory.path(), "GEN", shape);
  // The generator is given the directory's path but the files are read by bare name, so the
  // temporary directory must be the working directory for as long as the object lives.
  const std::string disks = ReadWholeFile("GEN.DSK"), files = ReadWholeFile("GEN.FIL");
  // The slices below rely on whole records, with removed disks and gaps still taking up their 122
  // bytes.
  ASSERT_EQ(disks.size(), 2500u * 122u);
  for (const char* text : {"GAMES", "BACKUP MUSIC", "0", "3 1/2 DD", "\x80", "DEL", "1  ", "Z.\x99"}) {
    std::vector<std::string> expectedDisks, expectedFiles;
    // Record numbers start at 1, so the slice at index 0 is checked as disk 1.
    for (std::size_t i = 0; i * 122 < disks.size(); ++i)
      if (DiskRecordMatches(std::string_view(disks).substr(i * 122, 122), static_cast<std::int32_t>(i + 1), text))
        expectedDisks.push_back(disks.substr(i * 122, 122));
    for (std::size_t i = 0; i * 74 < files.size(); ++i)
      if (FileRecordMatches(std::string_view(files).substr(i * 74, 74), text))
        expectedFiles.push_back(FileMatchText(std::string_view(files).substr(i * 74, 74)));
    SearchResult diskResult = DiskSearch("GEN", text), fileResult = FileSearch("GEN", text);
    // A search that reaches the limit drops its matches, so there is no list to compare and only
    // the way it ended is checked.
    if (expectedDisks.size() >= MatchLimit)
      EXPECT_EQ(diskResult.end, SearchEnd::LimitReached) << text;
    else
      EXPECT_EQ(diskResult.matches, expectedDisks) << text;
    if (expectedFiles.size() >= MatchLimit)
      EXPECT_EQ(fileResult.end, SearchEnd::LimitReached) << text;
    else
      EXPECT_EQ(fileResult.matches, expectedFiles) << text;
  }
}

// The generator, like the format, stops at 99,999 disks and 999,999 file
// records, so no benchmark times a catalogue that cannot exist.
TEST(CatalogGenerator, RefusesMoreThanTheFormatHolds) {
  struct Case {
    std::int32_t disks, filesPerDisk;
    bool within;
  };
  // Both limits count: 99999 x 10 gives 999,990 files and fits, 1000 x 1000 is one file too many,
  // and 100000 disks are refused even without files.
  for (const Case& c : std::vector<Case>{{99999, 0, true},
                                         {99999, 10, true},
                                         {9999, 100, true},
                                         {100000, 0, false},
                                         {1000, 1000, false},
                                         {99999, 11, false},
                                         {-1, 0, false}}) {
    CatalogShape shape;
    shape.disks = c.disks;
    shape.filesPerDisk = c.filesPerDisk;
    EXPECT_EQ(WithinFormat(shape), c.within) << c.disks << " x " << c.filesPerDisk;
  }
  TempDirectory directory;
  CatalogShape tooMany;
  tooMany.disks = 100000;
  EXPECT_THROW(GenerateCatalog(directory.path(), "HUGE", tooMany), std::runtime_error);
  // A refused shape must leave no disk file behind.
  EXPECT_FALSE(std::filesystem::exists(directory.path() + "/HUGE.DSK"));
}

struct DamageCase {
  const char* name;
  std::string disks, files;  // the two catalogue files
  std::string text;
  std::vector<std::string> diskMatches, fileMatches;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

// The seed is fixed, so each run gets the same bytes and a shorter result is the start of a longer
// one. The rows depend on this: their search texts must not turn up in the noise. Unsigned
// arithmetic wraps by definition, and the byte is taken from bit 16 up because the low bits of
// such a generator repeat quickly.
std::string Garbage(std::size_t length) {
  std::string bytes;
  unsigned state = 12345;
  for (std::size_t i = 0; i < length; ++i) {
    state = state * 1103515245u + 12345u;
    bytes += static_cast<char>(state >> 16);
  }
  return bytes;
}

class DamagedCatalogueTest : public ::testing::TestWithParam<DamageCase> {
 protected:
  TempDirectory directory;
};

// Whatever the bytes, both scans end and give what the rules say.
TEST_P(DamagedCatalogueTest, BothScans) {
  const DamageCase& c = GetParam();
  WriteWholeFile("BAD.DSK", c.disks);
  WriteWholeFile("BAD.FIL", c.files);
  SearchResult disks = DiskSearch("BAD", c.text);
  SearchResult files = FileSearch("BAD", c.text);
  // Damaged contents are no read failure: a scan may end with or without matches, but not as
  // Failed.
  EXPECT_NE(disks.end, SearchEnd::Failed) << disks.error;
  EXPECT_NE(files.end, SearchEnd::Failed) << files.error;
  EXPECT_EQ(disks.matches, c.diskMatches);
  EXPECT_EQ(files.matches, c.fileMatches);
}

const std::string One = Disk("00001", "ONE");
const std::string Readme = File("README", " 1");

// A cut-off last record counts when enough of it is left: 38 of 74 bytes are padded with 36 blanks
// and matched, while the 58-byte disk piece is ignored although its number 00002 suits its place.
// The 70-byte copy of ONE does not match either, because it says 00001 in second place. Filler
// before a disk record must be whole records, 244 bytes for two or 122 for one, to keep the number
// after it right. 5000 bytes of noise leave a partial record at the end of both files.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedCatalogueTest,
    ::testing::Values(
        DamageCase{"ZeroBytes", "", "", " ", {}, {}},
        DamageCase{"TruncatedMoreThanHalf", One + One.substr(0, 70), Readme + Readme.substr(0, 40), "ONE", {One}, {}},
        DamageCase{"TruncatedPieceFound",
                   One + "00002TWO",
                   Readme + Readme.substr(0, 38),
                   "README",
                   {},
                   {FileMatchText(Readme), FileMatchText(Readme.substr(0, 38) + std::string(36, ' '))}},
        DamageCase{"TruncatedLessThanHalf", One + "00002TWO" + std::string(50, ' '), Readme + "README", "TWO", {}, {}},
        DamageCase{"NulGaps",
                   std::string(244, '\0') + Disk("00003", "THREE"),
                   std::string(740, '\0') + Readme,
                   "E",
                   {Disk("00003", "THREE")},
                   {FileMatchText(Readme)}},
        // A disk gap never matches; a file search has no such rule, so a
        // zero file record holds the zero searched for.
        DamageCase{"NulSearched",
                   std::string(244, '\0'),
                   std::string(148, '\0'),
                   std::string(1, '\0'),
                   {},
                   {FileMatchText(std::string(74, '\0')), FileMatchText(std::string(74, '\0'))}},
        DamageCase{"BinaryGarbage", Garbage(5000), Garbage(5000), "NOWHERE!", {}, {}},
        DamageCase{"GarbageAroundARecord",
                   Garbage(122) + Disk("00002", "\xDB\xB0 BOX") + Garbage(61),
                   Garbage(74) + File("\xDB\xB0.BOX", " 2") + Garbage(30),
                   "\xDB\xB0",
                   {Disk("00002", "\xDB\xB0 BOX")},
                   {FileMatchText(File("\xDB\xB0.BOX", " 2"))}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The directory is empty, so neither file can be opened. The failure comes back in the result, not
// as an exception, and its text must name the file concerned.
TEST(SearchFailures, MissingAndUnopenableFiles) {
  TempDirectory directory;
  SearchResult disks = DiskSearch("NONE", "X");
  EXPECT_EQ(disks.end, SearchEnd::Failed);
  EXPECT_NE(disks.error.find("NONE.DSK"), std::string::npos) << disks.error;
  SearchResult files = FileSearch("NONE", "X");
  EXPECT_EQ(files.end, SearchEnd::Failed);
  EXPECT_NE(files.error.find("NONE.FIL"), std::string::npos) << files.error;
}

}  // namespace

}  // namespace calvo
