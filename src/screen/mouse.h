// The mouse layer: the few driver functions the screens need, positions in
// text rows and columns, and nothing at all when there is no mouse.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace calvo {

extern bool MousePresent;

void MouseCall(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx);
void MouseReset();
void MouseShow();
void MouseHide();
// Pointer position as text row and column; left/right -1 when held, else 0.
void MouseStatus(int& row, int& column, int& left, int& right);
// Keeps the pointer inside these cells.
void MouseRange(const Rect& cells);
// A driver position in pixels (8 per cell) as a 1-based text row or column:
// pixel / 8 + 1, rounded to the nearest whole number, a half to even.
int MousePixelToCell(int pixel);

// Whether the pointer should be drawn over the screen now.
bool MousePointerShown();
// Forgets the first call, so the next call decides MousePresent again.
void MouseForget();

// The cell and left button of one MouseStatus, for screens that test hot
// zones.
struct MouseClick {
  CellPosition at;
  bool left = false;
};
// MouseShow, then MouseStatus: what every key loop does on each pass.
MouseClick PollMouse();

}  // namespace calvo
