// The disk record editor, driven by keys and clicks as a user would, with
// a folder in drive A: standing in for the floppy.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "acquire/disk_editor.h"
#include "catalog/catalog_files.h"
#include "catalog/save_disks.h"
#include "form_test_support.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// Also shown when a drive has been chosen but save with all files comes too early: right after a
// probe, or after the disk number was changed.
constexpr const char* NoDrive = "YOU MUST CHOOSE A DISK DRIVE TO SAVE BEFORE USING SAVE!!!";
constexpr const char* MissingDisk = "CHECK DISK DRIVE FOR POSSIBLE MISSING DISK!!!";

// A disk that is already in the catalogue, with just a number and a name, so that a test can tell
// whether the form wrote over it.
DiskRecord OldDisk(int n) {
  DiskRecord disk;
  disk.DiskNo = DiskNumberText(n);
  disk.DiskName = "OLD";
  return disk;
}

// Test names from the rows' own names.
template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& row) {
  // GoogleTest takes only letters, digits and underscores in these names, and each must be unique
  // within its suite. The what of a row therefore has no blanks, unlike a plain description.
  return row.param.what;
}

// Every test queues its keys, clicks and waits first and then runs the editor, which uses them up.
// Results are read from the catalogue files, from the shared Current values and from what the
// screen showed.
class DiskEditorTest : public FormTest {
 protected:
  void SetUp() override {
    OpenEmptyCatalogue();
    InsertFolder('A', ThreeFiles());
  }

  // ENTER INFORMATION: name and description typed, ENTER through the rest.
  void EnterInformation(const std::string& name, const std::string& description) {
    Choose('e');
    // Six ENTERs in all, one for each field: name, description, disk type, free space, set
    // position and set size. One missing would leave the form in a field, and the next button key
    // would be typed into it.
    Type(name + "\r" + description + "\r\r\r\r\r");
  }

  // A script that runs out while the editor still waits throws ScriptExhausted, so this also
  // checks that the editor left by itself. The assertion ends only this helper; the test goes on
  // with its own checks.
  void Run() { ASSERT_NO_THROW(DiskEditor()) << DumpScreen(); }
  // Leaving empties the drive, the type and the free space, and blanks
  // the form's rows 15 to 25.
  void ExpectLeft() {
    EXPECT_EQ(CurrentDrive, "");
    EXPECT_EQ(CurrentDiskType, "");
    EXPECT_EQ(CurrentFreeSpace, "");
    for (int row = 15; row <= 25; ++row) {
      EXPECT_TRUE(TextAt(row, 1, std::string(80, ' ')));
      EXPECT_TRUE(ColorsAt(row, 1, 80, 14, 1));
    }
  }
  void ExpectNothingWritten() {
    // Both files exist from the start with length 0, so this fits only tests in which nothing was
    // saved before.
    EXPECT_EQ(FileLength("TEST.DSK"), 0);
    EXPECT_EQ(FileLength("TEST.FIL"), 0);
  }
};

TEST_F(DiskEditorTest, EmptyCatalogueProposesDiskOne) {
  platform.Key(27);
  Run();
  EXPECT_EQ(CurrentDiskNo, "00001");
  // The form's rows are blank once the editor has left, so the number must be looked for in what
  // was shown earlier, not on the screen as it is now.
  EXPECT_TRUE(Seen("DISK #:00001"));
}

