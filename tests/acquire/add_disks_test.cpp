// The add-disks panel: its buttons, the SCAN guard, the current drive it
// keeps between the screens it calls, and the way back to the main menu.
#include <gtest/gtest.h>

#include "acquire/add_disks.h"
#include "catalog/catalog_files.h"
#include "form_test_support.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

constexpr const char* ScanGuard = "YOU MUST CHECK GET INFO ON DRIVE BEFOR USING SCAN!!!";

class AddDisksTest : public FormTest {
 protected:
  void SetUp() override { OpenEmptyCatalogue(); }
  void Run() { ASSERT_NO_THROW(AddDisksScreen()) << DumpScreen(); }
  // Runs until the script is used up, to look at the screen as it waits.
  void RunToTheEnd() { EXPECT_THROW(AddDisksScreen(), ScriptExhausted); }
  void ExpectBlank(int first, int last) {
    for (int row = first; row <= last; ++row) {
      EXPECT_TRUE(TextAt(row, 1, std::string(80, ' ')));
      EXPECT_TRUE(ColorsAt(row, 1, 80, 14, 1));
    }
  }
};

TEST_F(AddDisksTest, DrawsThePanelAndItsButtons) {
  RunToTheEnd();
  EXPECT_TRUE(TextAt(9, 32, "Add Disks To file"));
  EXPECT_TRUE(ColorsAt(9, 32, 17, 0, 7));
  EXPECT_TRUE(TextAt(11, 7, "GET  INFO"));
  EXPECT_TRUE(TextAt(12, 7, "DRIVE <A>"));
  EXPECT_TRUE(ColorsAt(12, 7, 7, 0, 7));
  EXPECT_TRUE(ColorsAt(12, 14, 1, 15, 7));
  EXPECT_TRUE(TextAt(12, 22, "DRIVE <B>"));
  EXPECT_TRUE(TextAt(11, 37, " <S>CAN"));
  EXPECT_TRUE(ColorsAt(11, 39, 1, 15, 7));
  EXPECT_TRUE(TextAt(12, 37, "  FILES"));
  EXPECT_TRUE(TextAt(11, 52, "   ADD"));
  EXPECT_TRUE(TextAt(12, 52, "TO <F>ILE "));
  EXPECT_TRUE(TextAt(11, 67, " <M>AIN"));
  EXPECT_TRUE(TextAt(12, 67, "  MENU"));
  // Raised double-line boxes: bright top-left corner, dark right edge.
  for (int left : {5, 20, 35, 50, 65}) {
    EXPECT_EQ(CellChar(10, left), 0xC9);
    EXPECT_TRUE(ColorsAt(10, left, 1, 15, 7));
  }
  EXPECT_EQ(CellChar(11, 76), 0xBA);
  EXPECT_TRUE(ColorsAt(11, 76, 1, 0, 7));
  EXPECT_EQ(CellChar(8, 3), 0xDA);  // the single-line panel
}

TEST_F(AddDisksTest, EntryEmptiesTheDriveAndTheProbedValues) {
  CurrentDrive = "B";
  CurrentDiskType = "3 1/2 HD";
  CurrentFreeSpace = "1457664";
  CurrentSetPart = "1";
  CurrentSetTotal = "2";
  platform.Key(27);
  Run();
  EXPECT_EQ(CurrentDrive, "");
  EXPECT_EQ(CurrentDiskType, "");
  EXPECT_EQ(CurrentFreeSpace, "");
  EXPECT_EQ(CurrentSetPart, "");
  EXPECT_EQ(CurrentSetTotal, "");
}

TEST_F(AddDisksTest, ScanBeforeGetInfoShowsTheGuard) {
  long long shownFrom = -1, shownTo = -1;
  // From the first frame that shows the guard to the first that no longer
  // does: the program sleeps between changes of the seconds.
  watcher.onPresent = [&] {
    bool shown = ScreenText(21, 1, 80).find(ScanGuard) != std::string::npos;
    if (shown && shownFrom < 0) shownFrom = platform.ElapsedMilliseconds();
    if (!shown && shownFrom >= 0 && shownTo < 0) shownTo = platform.ElapsedMilliseconds();
  };
  Choose('s', 7);
  RunToTheEnd();
  ASSERT_GE(shownFrom, 0) << "the guard never showed";
  EXPECT_GT(shownTo - shownFrom, 2000);  // three changes of the seconds
  EXPECT_LE(shownTo - shownFrom, 3000);
  EXPECT_EQ(platform.bells, 1);
  ExpectBlank(20, 23);
  EXPECT_TRUE(TextAt(9, 32, "Add Disks To file"));  // the panel again
  EXPECT_TRUE(TextAt(11, 37, " <S>CAN"));
}

TEST_F(AddDisksTest, GetInfoOnAnEmptyDriveStillChoosesIt) {
  Choose('a', 12);  // the probe's and the screen's messages
  Choose('s', 12);  // two pauses, then the scan's two messages
  platform.Key(27);
  Run();
  EXPECT_EQ(CurrentDrive, "A");
  EXPECT_TRUE(Seen("ERROR READING FREE SPACE!!!"));
  EXPECT_FALSE(Seen(ScanGuard));
  EXPECT_TRUE(Seen("NO FILES WERE FOUND ON THE DISK!!!"));  // the scan ran on A
}

