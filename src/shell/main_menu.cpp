#include "shell/main_menu.h"

#include <string>

#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "shell/menu_actions.h"

namespace {

struct MenuButton {
  char key;
  int top;  // rows top..top+2; the label sits on the middle row
  const char* label;
  const char* pressedLabel;
  int seconds;  // how long the press is shown
  bool clearsWorkArea;
};

constexpr MenuButton Buttons[] = {
    {'O', 10, "<O>PEN FILE", " <O>PEN FILE", 1, true},
    {'A', 13, "<A>DD TO DATABASE", "   <A>DD TO DATABASE", 2, true},
    {'S', 16, "<S>EARCH FOR DISK", "   <S>EARCH FOR DISK", 2, true},
    {'P', 19, "<P>RINT DATABASE", "  <P>RINT DATABASE", 2, false},
    {'Q', 22, "<Q>UIT ", " <Q>UIT ", 2, true},
};

// Centred label with its hot-key letter (the one after "<") bright.
void WriteLabel(int row, const std::string& label) {
  SetColors(0, 7);
  CenterText(row, label);
  int column = CenterColumn(static_cast<int>(label.size())) +
               static_cast<int>(label.find('<')) + 1;
  WriteAt(row, column, label.substr(label.find('<') + 1, 1), 15, 7);
}

void DrawButton(const MenuButton& button, int mode, const char* label) {
  DrawBox(22, button.top, 58, button.top + 2, mode, 0, 2);
  WriteLabel(button.top + 1, label);
}

void DrawMenu() {
  DrawBox(20, 9, 60, 25, 1, 1, 1);
  for (const MenuButton& button : Buttons) DrawButton(button, 1, button.label);
}

// The button under a held left button, or the one whose key was pressed.
const MenuButton* ChosenButton(const MouseClick& mouse, const std::string& key) {
  for (const MenuButton& button : Buttons)
    if (mouse.left && mouse.row == button.top + 1 && mouse.column >= 23 &&
        mouse.column <= 57)
      return &button;
  for (const MenuButton& button : Buttons)
    if (key.size() == 1 && key[0] == button.key) return &button;
  return nullptr;
}

const MenuButton& WaitForChoice() {
  MouseShow();
  for (;;) {
    std::string key = UpperKey();
    ShowClock();
    MouseClick mouse = PollMouse();
    if (const MenuButton* chosen = ChosenButton(mouse, key)) return *chosen;
  }
}

void ShowPress(const MenuButton& button) {
  MouseHide();
  DrawButton(button, 2, button.pressedLabel);
  Pause(button.seconds);
  DrawButton(button, 1, button.label);
}

void ClearWorkArea() { BlankRows(8, 25, 14, 1); }

}  // namespace

void MainMenu() {
  for (;;) {
    DrawMenu();
    const MenuButton& button = WaitForChoice();
    ShowPress(button);
    if (button.clearsWorkArea) ClearWorkArea();
    switch (button.key) {
      case 'O': MenuOpen(); break;
      case 'A': MenuAdd(); break;
      case 'S': MenuSearch(); break;
      case 'P': MenuPrint(); break;
      case 'Q': return;
    }
  }
}