TEST_F(DiskEditorTest, DrawsTheFormWithItsValues) {
  CurrentDrive = "A";
  CurrentDiskType = "3 1/2 HD";
  CurrentFreeSpace = "1457664";
  Type("x");  // ignored; the form stays
  platform.Wait(100);
  // No Escape is queued: the script runs out with the form still up, and the checks below can read
  // it in place.
  EXPECT_THROW(DiskEditor(), ScriptExhausted);
  EXPECT_TRUE(TextAt(9, 32, "<ESC> Key To Exit"));
  EXPECT_TRUE(TextAt(11, 7, "DRIVE"));
  EXPECT_TRUE(TextAt(12, 7, " <A>"));
  EXPECT_TRUE(ColorsAt(12, 9, 1, 15, 7));
  EXPECT_TRUE(TextAt(11, 27, "  <E>NTER"));
  EXPECT_TRUE(TextAt(12, 43, "ALL <F>ILES"));
  EXPECT_TRUE(TextAt(11, 59, " <S>AVE WITHOUT"));
  EXPECT_TRUE(TextAt(16, 32, "Disk Information"));
  EXPECT_TRUE(TextAt(18, 28, "<ENTER> To Change Fields"));
  EXPECT_TRUE(TextAt(17, 5, "DISK #:00001 "));
  // The label takes columns 5 to 11, so the five digits stand in 12 to 16 and column 17 is the
  // blank cell after them.
  EXPECT_TRUE(ColorsAt(17, 12, 5, 15, 0));
  EXPECT_TRUE(ColorsAt(17, 17, 1, 0, 0));
  EXPECT_TRUE(TextAt(17, 58, "DISK TYPE:3 1/2 HD"));
  EXPECT_TRUE(TextAt(20, 59, "FREESPACE:1457664"));
  EXPECT_TRUE(TextAt(20, 5, "DISK NAME:"));
  EXPECT_TRUE(ColorsAt(20, 15, 40, 0, 0));
  EXPECT_TRUE(TextAt(23, 5, "DESCRIPTION:"));
  EXPECT_TRUE(TextAt(23, 60, "DISK #:    OF    "));
  // The label ends in column 66. The set position has the three cells 67 to 69, and the OF with
  // its blanks takes 70 to 73 in the colours of the form.
  EXPECT_TRUE(ColorsAt(23, 67, 3, 0, 0));
  EXPECT_TRUE(ColorsAt(23, 70, 4, 0, 7));
}

TEST_F(DiskEditorTest, SaveWithAllFilesWritesFileRecordsAndPointsAtThem) {
  Choose('A');
  EnterInformation("my disk", "three files");
  Choose('F');
  Run();
  // A file record takes 74 bytes and a disk record 122, so the lengths of the files tell how many
  // records were written.
  EXPECT_EQ(FileLength("TEST.FIL"), 3 * 74);
  EXPECT_EQ(FileLength("TEST.DSK"), 122);
  DiskRecord disk = Disk(1);
  EXPECT_EQ(disk.DiskNo, "00001");
  EXPECT_EQ(Trimmed(disk.DiskName), "MY DISK");
  EXPECT_EQ(Trimmed(disk.Description), "THREE FILES");
  // File numbers are seven characters, a blank in front and blanks behind, unlike the disk number
  // with its leading zeros.
  EXPECT_EQ(disk.FirstFile, " 1     ");
  EXPECT_EQ(disk.LastFile, " 3     ");
  // A set, so that the test does not depend on the order in which the folder's files are listed.
  std::set<std::string> names;
  for (int n = 1; n <= 3; ++n) {
    FileRecord file = File(n);
    EXPECT_EQ(file.FileDiskNo, " 1     ");
    names.insert(Trimmed(file.FileEntry.substr(0, 12)));
  }
  EXPECT_EQ(names, (std::set<std::string>{"README.TXT", "GAME.EXE", "DATA.DAT"}));
  ExpectLeft();
}

TEST_F(DiskEditorTest, SecondDiskFollowsTheFirstInTheFileList) {
  Choose('a');
  EnterInformation("first", "");
  Choose('f');
  Run();
  // Leaving emptied the drive, so the second disk needs a probe of its own. The first disk holds
  // file records 1 to 3, and this one must get 4 to 6.
  Choose('a');
  EnterInformation("second", "");
  Choose('f');
  Run();
  EXPECT_EQ(FileLength("TEST.FIL"), 6 * 74);
  DiskRecord second = Disk(2);
  EXPECT_EQ(second.DiskNo, "00002");
  EXPECT_EQ(second.FirstFile, " 4     ");
  EXPECT_EQ(second.LastFile, " 6     ");
  EXPECT_EQ(File(4).FileDiskNo, " 2     ");
}

