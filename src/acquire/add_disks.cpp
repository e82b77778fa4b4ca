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
    PanelButton('A', 5, 17, 7, "GET  INFO", 7, "DRIVE <A>", 6, 16),
    PanelButton('B', 20, 32, 22, "GET  INFO", 22, "DRIVE <B>", 21, 31),
    PanelButton('S', 35, 47, 37, " <S>CAN", 37, "  FILES", 36, 46),
    // The first drawing ends in a blank that the pressed label, one column
    // further right, would write over the box's edge.
    PanelButton('F', 50, 62, 52, "   ADD", 52, "TO <F>ILE ", 51, 61, "TO <F>ILE"),
    PanelButton('M', 65, 76, 67, " <M>AIN", 67, "  MENU", 66, 75, nullptr, KeyEscape),
};

void DrawPanel() {
  DrawBox(3, 8, 78, 14, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  SetColors(0, 7);
  CenterText(9, "Add Disks To file");
  DrawButtons(Buttons);
}

void ScanCurrentDrive() {
  if (CurrentDrive.empty()) {
    MessageBox(10, 20, 70, 22, "YOU MUST CHECK GET INFO ON DRIVE BEFOR USING SCAN!!!", 3);
    return;
  }
  ScanDrive(CurrentDrive);
}

void LeaveToMainMenu() {
  SetColors(14, 1);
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
