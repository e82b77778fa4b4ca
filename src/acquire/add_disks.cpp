#include "acquire/add_disks.h"

#include <array>
#include <string>

#include "acquire/disk_editor.h"
#include "acquire/disk_info.h"
#include "acquire/panel_button.h"
#include "acquire/tree_scan.h"
#include "catalog/open_database.h"
#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace {

constexpr std::array<PanelButton, 5> Buttons = {{
    {'A', 5, 17, 7, 7, "GET  INFO", "DRIVE <A>", nullptr, 6, 16},
    {'B', 20, 32, 22, 22, "GET  INFO", "DRIVE <B>", nullptr, 21, 31},
    {'S', 35, 47, 37, 37, " <S>CAN", "  FILES", nullptr, 36, 46},
    // The first drawing ends in a blank that the pressed label, one column
    // further right, would write over the box's edge.
    {'F', 50, 62, 52, 52, "   ADD", "TO <F>ILE ", "TO <F>ILE", 51, 61},
    {'M', 65, 76, 67, 67, " <M>AIN", "  MENU", nullptr, 66, 75},
}};

void DrawPanel() {
  DrawBox(3, 8, 78, 14, 1, 0, 1);
  SetColors(0, 7);
  CenterText(9, "Add Disks To file");
  for (const PanelButton& button : Buttons) DrawPanelButton(button);
}

const PanelButton& WaitForChoice() {
  for (;;) {
    std::string key = UpperKey();
    MouseClick mouse = PollMouse();
    const PanelButton* chosen = ButtonUnderMouse(Buttons, mouse);
    ShowClock();
    if (chosen == nullptr) {
      if (key.size() == 1 && key[0] == KeyEscape) key = "M";
      chosen = ButtonForKey(Buttons, key);
    }
    if (chosen != nullptr) return *chosen;
  }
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
bool Carry(const PanelButton& button) {
  switch (button.key) {
    case 'A':
    case 'B':
      RaisePanelButton(button);
      CurrentDrive = std::string(1, button.key);
      DiskInfoScreen(CurrentDrive);
      return true;
    case 'S':
      RaisePanelButton(button);
      Pause(1);
      ScanCurrentDrive();
      return true;
    case 'F':
      RaisePanelButton(button);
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
    const PanelButton& button = WaitForChoice();
    ShowButtonPressed(button);
    if (!Carry(button)) return;
  }
}