TEST_F(DiskEditorTest, SaveWithoutFilesWritesOnlyTheDiskRecord) {
  Choose('a');
  // Unlike save with all files, this one is accepted right after the probe, without ENTER
  // INFORMATION. The file numbers stay blank, as no file records belong to the disk.
  Choose('s');
  Run();
  EXPECT_EQ(FileLength("TEST.FIL"), 0);
  DiskRecord disk = Disk(1);
  EXPECT_EQ(disk.DiskNo, "00001");
  EXPECT_EQ(disk.FirstFile, std::string(7, ' '));
  EXPECT_EQ(disk.LastFile, std::string(7, ' '));
  EXPECT_FALSE(Seen(NoDrive));
}

class SaveBeforeProbe : public DiskEditorTest, public ::testing::WithParamInterface<char> {};

TEST_P(SaveBeforeProbe, IsRefusedWithoutADrive) {
  // The second argument leaves time for the message to pass before Escape is pressed.
  Choose(GetParam(), 5);
  platform.Key(27);
  Run();
  EXPECT_TRUE(Seen(NoDrive));
  ExpectNothingWritten();
}

INSTANTIATE_TEST_SUITE_P(Keys, SaveBeforeProbe, ::testing::Values('s', 'f', 'S', 'F'));

TEST_F(DiskEditorTest, AddDisksDriveIsEnoughForSaveWithoutFiles) {
  CurrentDrive = "A";  // left by GET INFO on the add-disks panel
  // Nothing is probed in the form here: a drive left in the shared value is enough, even with this
  // type.
  CurrentDiskType = "INVALID";
  Choose('s');
  Run();
  EXPECT_FALSE(Seen(NoDrive));
  EXPECT_EQ(FileLength("TEST.DSK"), 122);
}

TEST_F(DiskEditorTest, SaveWithAllFilesRightAfterProbeIsRefusedOnce) {
  Choose('a');
  // The probe alone does not open the way for F without ENTER INFORMATION. The first F is refused
  // and the second saves; three file records in the end show that the first wrote none.
  Choose('f', 5);
  Choose('f');
  Run();
  EXPECT_TRUE(Seen(NoDrive));
  EXPECT_EQ(FileLength("TEST.FIL"), 3 * 74);
  EXPECT_EQ(Disk(1).LastFile, " 3     ");
}

TEST_F(DiskEditorTest, RefusedSaveKeepsTheTypedValues) {
  EnterInformation("kept", "also kept");
  Choose('f', 5);  // no drive yet
  platform.Key(27);
  Run();
  EXPECT_TRUE(Seen(NoDrive));
  // The typed values outlast both the refusal and the exit, which empties only drive, type and
  // free space. Input is turned into capitals.
  EXPECT_EQ(CurrentDiskName, "KEPT");
  EXPECT_EQ(CurrentDescription, "ALSO KEPT");
  EXPECT_TRUE(Seen("DISK NAME:KEPT "));
}

TEST_F(DiskEditorTest, EmptyDriveGivesErrorAndSaveIsRefused) {
  EmptyDrive('A');
  Choose('a', 8);  // the probe's two messages
  // The failed probe must not count as a chosen drive, or S would write a record for a disk that
  // could not be read.
  Choose('s', 5);
  platform.Key(27);
  Run();
  EXPECT_TRUE(Seen(MissingDisk));
  EXPECT_TRUE(Seen("DISK TYPE:ERROR"));
  ExpectNothingWritten();
}

TEST_F(DiskEditorTest, UpArrowInTheNameLeadsToTheDiskNumber) {
  // Disk 7 exists; the form proposes 8.
  for (int n = 1; n <= 7; ++n) ASSERT_TRUE(WriteDiskRecord("TEST", n, OldDisk(n)));
  Choose('a');
  Choose('e');
  Type("\x18");
  // Five backspaces empty the field of 00008. The 7 is then filled up to 00007, and the form goes
  // on to the name.
  Type(std::string(5, '\b') + "7\r");
  Type("new\r\r\r\r\r\r");
  Choose('s');
  Run();
  EXPECT_EQ(CurrentDiskNo, "00007");
  EXPECT_TRUE(Seen("DISK #:00007"));
  // Still seven records: disk 7 was written over in its place and nothing was added. Disk 6 shows
  // that its neighbour was left alone.
  EXPECT_EQ(FileLength("TEST.DSK"), 7 * 122);
  EXPECT_EQ(Disk(7).DiskNo, "00007");
  EXPECT_EQ(Trimmed(Disk(7).DiskName), "NEW");
  EXPECT_EQ(Trimmed(Disk(6).DiskName), "OLD");
}