TEST_F(AddDisksTest, GetInfoAndScanOnAFloppy) {
  InsertFolder('B', ThreeFiles());
  Choose('b');
  platform.Key('\r');  // leaves the information screen
  Choose('s', 3);      // SCAN pauses once more after its press
  platform.Key(27);    // leaves the browser
  Seconds(1);
  platform.Key(27);
  Run();
  EXPECT_EQ(CurrentDrive, "B");
  EXPECT_EQ(FileLineCount, 3);
  EXPECT_TRUE(Seen("# OF FILES: 3 "));
  EXPECT_TRUE(Seen("README.TXT"));
  EXPECT_FALSE(Seen(ScanGuard));
}

class LeaveKeys : public AddDisksTest, public ::testing::WithParamInterface<char> {};

TEST_P(LeaveKeys, LeaveAfterTheMainMenuButtonIsShownPressed) {
  Choose(GetParam());
  Run();
  EXPECT_TRUE(SeenAt(11, 68, " <M>AIN"));
  EXPECT_TRUE(SeenAt(12, 68, "  MENU"));
  ExpectBlank(8, 19);
}

INSTANTIATE_TEST_SUITE_P(Keys, LeaveKeys, ::testing::Values(27, 'm', 'M'));

TEST_F(AddDisksTest, ClicksBesideTheFirstButtonDoNothing) {
  Click(10, 10);
  Click(13, 10);
  Click(11, 5);
  Click(12, 17);
  Click(11, 18);  // between the first two buttons
  platform.Key(27);
  Run();
  EXPECT_EQ(CurrentDrive, "");
  EXPECT_FALSE(SeenAt(11, 8, "GET  INFO"));
  EXPECT_FALSE(SeenAt(11, 23, "GET  INFO"));
}

TEST_F(AddDisksTest, ClicksOnTheButtonsChoose) {
  InsertFolder('A', ThreeFiles());
  Click(11, 6);
  Seconds(2);
  platform.Key('\r');
  Click(12, 75);  // MAIN MENU, right end of its zone
  Seconds(2);
  Run();
  EXPECT_EQ(CurrentDrive, "A");
  EXPECT_TRUE(SeenAt(11, 8, "GET  INFO"));  // shown pressed
  ExpectBlank(8, 19);
}

TEST_F(AddDisksTest, TheMouseWinsOverAKeyOfTheSamePass) {
  InsertFolder('A', ThreeFiles());
  platform.MouseAt(12, 10, true);  // over GET INFO A, while M is pressed
  platform.Key('m');
  platform.Wait(100);
  platform.MouseAt(12, 10, false);
  Seconds(2);
  platform.Key('\r');
  platform.Key(27);
  Run();
  EXPECT_EQ(CurrentDrive, "A");
}

TEST_F(AddDisksTest, AddToFileShowsItsLabelWithoutTheTrailingBlank) {
  Choose('f');
  platform.Key(27);  // leaves the editor
  RunToTheEnd();
  EXPECT_TRUE(SeenAt(12, 53, "TO <F>ILE\xBA"));  // the box edge stays
  EXPECT_TRUE(TextAt(12, 52, "TO <F>ILE "));     // the panel again, raised
  EXPECT_TRUE(ColorsAt(10, 50, 1, 15, 7));
  ExpectBlank(15, 25);  // the editor's form is gone
}

TEST_F(AddDisksTest, SetFieldsAreEmptiedOnReturnFromTheEditor) {
  Choose('f');
  Choose('e');
  platform.Keys("\r\r\r\r1\r2\r");
  platform.Key(27);
  RunToTheEnd();
  EXPECT_EQ(CurrentSetPart, "");
  EXPECT_EQ(CurrentSetTotal, "");
}

TEST_F(AddDisksTest, AddsADiskWithAllItsFiles) {
  InsertFolder('A', ThreeFiles());
  Choose('a');
  platform.Key('\r');
  Choose('f');
  Choose('e');
  platform.Keys("games\rthree\r\r\r\r\r");
  Choose('f');  // the drive of GET INFO counts
  Choose('m');
  Run();
  EXPECT_EQ(FileLength("TEST.FIL"), 3 * 74);
  EXPECT_EQ(Disk(1).LastFile, " 3     ");
  EXPECT_EQ(CurrentDrive, "");  // the save empties it
}

class NoCatalogueTest : public FormTest {};

TEST_F(NoCatalogueTest, CancellingTheOpenReturnsWithoutThePanel) {
  platform.Key('\r');
  ASSERT_NO_THROW(AddDisksScreen());
  EXPECT_TRUE(Seen("Enter Database Name To Open"));
  EXPECT_FALSE(Seen("Add Disks To file"));
  EXPECT_EQ(DatabaseName, "");
}

TEST_F(NoCatalogueTest, NamingANewCatalogueOpensThePanel) {
  platform.Keys("new\ry");
  platform.Key(27);
  ASSERT_NO_THROW(AddDisksScreen());
  EXPECT_EQ(DatabaseName, "NEW");
  EXPECT_TRUE(Seen("Add Disks To file"));
  EXPECT_EQ(FileLength("NEW.DSK"), 0);
}

}  // namespace

}  // namespace calvo
