/*
 * Passes requests to the mouse driver in register form and turns its pixel positions into text
 * cells. Calls go through MouseCall, where the first one settles whether there is a mouse; without
 * one, later calls return with their arguments untouched. That decision and the last button state
 * persist between calls until MouseForget clears them.
 */
#include "screen/mouse.h"

#include <cmath>

#include "platform/mouse_driver.h"

namespace calvo {

bool MousePresent = false;

namespace {
bool firstCallMade = false;
std::int16_t buttonState = 0;

}  // namespace

// Pixels 4 and 12 give 1.5 and 2.5, and both become 2; pixel 20 gives 3.5 and becomes 4.
int MousePixelToCell(int pixel) {
  // The 1 is added before rounding: a half pixel-cell lands on the even row.
  return static_cast<int>(std::nearbyint(pixel / 8.0 + 1.0));
}

void MouseCall(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) {
  if (!firstCallMade && !MouseDriverInstalled()) {
    firstCallMade = true;  // no driver behind the vector: never call it
    return;
  }
  if (firstCallMade && !MousePresent) return;
  bool first = !firstCallMade;
  MouseDriverCall(ax, bx, cx, dx);
  if (first) {
    // Whichever function is called first decides: a nonzero ax on return counts as a mouse. The
    // flag set next keeps later results from changing that.
    MousePresent = ax != 0;
    firstCallMade = true;
  }
}

static void CallFunction(std::int16_t function) {
  std::int16_t ax = function, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
}

void MouseReset() { CallFunction(0); }
void MouseShow() { CallFunction(1); }
void MouseHide() { CallFunction(2); }

void MouseStatus(int& row, int& column, int& left, int& right) {
  std::int16_t ax = 3, bx = buttonState;
  std::int16_t cx = static_cast<std::int16_t>(column);
  std::int16_t dx = static_cast<std::int16_t>(row);
  MouseCall(ax, bx, cx, dx);
  // Without a mouse, bx is only the number passed in, so the stored state is left alone.
  if (MousePresent) buttonState = bx;
  row = MousePixelToCell(dx);
  column = MousePixelToCell(cx);
  left = (buttonState & 1) ? -1 : 0;
  right = (buttonState & 2) ? -1 : 0;
}

void MouseRange(const Rect& cells) {
  std::int16_t ax = 7, bx = 0;
  // Cells become pixels counted from 0: column 1 gives 0 and column 80 gives 632. Function 7 takes
  // the columns, function 8 the rows.
  std::int16_t cx = static_cast<std::int16_t>((cells.left - 1) * 8);
  std::int16_t dx = static_cast<std::int16_t>((cells.right - 1) * 8);
  MouseCall(ax, bx, cx, dx);
  // The registers are loaded afresh, since MouseCall takes them by reference and the driver may
  // have changed them.
  ax = 8;
  bx = 0;
  cx = static_cast<std::int16_t>((cells.top - 1) * 8);
  dx = static_cast<std::int16_t>((cells.bottom - 1) * 8);
  MouseCall(ax, bx, cx, dx);
}

bool MousePointerShown() { return MousePresent && MouseDriverPointerShown(); }

void MouseForget() {
  firstCallMade = false;
  MousePresent = false;
  buttonState = 0;
  MouseDriverUnload();
}

MouseClick PollMouse() {
  MouseShow();
  // The zeros matter without a mouse: MouseStatus converts them as they are, giving row 1, column
  // 1 and no button held.
  int row = 0, column = 0, left = 0, right = 0;
  MouseStatus(row, column, left, right);
  return MouseClick{{row, column}, left == -1};
}

}  // namespace calvo