TEST_F(DiskEditorTest, ChangedDiskNumberRefusesSaveWithAllFilesOnce) {
  Choose('a');
  Choose('e');
  Type("\x18");
  Type(std::string(5, '\b') + "4\r");
  Type("moved\r\r\r\r\r\r");
  // ENTER INFORMATION was gone through, which is otherwise enough for F, but the new number causes
  // one more refusal.
  Choose('f', 5);
  Choose('f');
  Run();
  EXPECT_TRUE(Seen(NoDrive));
  // A record's place follows from its number, so disk 4 in an empty catalogue makes the file four
  // records long. The file list has no such gaps and starts at 1.
  EXPECT_EQ(FileLength("TEST.DSK"), 4 * 122);
  EXPECT_EQ(Disk(4).FirstFile, " 1     ");
}

TEST_F(DiskEditorTest, DiskNumberWithALetterIsAskedAgain) {
  Choose('e');
  Type("\x18");
  // The letter is turned down at ENTER and the field emptied, which is why the 3 below needs no
  // backspaces to become 00003.
  Type(std::string(5, '\b') + "1x\r");
  Type("3\r");  // asked again, from an empty field
  Type("\r\r\r\r\r\r");
  platform.Key(27);
  Run();
  EXPECT_EQ(CurrentDiskNo, "00003");
}

struct NumberRefusal {
  const char* what;
  std::string keys;  // typed into the disk number field, which shows 00001
};

void PrintTo(const NumberRefusal& row, std::ostream* out) { *out << row.what; }

class DiskNumberRefusal : public DiskEditorTest, public ::testing::WithParamInterface<NumberRefusal> {};

TEST_P(DiskNumberRefusal, IsRefusedAndAskedAgain) {
  Choose('e');
  Type("\x18");
  Type(GetParam().keys);
  // Lets the message pass before the next digits. They land in an emptied field, so 12 gives
  // 00012.
  Seconds(4);
  Type("12\r");
  Type("\r\r\r\r\r\r");
  platform.Key(27);
  Run();
  EXPECT_TRUE(Seen("DISK NUMBER MUST BE FROM 00001 TO 99999!!!"));
  EXPECT_EQ(CurrentDiskNo, "00012");
  ExpectNothingWritten();
}

// AllZeros and SixDigits have no ENTER: a full field ends the entry by itself, whether by its
// fifth digit or by a 5 added to 00001. Otherwise the 12 typed next would be joined to it.
INSTANTIATE_TEST_SUITE_P(Entries, DiskNumberRefusal,
                         ::testing::Values(NumberRefusal{"Empty", std::string(5, '\b') + "\r"},
                                           NumberRefusal{"AllZeros", std::string(5, '\b') + "00000"},
                                           NumberRefusal{"OneZero", std::string(5, '\b') + "0\r"},
                                           NumberRefusal{"SixDigits", "5"}),
                         RowName<NumberRefusal>);

struct SetEntry {
  const char* what;
  std::string keys;  // typed from the set position on
  const char* part;
  const char* total;
};

void PrintTo(const SetEntry& row, std::ostream* out) { *out << row.what; }

class SetFields : public DiskEditorTest, public ::testing::WithParamInterface<SetEntry> {};

TEST_P(SetFields, FollowTheDigitAndOrderRules) {
  Choose('e');
  // These four ENTERs stop at the set position, where the keys of the row begin.
  Type("\r\r\r\r");  // name, description, type, free space
  Type(GetParam().keys);
  platform.Key(27);
  Run();
  EXPECT_EQ(CurrentSetPart, GetParam().part);
  EXPECT_EQ(CurrentSetTotal, GetParam().total);
}

