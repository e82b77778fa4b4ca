/*
 * Draws the panel buttons and finds the one a click or key chooses. A button is first drawn
 * raised, then shown sunken by ShowButtonPressed, and stays so until the caller calls
 * RaisePanelButton. The functions keep no record of which button is down.
 */
#include "acquire/panel_button.h"

#include "screen/kit.h"
#include "screen/screen.h"

namespace {

constexpr int ButtonTop = 10, ButtonBottom = 13;
constexpr int Raised = 1, Sunken = 2, NoShadow = 0, DoubleLined = 2;

void DrawLabel(const PanelButton& button, int shift, const char* line12) {
  WriteHotLabel(11, button.column11 + shift, button.line11);
  WriteHotLabel(12, button.column12 + shift, line12);
}

// Used for the sunken and the raised-again drawing, so a changed row-12 text appears with the
// press and stays after it.
const char* PressedLine12(const PanelButton& button) {
  return button.line12AfterPress != nullptr ? button.line12AfterPress : button.line12;
}

}  // namespace

void WriteHotLabel(int row, int column, const std::string& text) {
  WriteAt(row, column, text, 0, 7);
  auto open = text.find('<');
  // A "<" that ends the text has no letter to light up. In "<A>DD" at column 20 the "<" is at
  // index 0, so the "A" is rewritten at column 21.
  if (open == std::string::npos || open + 1 >= text.size()) return;
  WriteAt(row, column + static_cast<int>(open) + 1, text.substr(open + 1, 1), 15, 7);
  SetColors(0, 7);
}

void DrawPanelButton(const PanelButton& button) {
  DrawBox(button.left, ButtonTop, button.right, ButtonBottom, Raised, NoShadow, DoubleLined);
  DrawLabel(button, 0, button.line12);
}

void RaisePanelButton(const PanelButton& button) {
  DrawBox(button.left, ButtonTop, button.right, ButtonBottom, Raised, NoShadow, DoubleLined);
  DrawLabel(button, 0, PressedLine12(button));
}

void ShowButtonPressed(const PanelButton& button) {
  MouseHide();
  DrawBox(button.left, ButtonTop, button.right, ButtonBottom, Sunken, NoShadow, DoubleLined);
  DrawLabel(button, 1, PressedLine12(button));
  Pause(1);
}

const PanelButton* ButtonUnderMouse(std::span<const PanelButton> buttons,
                                    const MouseClick& mouse) {
  // Rows 10 and 13 hold the box's border and choose nothing.
  if (!mouse.left || (mouse.row != 11 && mouse.row != 12)) return nullptr;
  for (const PanelButton& button : buttons)
    if (mouse.column >= button.mouseLeft && mouse.column <= button.mouseRight) return &button;
  return nullptr;
}

const PanelButton* ButtonForKey(std::span<const PanelButton> buttons, const std::string& key) {
  // An empty or longer key text matches no button; the comparison minds case, so "a" does not
  // choose 'A'.
  if (key.size() != 1) return nullptr;
  for (const PanelButton& button : buttons)
    if (key[0] == button.key) return &button;
  return nullptr;
}
