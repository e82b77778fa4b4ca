/*
 * Draws buttons in their raised and sunken states and matches keys or mouse clicks to them. It
 * keeps no record of which state is on screen, so the caller orders the calls: DrawButton first,
 * then PressButton and RaiseButton, or ShowPress for both. Each state redraws the box before its
 * labels, and the labels pass through WriteHotLabel, centred or not.
 */
#include "screen/button.h"

#include "screen/kit.h"
#include "screen/screen.h"

namespace calvo {

namespace {

void DrawFrame(const Button& button, BoxMode mode) { DrawBox(button.box, mode, BoxShadow::Off, BoxStyle::Double); }

void WriteLabel(const ButtonLabel& label, const char* text, int shift) {
  if (label.at.column == CenteredLabel)
    WriteCenteredHotLabel(label.at.row, text);
  else
    WriteHotLabel(label.at.row, label.at.column + shift, text);
}

enum class Look { First, Pressed, AfterPress };

void WriteLabels(const Button& button, Look look) {
  for (const ButtonLabel& label : button.labels) {
    // Entries a table leaves out default to row 0; skipping rather than stopping lets a used line
    // follow an unused one.
    if (label.at.row == 0) continue;
    switch (look) {
      case Look::First:
        WriteLabel(label, label.text, 0);
        break;
      case Look::Pressed:
        WriteLabel(label, label.pressedText != nullptr ? label.pressedText : label.text, 1);
        break;
      case Look::AfterPress:
        WriteLabel(label, label.textAfterPress != nullptr ? label.textAfterPress : label.text, 0);
        break;
    }
  }
}

}  // namespace

void WriteHotLabel(int row, int column, std::string_view text) {
  WriteAt(row, column, text, PcColor::Black, PcColor::Grey);
  auto open = text.find('<');
  // Without "<", or with it as the last character, there is no letter to highlight.
  if (open == std::string_view::npos || open + 1 >= text.size()) return;
  // For "DRIVE <A>" at column 7, open is 6, so the A is rewritten at column 14.
  WriteAt(row, column + static_cast<int>(open) + 1, text.substr(open + 1, 1), PcColor::White, PcColor::Grey);
  SetColors(PcColor::Black, PcColor::Grey);
}

void WriteCenteredHotLabel(int row, std::string_view text) {
  WriteHotLabel(row, CenterColumn(static_cast<int>(text.size())), text);
}

void DrawButton(const Button& button) {
  DrawFrame(button, BoxMode::Raised);
  WriteLabels(button, Look::First);
}

void DrawButtons(std::span<const Button> buttons) {
  for (const Button& button : buttons) DrawButton(button);
}

const Button& ButtonWithKey(std::span<const Button> buttons, char key) {
  for (const Button& button : buttons)
    if (button.key == key) return button;
  // The table must not be empty: front() of an empty span is undefined.
  return buttons.front();
}

void RaiseButton(const Button& button) {
  DrawFrame(button, BoxMode::Raised);
  WriteLabels(button, Look::AfterPress);
}

void DrawButtonSunken(const Button& button) {
  DrawFrame(button, BoxMode::Sunken);
  WriteLabels(button, Look::Pressed);
}

void PressButton(const Button& button) {
  MouseHide();
  DrawButtonSunken(button);
  Pause(button.pressSeconds, button.pressKeys);
}

void ShowPress(const Button& button) {
  PressButton(button);
  RaiseButton(button);
}

bool ButtonUnderMouse(const Button& button, const MouseClick& mouse) {
  return mouse.left && button.zone.Contains(mouse.at);
}

const Button* ButtonUnderMouse(std::span<const Button> buttons, const MouseClick& mouse) {
  for (const Button& button : buttons)
    if (ButtonUnderMouse(button, mouse)) return &button;
  return nullptr;
}

// When two buttons share a key, the earlier in the table wins. The result points into the caller's
// table.
const Button* ButtonForKey(std::span<const Button> buttons, KeyEvent key) {
  if (key.IsExtended()) return nullptr;
  for (const Button& button : buttons)
    if (key.Is(button.key) || key.Is(button.otherKey)) return &button;
  return nullptr;
}

}  // namespace calvo