// A position above the size, or without one, sends the form back to the position with both values
// kept. In 3, 2 the backspace removes the 3, 1 replaces it and ENTER accepts the 2, giving 1 of 2.
// The up arrow stands in a literal of its own because the digit after it would be read as part of
// the hex escape.
INSTANTIATE_TEST_SUITE_P(Entries, SetFields,
                         ::testing::Values(SetEntry{"Plain", "2\r3\r", "2", "3"},
                                           SetEntry{"EqualEnds", "3\r3\r", "3", "3"},
                                           SetEntry{"BothEmpty", "\r\r", "", ""},
                                           SetEntry{"LetterInPositionAskedAgain", "x\r2\r3\r", "2", "3"},
                                           SetEntry{"LetterInSizeAskedAgain", "1\r1a\r4\r", "1", "4"},
                                           SetEntry{"UpArrowIsNoDigit",
                                                    "\x18"
                                                    "1\r2\r",
                                                    "1", "2"},
                                           SetEntry{"PositionAboveSizeSendsBack", "3\r2\r\b1\r\r", "1", "2"},
                                           SetEntry{"PositionWithoutSizeSendsBack", "5\r\r\b\r\r", "", ""}),
                         RowName<SetEntry>);

TEST_F(DiskEditorTest, EscapeLeavesWithoutWriting) {
  Choose('a');
  EnterInformation("never", "saved");
  // Everything needed for a save is in place, so only the Escape keeps the disk from being
  // written.
  platform.Key(27);
  Run();
  ExpectNothingWritten();
  ExpectLeft();
}

TEST_F(DiskEditorTest, LowerAndUpperCaseChooseAlike) {
  // The keys mix both cases: a small a and e, then a capital F.
  Choose('a');
  EnterInformation("x", "");
  Choose('F');
  Run();
  EXPECT_EQ(FileLength("TEST.FIL"), 3 * 74);
}

TEST_F(DiskEditorTest, MouseChoosesTheButtons) {
  auto click = [&](int row, int column) {
    Click(row, column);
    // Time for the button to be shown pressed and for its action to finish before the next click.
    Seconds(2);
  };
  click(12, 6);   // drive A, left edge of its zone
  click(11, 26);  // ENTER INFORMATION
  Type("clicked\r\r\r\r\r\r");
  click(12, 54);  // SAVE WITH ALL FILES, right edge
  Run();
  // The form is blank by now, so these look back at earlier screens.
  EXPECT_TRUE(SeenAt(11, 8, "DRIVE"));  // each shown pressed, one column right
  EXPECT_TRUE(SeenAt(12, 8, " <A>"));
  EXPECT_TRUE(SeenAt(11, 28, "  <E>NTER"));
  EXPECT_TRUE(SeenAt(11, 45, "SAVE WITH"));
  EXPECT_TRUE(SeenAt(12, 44, "ALL <F>ILES"));
  EXPECT_EQ(Trimmed(Disk(1).DiskName), "CLICKED");
  EXPECT_EQ(Disk(1).LastFile, " 3     ");
}

TEST_F(DiskEditorTest, TheMouseWinsOverAKeyOfTheSamePass) {
  platform.MouseAt(12, 10, true);  // over drive A, while S is pressed
  // Queued without a wait after the mouse press, so both are there in the same pass. The drive is
  // known after the probe, so a key merely put off would then save; the empty files show that it
  // was dropped.
  platform.Key('s');
  platform.Wait(100);
  platform.MouseAt(12, 10, false);
  Seconds(2);
  platform.Key(27);
  Run();
  EXPECT_EQ(FileLineCount, 3);  // drive A was probed
  EXPECT_FALSE(Seen(NoDrive));  // and no save was tried
  ExpectNothingWritten();
}

