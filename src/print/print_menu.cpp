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
    {'L', {40, 9, 55, 11}, {10, 41, 10, 54}, {{{10, 42, "Disk <L>abel"}}}, 1, 0, FirstScreenPress},
    {'D', {60, 9, 73, 11}, {10, 61, 10, 72}, {{{10, 62, "<D>atabase"}}}, 1, 0, FirstScreenPress},
};

// The hot zones reach one column left of the boxes, as they always have.
// A key ends a press here early and stays unread.
constexpr PauseKeys MenuPress = PauseKeys::EndAndLeave;
constexpr Button MenuButtons[] = {
    {'W', {14, 10, 66, 12}, {11, 13, 11, 65},
     {{{11, CenteredLabel, " PRINT SORTED BY DISK NUMBER <W>ITHOUT FILES",
        "  PRINT SORTED BY DISK NUMBER <W>ITHOUT FILES"}}}, 1, 0, MenuPress},
    {'I', {14, 13, 66, 15}, {14, 13, 14, 65},
     {{{14, CenteredLabel, " PRINT SORTED BY DISK NUMBER <I>NCLUDING FILES",
        "   PRINT SORTED BY DISK NUMBER <I>NCLUDING FILES"}}}, 1, 0, MenuPress},
    {'F', {14, 16, 66, 18}, {17, 13, 17, 65},
     {{{17, CenteredLabel, "PRINT SORTED BY <F>ILENAME", "  PRINT SORTED BY <F>ILENAME"}}}, 1, 0, MenuPress},
    {'D', {14, 19, 66, 21}, {20, 13, 20, 65},
     {{{20, CenteredLabel, "PRINT SORTED BY <D>ISKNAME", "PRINT SORTED BY <D>ISKNAME"}}}, 1, 0, MenuPress},
    {'M', {14, 22, 66, 24}, {23, 13, 23, 65},
     {{{23, CenteredLabel, "GO TO THE <M>AIN MENU", "   GO TO THE <M>AIN MENU"}}}, 1, 0, MenuPress},
};

void BlankWorkArea() { BlankRows(8, 25, 14, 1); }

void ListingsMenu() {
  DrawBox(12, 8, 68, 25, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  SetColors(0, 7);
  CenterText(9, "-----< PRINT MENU >-----");
  DrawButtons(MenuButtons);
  MouseShow();
  Choice choice = WaitForChoice(MenuButtons);
  ShowPress(*choice.button);
  MouseHide();
  switch (choice.key) {
    case 'W': ListByDiskNumber(); break;
    case 'I': ListByDiskNumberWithFiles(); break;
    case 'F': ListByFileName(); break;
    case 'D': ListByDiskName(); break;
    default: BlankWorkArea(); break;
  }
}

}  // namespace

void PrintMenu() {
  BlankRows(8, 25, 7, 1);
  if (DatabaseName.empty()) OpenDatabase();
  if (DatabaseName.empty()) return;

  DrawBox(3, 8, 78, 12, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  WriteAt(10, 7, "Print Disk Label or Database?", 0, 7);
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
  BlankWorkArea();
  MouseHide();
  ListingsMenu();
}

}  // namespace calvo
