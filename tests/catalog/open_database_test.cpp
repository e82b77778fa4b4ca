/*
 * Drives the open dialog with scripted keys and checks the result in three places: the screen
 * cells, the shared catalogue name and next-record numbers, and the .DSK and .FIL files in a
 * temporary directory. Keys must be queued before the call, since it either runs to its end or
 * throws ScriptExhausted while still waiting for input. A valid name whose .DSK exists opens at
 * once, a missing one leads to a Y/N question, and a refused name or a failed open shows an error
 * box and leaves no catalogue open. The shared values outlive a call, so tests set them to
 * recognisable numbers beforehand.
 */
#include "forms/open_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "fixtures.h"
#include "headless_session.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

namespace fs = std::filesystem;

void MakeFile(const std::string& name, std::size_t length) {
  // Only the length matters to the record counts. The temporary stream closes at the end of this
  // statement, so the file has its full size on return.
  std::ofstream(name, std::ios::binary) << std::string(length, ' ');
}

// Rows first..last blank in yellow on blue, as a closed box leaves them.
void ExpectBlank(int first, int last) {
  for (int row = first; row <= last; ++row) {
    EXPECT_TRUE(TextAt(row, 1, std::string(80, ' ')));
    EXPECT_TRUE(ColorsAt(row, 1, 80, 14, 1));
  }
}

class OpenDatabaseTest : public ScreenTest {
 protected:
  TempDirectory directory;

  void SetUp() override {
    // The caller has the work area cleared to yellow on blue.
    BlankRows(8, 25, PcColor::Yellow, PcColor::Blue);
  }

  // Runs the dialog until the script is used up while it still waits, so
  // that what it shows at that moment can be looked at.
  void RunUntilItWaits(int idleMilliseconds = 1000) {
    // The limit has to be set before the call. A dialog that returns instead of waiting fails the
    // test, because nothing is thrown.
    platform.SetIdleLimit(idleMilliseconds);
    EXPECT_THROW(OpenDatabase(), ScriptExhausted);
  }

  // The outer box covers rows 8 to 13, the top part of the area SetUp() clears.
  void ExpectDialogGone() { ExpectBlank(8, 13); }
};

TEST_F(OpenDatabaseTest, AsksForTheName) {
  RunUntilItWaits();
  EXPECT_EQ(CellChar(8, 3), 0xC9);   // outer box, double line
  EXPECT_EQ(CellChar(9, 20), 0xC9);  // inner box
  EXPECT_EQ(CellChar(12, 61), 0xBC);
  EXPECT_TRUE(TextAt(10, 26, "Enter Database Name To Open"));
  EXPECT_TRUE(ColorsAt(10, 26, 27, 0, 7));
  // The field is eight cells wide: this block at column 36, then seven more up to column 43.
  EXPECT_EQ(CellChar(11, 36), 0xDB);
  EXPECT_TRUE(ColorsAt(11, 36, 1, 14 + 16, 0));
  EXPECT_TRUE(ColorsAt(11, 37, 7, 14, 0));
}

TEST_F(OpenDatabaseTest, NewCatalogueWithYes) {
  platform.Keys("NEWCAT\r");
  platform.Key('y');
  OpenDatabase();
  EXPECT_EQ(DatabaseName, "NEWCAT");
  // An empty file holds no records, so the first one to be written is number 1.
  EXPECT_EQ(NextDiskRecord, 1);
  EXPECT_EQ(NextFileRecord, 1);
  ASSERT_TRUE(fs::is_regular_file("NEWCAT.DSK"));
  ASSERT_TRUE(fs::is_regular_file("NEWCAT.FIL"));
  EXPECT_EQ(fs::file_size("NEWCAT.DSK"), 0u);
  EXPECT_EQ(fs::file_size("NEWCAT.FIL"), 0u);
  ExpectDialogGone();
}

