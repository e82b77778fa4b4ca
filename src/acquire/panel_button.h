// The buttons of the add-disks panel and of the disk form: a grey
// double-line box on rows 10 to 13 with a two-line label on rows 11 and 12,
// chosen by its key or by the left button held on rows 11 and 12.
#pragma once

#include <span>
#include <string>

#include "screen/mouse.h"

struct PanelButton {
  char key;              // upper-case hot key
  int left, right;       // box columns; the box spans rows 10 to 13
  int column11;          // text column of the row-11 line when raised
  int column12;          // text column of the row-12 line when raised
  const char* line11;    // the hot-key letter, if any, stands between < and >
  const char* line12;
  const char* line12AfterPress;  // row-12 text once pressed; null: line12
  int mouseLeft, mouseRight;     // columns a held left button chooses
};

// Writes text at (row, column) in black on grey, the letter after "<"
// bright white.
void WriteHotLabel(int row, int column, const std::string& text);

// Draws the button raised with the label of its first drawing.
void DrawPanelButton(const PanelButton& button);
// Draws it raised again after a press.
void RaisePanelButton(const PanelButton& button);
// MouseHide, the button sunken with its label one column right, a pause of
// one second that a key ends early. The button stays sunken.
void ShowButtonPressed(const PanelButton& button);

// The button under a left button held on row 11 or 12, or null.
const PanelButton* ButtonUnderMouse(std::span<const PanelButton> buttons,
                                    const MouseClick& mouse);
// The button whose hot key this (upper-cased) key is, or null.
const PanelButton* ButtonForKey(std::span<const PanelButton> buttons,
                                const std::string& key);
