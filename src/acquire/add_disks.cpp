#include "acquire/add_disks.h"

#include <string>

#include "acquire/disk_editor.h"
#include "acquire/disk_info.h"
#include "screen/panel_button.h"
#include "acquire/tree_scan.h"
#include "forms/open_database.h"
#include "screen/choice.h"
#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

constexpr Button Buttons[] = {
    PanelButton({.key = 'A', .box = {5, 17}, .mouse = {6, 16}, .line11 = {7, "GET  INFO"}, .line12 = {7, "DRIVE <A>"}}),
    PanelButton(
        {.key = 'B', .box = {20, 32}, .mouse = {21, 31}, .line11 = {22, "GET  INFO"}, .line12 = {22, "DRIVE <B>"}}),
    PanelButton({.key = 'S', .box = {35, 47}, .mouse = {36, 46}, .line11 = {37, " <S>CAN"}, .line12 = {37, "  FILES"}}),
    // The first drawing ends in a blank that the pressed label, one column
    // further right, would write over the box's edge.
    PanelButton({.key = 'F',
                 .box = {50, 62},
                 .mouse = {51, 61},
                 .line11 = {52, "   ADD"},
                 .line12 = {52, "TO <F>ILE "},
                 .line12AfterPress = "TO <F>ILE"}),
    PanelButton({.key = 'M',
                 .box = {65, 76},
                 .mouse = {66, 75},
                 .line11 = {67, " <M>AIN"},
                 .line12 = {67, "  MENU"},
                 .otherKey = KeyEscape}),
};

void DrawPanel() {
  DrawBox({3, 8, 78, 14}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  SetColors(PcColor::Black, PcColor::Grey);
  CenterText(9, "Add Disks To file");
  DrawButtons(Buttons);
}

void ScanCurrentDrive() {
  if (CurrentDrive.empty()) {
    MessageBox({10, 20, 70, 22}, "YOU MUST CHECK GET INFO ON DRIVE BEFOR USING SCAN!!!", 3);
    return;
  }
  ScanDrive(CurrentDrive);
}

void LeaveToMainMenu() {
  SetColors(PcColor::Yellow, PcColor::Blue);
  Locate(8, 1);
  WriteLine(std::string(960, ' '));
}

// Carries out a choice whose press is shown; false when the screen is left.
bool Carry(const Button& button) {
  switch (button.key) {
    case 'A':
    case 'B':
      RaiseButton(button);
      CurrentDrive = std::string(1, button.key);
      DiskInfoScreen(CurrentDrive);
      return true;
    case 'S':
      RaiseButton(button);
      Pause(1);
      ScanCurrentDrive();
      return true;
    case 'F':
      RaiseButton(button);
      DiskEditor();
      return true;
    default:
      LeaveToMainMenu();
      return false;
  }
}

}  // namespace

void AddDisksScreen() {
  CurrentDrive.clear();
  CurrentDiskType.clear();
  CurrentFreeSpace.clear();
  for (;;) {
    // Every return to the panel starts here, so the form always opens with
    // empty set fields.
    CurrentSetPart.clear();
    CurrentSetTotal.clear();
    if (!EnsureDatabaseOpen()) return;
    DrawPanel();
    const Button& button = *WaitForChoice(Buttons).button;
    PressButton(button);
    if (!Carry(button)) return;
  }
}

}  // namespace calvo
