// The one button of every screen: a grey double-line box without shadow,
// one to three label lines in black on grey with the hot letter (the one
// after "<") in bright white, chosen by its key or by the left mouse button
// held inside its hot zone.
//
// Pressing it shows the same box sunken with its labels one column further
// right (or the pressed texts, centred) for a second or two that a key ends
// early; afterwards the caller draws it raised again when the screen says
// so. A screen declares its buttons once, as a constant table:
//
//   constexpr Button Buttons[] = {
//       {.key = 'A',
//        .box = {.left = 5, .top = 10, .right = 17, .bottom = 13},
//        .zone = {.left = 6, .top = 11, .right = 16, .bottom = 12},
//        .labels = {{{.at = {11, 7}, .text = "GET  INFO"}, {.at = {12, 7}, .text = "DRIVE <A>"}}}},
//   };
//   DrawButtons(Buttons);
//   Choice choice = WaitForChoice(Buttons);      // screen/choice.h
//   ShowPress(*choice.button);                   // press, then raised again
//
// A label line with column CenteredLabel is centred on its row (CenterText),
// as on the main menu; its pressed text then carries its own leading blanks
// instead of the one-column shift.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "platform/pc_keys.h"
#include "screen/kit.h"
#include "screen/mouse.h"
#include "screen/screen.h"

namespace calvo {

// Column of a label line that is centred on its row.
constexpr int CenteredLabel = 0;

struct ButtonLabel {
  // Where the line starts; row 0: the line is not used.
  CellPosition at{0, CenteredLabel};
  const char* text = "";
  // Written while the button is pressed; null: text. Shifted one column
  // right unless the line is centred.
  const char* pressedText = nullptr;
  // Written when the button is drawn raised again after a press; null: text.
  const char* textAfterPress = nullptr;
};

struct Button {
  char key = 0;  // upper-case hot key; what WaitForChoice reports
  Rect box;      // the double-line box's corners
  Rect zone;     // the cells a held left button chooses it in
  std::array<ButtonLabel, 3> labels{};
  int pressSeconds = 1;  // how long the press is shown (a key ends it)
  char otherKey = 0;     // a second key that chooses it (ESC for a way back)
  // What the press does with keys typed while it shows: by default the key
  // that ends it early is taken.
  PauseKeys pressKeys = PauseKeys::EndAndTake;
};

// Writes text at (row, column) in black on grey, the letter after "<" in
// bright white on grey. Leaves the colours black on grey.
void WriteHotLabel(int row, int column, std::string_view text);
// The same, centred on the row.
void WriteCenteredHotLabel(int row, std::string_view text);

// Raised, with the labels of the first drawing.
void DrawButton(const Button& button);
void DrawButtons(std::span<const Button> buttons);
// The button of a table whose hot key is key; the first one if none is.
const Button& ButtonWithKey(std::span<const Button> buttons, char key);
// Raised again after a press, with the texts a press leaves.
void RaiseButton(const Button& button);
// Sunken, with the pressed texts, and nothing else.
void DrawButtonSunken(const Button& button);
// MouseHide, the button sunken, a pause of pressSeconds that treats keys
// as pressKeys says. The button stays sunken.
void PressButton(const Button& button);
// PressButton, then RaiseButton: the whole acknowledgement of a choice.
void ShowPress(const Button& button);

// Whether a held left button at the mouse's cell chooses this button.
bool ButtonUnderMouse(const Button& button, const MouseClick& mouse);
// The first button under a held left button, or null.
const Button* ButtonUnderMouse(std::span<const Button> buttons, const MouseClick& mouse);
// The button whose key (or other key) this upper-cased key is, or null.
// Extended keys never choose.
const Button* ButtonForKey(std::span<const Button> buttons, KeyEvent key);

}  // namespace calvo
