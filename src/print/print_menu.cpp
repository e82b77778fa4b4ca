/*
 * Leads from an open catalogue to a printout in two choices: labels or listings, then which
 * listing. Both screens go the same way: one button table is drawn and waited on, and the chosen
 * button's press is shown before its key decides what runs. DatabaseName, shared with the rest of
 * the program, must be set before either screen appears. There is no loop: after one job, or the
 * way back, control returns to the caller.
 */
#include "print/print_menu.h"

#include "forms/open_database.h"
#include "print/labels_screen.h"
#include "print/listing_screen.h"
#include "screen/button.h"
#include "screen/choice.h"
#include "screen/kit.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// The press of the first screen is a plain pause that keys do not end:
// what is typed meanwhile is left for the screen that follows.
constexpr PauseKeys FirstScreenPress = PauseKeys::Ignore;
constexpr Button FirstScreen[] = {
    {.key = 'L',
     .box = {40, 9, 55, 11},
     .zone = {41, 10, 54, 10},
     .labels = {{{.at = {10, 42}, .text = "Disk <L>abel"}}},
     .pressKeys = FirstScreenPress},
    {.key = 'D',
     .box = {60, 9, 73, 11},
     .zone = {61, 10, 72, 10},
     .labels = {{{.at = {10, 62}, .text = "<D>atabase"}}},
     .pressKeys = FirstScreenPress},
};

// The hot zones reach one column left of the boxes, as they always have.
// A key ends a press here early and stays unread.
constexpr PauseKeys MenuPress = PauseKeys::EndAndLeave;
// A box is three rows high with its label and hot zone on the middle one: top 10 gives rows 10 to
// 12 and text on row 11. The tops in MenuButtons step by 3, so the boxes touch without overlapping
// and the last ends on row 24, inside the frame that ends on row 25.
constexpr Button MenuButton(char key, int top, const char* label, const char* pressed) {
  return Button{.key = key,
                .box = {14, top, 66, top + 2},
                .zone = {13, top + 1, 65, top + 1},
                .labels = {{{.at = {top + 1, CenteredLabel}, .text = label, .pressedText = pressed}}},
                .pressKeys = MenuPress};
}
constexpr Button MenuButtons[] = {
    MenuButton('W', 10, " PRINT SORTED BY DISK NUMBER <W>ITHOUT FILES",
               "  PRINT SORTED BY DISK NUMBER <W>ITHOUT FILES"),
    MenuButton('I', 13, " PRINT SORTED BY DISK NUMBER <I>NCLUDING FILES",
               "   PRINT SORTED BY DISK NUMBER <I>NCLUDING FILES"),
    MenuButton('F', 16, "PRINT SORTED BY <F>ILENAME", "  PRINT SORTED BY <F>ILENAME"),
    MenuButton('D', 19, "PRINT SORTED BY <D>ISKNAME", "PRINT SORTED BY <D>ISKNAME"),
    MenuButton('M', 22, "GO TO THE <M>AIN MENU", "   GO TO THE <M>AIN MENU"),
};

void BlankWorkArea() { BlankRows(8, 25, PcColor::Yellow, PcColor::Blue); }

void ListingsMenu() {
  DrawBox({12, 8, 68, 25}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  SetColors(PcColor::Black, PcColor::Grey);
  CenterText(9, "-----< PRINT MENU >-----");
  DrawButtons(MenuButtons);
  MouseShow();
  Choice choice = WaitForChoice(MenuButtons);
  ShowPress(*choice.button);
  MouseHide();
  switch (choice.key) {
    case 'W':
      ListByDiskNumber();
      break;
    case 'I':
      ListByDiskNumberWithFiles();
      break;
    case 'F':
      ListByFileName();
      break;
    case 'D':
      ListByDiskName();
      break;
    // 'M' comes here: the menu is wiped and nothing is printed.
    default:
      BlankWorkArea();
      break;
  }
}

}  // namespace

void PrintMenu() {
  BlankRows(8, 25, PcColor::Grey, PcColor::Blue);
  if (DatabaseName.empty()) OpenDatabase();
  // OpenDatabase's outcome is read from DatabaseName: if it is still empty there is no catalogue
  // to print, so neither screen is drawn.
  if (DatabaseName.empty()) return;

  DrawBox({3, 8, 78, 12}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  WriteAt(10, 7, "Print Disk Label or Database?", PcColor::Black, PcColor::Grey);
  Locate(11, 1);
  DrawButtons(FirstScreen);
  Choice choice = WaitForChoice(FirstScreen);
  ShowPress(*choice.button);
  if (choice.key == 'L') {
    PrintLabels();
    BlankWorkArea();
    MouseHide();
    return;
  }
  // The first frame spans columns 3 to 78 but the listings menu only 12 to 68, so without this its
  // ends would stay visible on both sides.
  BlankWorkArea();
  MouseHide();
  ListingsMenu();
}

}  // namespace calvo