TEST_F(OpenDatabaseTest, QuestionForAMissingCatalogue) {
  platform.Keys("NEWCAT\r");
  RunUntilItWaits();
  EXPECT_TRUE(TextAt(10, 21, std::string(5, ' ') + "File Does Not Exist! Open It?"));
  EXPECT_TRUE(ColorsAt(10, 26, 29, 0, 7));
  // Nine blanks from column 21 put the first bracket at 30 and Y at 31; the second bracket is at
  // 46 and N at 47. The two bright cells and the 15 dark ones between them, 32 to 46, follow from
  // that.
  EXPECT_TRUE(TextAt(11, 21, std::string(9, ' ') + "<Y>es           <N>o"));
  EXPECT_TRUE(ColorsAt(11, 31, 1, 15, 7));
  EXPECT_TRUE(ColorsAt(11, 47, 1, 15, 7));
  EXPECT_TRUE(ColorsAt(11, 32, 15, 0, 7));
  // Nothing may be created while the question is still unanswered.
  EXPECT_FALSE(fs::exists("NEWCAT.DSK"));
}

TEST_F(OpenDatabaseTest, QuestionPutsTheCursorOnRow23) {
  platform.Keys("NEWCAT\r");
  platform.recording = true;
  RunUntilItWaits();
  // The first screen shown with the question, before the clock moves on.
  for (const auto& shot : platform.snapshots) {
    // The cells count from 0, so this is row 10, column 26. The name prompt has the E of "Enter"
    // there and the question the F of "File", which tells the two apart.
    if (shot.screen.cells[9][25].ch != 'F') continue;
    EXPECT_EQ(shot.screen.cursorRow, 23);
    EXPECT_EQ(shot.screen.cursorColumn, 1);
    return;
  }
  ADD_FAILURE() << "the question was never shown";
}

TEST_F(OpenDatabaseTest, NoLeavesNoneOpenAndCreatesNothing) {
  // Creating a catalogue would set both numbers to 1, so 5 and 9 show that a No leaves them alone.
  NextDiskRecord = 5;
  NextFileRecord = 9;
  platform.Keys("NEWCAT\r");
  platform.Key('N');
  OpenDatabase();
  EXPECT_EQ(DatabaseName, "");
  EXPECT_EQ(NextDiskRecord, 5);
  EXPECT_EQ(NextFileRecord, 9);
  EXPECT_FALSE(fs::exists("NEWCAT.DSK"));
  EXPECT_FALSE(fs::exists("NEWCAT.FIL"));
  ExpectDialogGone();
}

TEST_F(OpenDatabaseTest, OtherKeysAreIgnoredWhileTheClockRuns) {
  platform.Keys("NEWCAT\r");
  // Escape and Enter end the name field, but at the question they count as neither Yes nor No.
  platform.Key(27);
  platform.Keys("xq1 \r");
  platform.ExtendedKey(ScanUp);
  platform.Wait(3000);
  platform.Key('n');
  OpenDatabase();
  EXPECT_EQ(DatabaseName, "");
  EXPECT_FALSE(fs::exists("NEWCAT.DSK"));
  // The seven characters fill columns 65 to 71, leaving the last digit of the seconds at 72.
  EXPECT_TRUE(TextAt(3, 65, "10:30:0"));
  EXPECT_NE(CellChar(3, 72), '0');  // the clock moved on during the wait
}

TEST_F(OpenDatabaseTest, EmptyNameClosesTheOpenCatalogue) {
  for (unsigned char key : {KeyEnter, KeyEscape}) {
    // Set again on each pass, because the pass before has already cleared the name.
    DatabaseName = "OLD";
    NextDiskRecord = 7;
    NextFileRecord = 12;
    platform.Key(key);
    OpenDatabase();
    EXPECT_EQ(DatabaseName, "") << "key " << int(key);
    EXPECT_EQ(NextDiskRecord, 7);
    EXPECT_EQ(NextFileRecord, 12);
    ExpectDialogGone();
  }
}

struct ExistingCase {
  // Becomes part of the test's name, so it must be unique and made of characters GoogleTest
  // accepts there.
  const char* name;
  std::size_t diskBytes;
  std::size_t fileBytes;
  std::int32_t nextDisk;
  std::int32_t nextFile;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const ExistingCase& c, std::ostream* out) { *out << c.name; }

class OpenExistingTest : public OpenDatabaseTest, public ::testing::WithParamInterface<ExistingCase> {};