TEST_F(DiskEditorTest, ClicksOutsideTheZonesDoNothing) {
  // Each click is just outside a zone: MouseChoosesTheButtons gets drive A at column 6 of row 12,
  // and column 5 here must miss it.
  Click(10, 8);   // top edge of drive A
  Click(13, 8);   // bottom edge
  Click(12, 5);   // left edge
  Click(12, 13);  // right edge
  Click(11, 76);  // right edge of SAVE WITHOUT FILES
  platform.Key(27);
  Run();
  EXPECT_EQ(FileLineCount, 0);           // no probe
  EXPECT_FALSE(SeenAt(11, 8, "DRIVE"));  // drive A never pressed
  EXPECT_FALSE(SeenAt(11, 60, " <S>AVE"));
  EXPECT_FALSE(Seen(NoDrive));
}

TEST_F(DiskEditorTest, ProbeShowsTypeAndFreeSpace) {
  Choose('a');
  // Leaving would empty the drive, type and free space, so the script ends without Escape.
  EXPECT_THROW(DiskEditor(), ScriptExhausted);  // look at the form as left
  EXPECT_EQ(CurrentDrive, "A");
  EXPECT_EQ(FileLineCount, 3);
  // Empty text would make the comparisons with the screen below prove nothing.
  ASSERT_FALSE(CurrentDiskType.empty());
  ASSERT_FALSE(CurrentFreeSpace.empty());
  // The values start right after their labels and are cut to the room on the form: nine characters
  // of the type, eight of the free space.
  EXPECT_TRUE(TextAt(17, 68, CurrentDiskType.substr(0, 9)));
  EXPECT_TRUE(TextAt(20, 69, CurrentFreeSpace.substr(0, 8)));
}

// "DELETED" anywhere in the disk record would make the readers take the
// disk for a removed one and lose its files: neither save writes it.
TEST_F(DiskEditorTest, RefusesANameOrDescriptionThatReadsAsRemoved) {
  const struct {
    const char* what;
    const char* name;
    const char* description;
  } rows[] = {
      {"the name", "deleted", ""},
      {"a name holding it", "undeleted files", ""},
      {"the description", "old disk", "was deleted"},
  };
  for (const auto& row : rows) {
    // Both saves must refuse each row. The text is typed in small letters and still caught,
    // because the form turns it into capitals; UNDELETED counts since it contains the word.
    for (const char save : {'F', 'S'}) {
      SCOPED_TRACE(std::string(row.what) + ", " + save);
      // Alerts add up over the rounds, and the check below wants exactly one.
      watcher.alerts.clear();
      Choose('A');
      EnterInformation(row.name, row.description);
      Choose(save);
      Seconds(4);
      // A refused save leaves the form open, so Escape has to end it.
      platform.Key(27);
      Run();
      ExpectNothingWritten();
      EXPECT_EQ(watcher.alerts, std::vector<std::string>{"DELETED IS RESERVED - DISK NOT SAVED!!!"});
    }
  }
}

