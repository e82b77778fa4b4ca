// The buttons of a panel across the work area (the add-disks panel, the
// disk form, the record browser): the kit's button with its box on rows 10
// to 13, a two-line label on rows 11 and 12, and a held left button choosing
// it on rows 11 and 12 within its mouse columns.
//
//   PanelButton({.key = 'A', .box = {5, 13}, .mouse = {6, 12},
//                .line11 = {7, "DRIVE"}, .line12 = {7, " <A>"}})
#pragma once

#include "screen/button.h"

namespace calvo {

// The first and last column of a panel button's box, or of its mouse zone.
struct PanelColumns {
  int left = 0, right = 0;
};

// One label line of a panel button: the column it starts in and its text.
struct PanelLine {
  int column = 0;
  const char* text = "";
};

struct PanelButtonLayout {
  char key = 0;
  PanelColumns box;    // rows 10 to 13
  PanelColumns mouse;  // rows 11 and 12
  PanelLine line11, line12;
  // What row 12 shows once the button is drawn raised after a press, and
  // while it is pressed (shifted one column); null: line12's text.
  const char* line12AfterPress = nullptr;
  char otherKey = 0;  // a second key that chooses it (ESC for a way back)
};

constexpr int PanelTop = 10, PanelBottom = 13;

constexpr Button PanelButton(const PanelButtonLayout& layout) {
  return Button{.key = layout.key,
                .box = {layout.box.left, PanelTop, layout.box.right, PanelBottom},
                .zone = {layout.mouse.left, PanelTop + 1, layout.mouse.right, PanelBottom - 1},
                .labels = {{{.at = {PanelTop + 1, layout.line11.column}, .text = layout.line11.text},
                            {.at = {PanelTop + 2, layout.line12.column},
                             .text = layout.line12.text,
                             .pressedText = layout.line12AfterPress,
                             .textAfterPress = layout.line12AfterPress}}},
                .otherKey = layout.otherKey};
}

}  // namespace calvo