// No Y or N in the script: a question would run it dry and throw.
TEST_P(OpenExistingTest, OpensWithoutAskingAndCountsRecords) {
  const ExistingCase& c = GetParam();
  MakeFile("OLD.DSK", c.diskBytes);
  MakeFile("OLD.FIL", c.fileBytes);
  platform.Keys("OLD\r");
  OpenDatabase();
  EXPECT_EQ(DatabaseName, "OLD");
  EXPECT_EQ(NextDiskRecord, c.nextDisk);
  EXPECT_EQ(NextFileRecord, c.nextFile);
  ExpectDialogGone();
}

// The next number is length / record length + 1, with halves rounded to the even number after the
// 1 is added. 427 / 122 + 1 = 4.5 gives 4, and 549 / 122 + 1 = 5.5 gives 6. Rounding before adding
// would turn 427 bytes into 5.
INSTANTIATE_TEST_SUITE_P(Lengths, OpenExistingTest,
                         ::testing::Values(ExistingCase{"Whole", 366, 740, 4, 11},
                                           ExistingCase{"HalfRoundsDown", 427, 0, 4, 1},
                                           ExistingCase{"HalfRoundsUp", 549, 0, 6, 1},
                                           ExistingCase{"OneAndAHalf", 183, 37, 2, 2}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(OpenDatabaseTest, EscapeWithANameOpensIt) {
  MakeFile("OLD.DSK", 122);
  platform.Keys("OLD");
  // With text in the field Escape acts as Enter does; only an empty field makes it close the
  // catalogue.
  platform.Key(27);
  OpenDatabase();
  EXPECT_EQ(DatabaseName, "OLD");
  EXPECT_EQ(NextDiskRecord, 2);
}

TEST_F(OpenDatabaseTest, ExistingDiskFileWithoutFileListCreatesIt) {
  // The disk file alone decides whether the question comes up: no Y is scripted, yet the missing
  // .FIL is made.
  MakeFile("OLD.DSK", 244);
  platform.Keys("OLD\r");
  OpenDatabase();
  EXPECT_EQ(DatabaseName, "OLD");
  EXPECT_EQ(NextDiskRecord, 3);
  EXPECT_EQ(NextFileRecord, 1);
  ASSERT_TRUE(fs::is_regular_file("OLD.FIL"));
  EXPECT_EQ(fs::file_size("OLD.FIL"), 0u);
  EXPECT_EQ(fs::file_size("OLD.DSK"), 244u);
}

// Search and print only read, so a catalogue the user may read but not
// write opens as any other; saves and edits report their own refusals.
TEST_F(OpenDatabaseTest, ReadOnlyCatalogueOpens) {
  MakeFile("RO.DSK", 244);
  MakeFile("RO.FIL", 74);
  fs::permissions("RO.DSK", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions("RO.FIL", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  platform.Keys("RO\r");
  {
    // Permission bits do not hold root back, so the open runs within this object's scope, which
    // ends before the checks.
    AsNobody nobody;
    OpenDatabase();
  }
  EXPECT_EQ(DatabaseName, "RO");
  EXPECT_EQ(NextDiskRecord, 3);
  EXPECT_EQ(NextFileRecord, 2);
  ExpectDialogGone();
  EXPECT_EQ(fs::file_size("RO.DSK"), 244u);
}

TEST_F(OpenDatabaseTest, LowerCaseIsTypedAsUpperCase) {
  MakeFile("abc.DSK", 0);  // spelt otherwise, so not this catalogue
  platform.Keys("abc\r");
  // Answers the question, which comes up because ABC.DSK is not found.
  platform.Key('Y');
  OpenDatabase();
  EXPECT_EQ(DatabaseName, "ABC");
  EXPECT_TRUE(fs::is_regular_file("ABC.DSK"));
  EXPECT_TRUE(fs::is_regular_file("ABC.FIL"));
}

TEST_F(OpenDatabaseTest, FullFieldEndsTheName) {
  // No Enter follows: the eighth letter ends the entry, so the Y goes to the question and not into
  // the name.
  platform.Keys("ABCDEFGH");
  platform.Key('Y');
  OpenDatabase();
  EXPECT_EQ(DatabaseName, "ABCDEFGH");
  EXPECT_TRUE(fs::is_regular_file("ABCDEFGH.DSK"));
}

TEST_F(OpenDatabaseTest, UpArrowCaretIsPartOfTheName) {
  platform.Keys("AB");
  // The arrow adds the caret and also ends the entry, as no Enter is scripted and the Y still
  // reaches the question.
  platform.ExtendedKey(ScanUp);
  platform.Key('Y');
  OpenDatabase();
  EXPECT_EQ(DatabaseName, "AB^");
  EXPECT_TRUE(fs::is_regular_file("AB^.DSK"));
}

TEST_F(OpenDatabaseTest, RefusedNameShowsTheBoxAndLeavesNoneOpen) {
  DatabaseName = "OLD";
  platform.Keys("../X\r");
  RunUntilItWaits(1000);  // ends inside the box's three-second pause
  EXPECT_TRUE(TextAt(21, 28, "INVALID DATABASE NAME!!!"));
  EXPECT_TRUE(ColorsAt(21, 28, 24, 15, 4));
  EXPECT_TRUE(ColorsAt(20, 20, 41, 14, 4));
  EXPECT_EQ(platform.bells, 1);
  // The catalogue open before is closed even though the new name was refused.
  EXPECT_EQ(DatabaseName, "");
  ExpectDialogGone();
}

TEST_F(OpenDatabaseTest, RefusedNameCreatesNothing) {
  for (const char* name : {"A.B\r", "A B\r", "*\r", "C:X\r"}) {
    platform.Keys(name);
    // No idle limit is set here, so the box's pause runs out and the call returns by itself, with
    // the box cleared.
    OpenDatabase();
    EXPECT_EQ(DatabaseName, "") << name;
    ExpectBlank(20, 23);
  }
  EXPECT_TRUE(fs::is_empty("."));
}

TEST_F(OpenDatabaseTest, FilesThatCannotBeOpenedLeaveNoneOpen) {
  // BAD.DSK alone would give 2 as the next disk number, so an unchanged 3 shows that neither
  // number is set until both files are open.
  NextDiskRecord = 3;
  NextFileRecord = 4;
  MakeFile("BAD.DSK", 122);
  fs::create_directory("BAD.FIL");
  platform.Keys("BAD\r");
  platform.SetIdleLimit(1000);
  EXPECT_THROW(OpenDatabase(), ScriptExhausted);
  EXPECT_TRUE(TextAt(21, 26, "CANNOT OPEN DATABASE FILES!!!"));
  EXPECT_EQ(DatabaseName, "");
  EXPECT_EQ(NextDiskRecord, 3);
  EXPECT_EQ(NextFileRecord, 4);
}

// Neither is an ordinary file, so both count as missing; answering Y then
// cannot open them.
TEST_F(OpenDatabaseTest, DiskFileThatIsNoOrdinaryFileCannotBeOpened) {
  fs::create_directory("FOLDER.DSK");
  MakeFile("REAL", 122);
  fs::create_symlink("REAL", "LINKED.DSK");
  for (const char* name : {"FOLDER", "LINKED"}) {
    DatabaseName = "OLD";
    platform.Keys(std::string(name) + "\r");
    platform.Key('Y');
    platform.SetIdleLimit(1000);
    EXPECT_THROW(OpenDatabase(), ScriptExhausted) << name;
    EXPECT_TRUE(TextAt(21, 26, "CANNOT OPEN DATABASE FILES!!!")) << name;
    EXPECT_EQ(DatabaseName, "") << name;
  }
  EXPECT_FALSE(fs::exists("FOLDER.FIL"));
  // Opening through the link for a new catalogue could have emptied its target; the full length
  // shows it was not touched.
  EXPECT_EQ(fs::file_size("REAL"), 122u);
}

TEST_F(OpenDatabaseTest, GuardLeavesAnOpenCatalogueAlone) {
  DatabaseName = "OPEN";
  EXPECT_TRUE(EnsureDatabaseOpen());  // no keys: asking would throw
  EXPECT_EQ(DatabaseName, "OPEN");
}

TEST_F(OpenDatabaseTest, GuardAsksWhenNoneIsOpen) {
  platform.Key(13);
  EXPECT_FALSE(EnsureDatabaseOpen());
  // The first call ended on an empty name and returned false; this one names a missing catalogue
  // and answers Y to create it.
  platform.Keys("NEW\rY");
  EXPECT_TRUE(EnsureDatabaseOpen());
  EXPECT_EQ(DatabaseName, "NEW");
}

}  // namespace

}  // namespace calvo