// The form proposes the next number when it opens; a disk another program
// saves under that number before the save is kept, with its files, and the
// form's disk goes past it and says so. A number typed over a disk is
// still written over it.
TEST_F(DiskEditorTest, AProposedNumberTakenMeanwhileMovesTheDiskPastIt) {
  std::vector<std::string> theirLines = {FileLine("THEIRS.TXT", 1, 0x2263, 0x7000, 0x20),
                                         FileLine("THEIRS2.TXT", 1, 0x2263, 0x7000, 0x20)};
  // Plays the other program: it saves a disk with two files straight into the catalogue, past the
  // form. In an empty catalogue these become file records 1 and 2.
  auto saveTheirs = [&](std::int32_t n) {
    DiskRecord record;
    record.DiskNo = DiskNumberText(n);
    record.DiskName = "THEIRS";
    NewDisk disk{n, record, theirLines};
    ASSERT_TRUE(SaveNewDisks("TEST", std::span<NewDisk>(&disk, 1)).ok);
  };
  for (const char save : {'F', 'S'}) {
    SCOPED_TRACE(save);
    // Every round starts from an empty catalogue, so that the form proposes 00001 again.
    std::filesystem::resize_file("TEST.DSK", 0);
    std::filesystem::resize_file("TEST.FIL", 0);
    watcher.alerts.clear();
    bool saved = false;
    // Waits for the name to appear on the form. By then 00001 has been proposed but not yet saved,
    // which is the moment at which the other disk must slip in.
    watcher.onPresent = [&] {
      if (saved || ScreenText(20, 5, 14) != "DISK NAME:MINE") return;
      // Set before the save, so that the hook acts once however often the screen is presented.
      saved = true;
      saveTheirs(1);
    };
    Choose('A');
    EnterInformation("mine", "");
    Choose(save);
    Seconds(4);
    Run();
    // The hook refers to the saved flag of this round, which is about to go out of scope.
    watcher.onPresent = nullptr;
    ASSERT_TRUE(saved);
    EXPECT_EQ(Trimmed(Disk(1).DiskName), "THEIRS");
    EXPECT_EQ(Disk(1).LastFile, " 2     ");
    EXPECT_EQ(Disk(2).DiskNo, "00002");
    EXPECT_EQ(Trimmed(Disk(2).DiskName), "MINE");
    // With F the three files follow the other disk's two, as records 3 to 5, five in all. With S
    // the numbers stay blank and only those two remain.
    EXPECT_EQ(Disk(2).FirstFile, save == 'F' ? " 3     " : "       ");
    EXPECT_EQ(FileLength("TEST.FIL"), (save == 'F' ? 5 : 2) * 74);
    EXPECT_EQ(CurrentDiskNo, "00002");
    EXPECT_EQ(NextDiskRecord, 3);
    EXPECT_TRUE(Seen("DISK 00001 WAS TAKEN - SAVED AS DISK 00002!!!"));
    EXPECT_TRUE(watcher.alerts.empty()) << "a report, not an error";
  }
  {
    SCOPED_TRACE("a number typed");
    std::filesystem::resize_file("TEST.DSK", 0);
    std::filesystem::resize_file("TEST.FIL", 0);
    saveTheirs(1);
    // Proposed 00002; 00001 typed over the disk there.
    Choose('A');
    Choose('e');
    // The name is typed before the up arrow leads to the number, and it is kept while the number
    // is changed.
    Type("mine\x18");
    Type("\b\b\b\b\b1\r");
    Type("\r\r\r\r\r\r");
    Choose('S');
    Run();
    EXPECT_EQ(Trimmed(Disk(1).DiskName), "MINE");
    // One record: the typed number wrote over the other disk instead of moving past it.
    EXPECT_EQ(FileLength("TEST.DSK"), 122);
    EXPECT_EQ(CurrentDiskNo, "00001");
  }
}

// Another program holds the catalogue longer than a save waits: the form
// says the catalogue is in use, as the manual promises, and saves nothing.
TEST_F(DiskEditorTest, ASaveWhileAnotherProgramHoldsTheCatalogueSaysItIsInUse) {
  // A lock taken with flock belongs to the opened file, not to the process. This separate open
  // therefore shuts out the editor's save just as another program would.
  const int other = ::open("TEST.DSK", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  Choose('A');
  EnterInformation("mine", "");
  Choose('S');
  // Time for the message to pass; the form stays open after it, and Escape leaves.
  Seconds(4);
  platform.Key(27);
  Run();
  ::close(other);
  ExpectNothingWritten();
  EXPECT_EQ(watcher.alerts, std::vector<std::string>{"CATALOGUE IN USE BY ANOTHER PROGRAM - DISK NOT SAVED!!!"});
}

// The save takes the files of the disk in the drive at the time of saving.
TEST_F(DiskEditorTest, SaveProbesTheDriveAgain) {
  Choose('a');
  EnterInformation("swapped", "");
  Choose('f');
  bool removed = false;
  // The name shows on the form after the first probe has found three files and before the save, so
  // the file vanishes between the two.
  watcher.onPresent = [&] {
    if (removed || ScreenText(20, 5, 17) != "DISK NAME:SWAPPED") return;
    std::filesystem::remove(std::filesystem::path(directory.path()) / "floppyA" / "GAME.EXE");
    removed = true;
  };
  Run();
  // Two records, not three: the list from the first probe was not used for the save.
  EXPECT_EQ(FileLength("TEST.FIL"), 2 * 74);
  EXPECT_EQ(Disk(1).LastFile, " 2     ");
}

}  // namespace

}  // namespace calvo
