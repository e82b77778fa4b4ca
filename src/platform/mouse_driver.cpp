/*
 * Answers the numbered driver calls from one file-wide state, the pointer flag and the position
 * limits, which a reset or an unload returns to its defaults. Position and buttons are not stored
 * but read from the platform at each status call.
 */
#include "platform/mouse_driver.h"

#include <algorithm>

#include "platform/platform.h"

namespace calvo {

namespace {
struct DriverState {
  bool pointerShown = false;
  int minX = 0, maxX = 639, minY = 0, maxY = 199;
};
DriverState driver;

// Cells count from 1 and pixels from 0, so column 80 gives 632.
std::int16_t Pixel(int cell) { return static_cast<std::int16_t>((cell - 1) * 8); }
}  // namespace

bool MouseDriverInstalled() { return ThePlatform != nullptr && ThePlatform->HasMouse(); }

bool MouseDriverPointerShown() { return driver.pointerShown; }

void MouseDriverUnload() { driver = DriverState{}; }

void MouseDriverCall(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) {
  switch (ax) {
    case 0:  // reset: pointer hidden, limits to the whole screen
      driver = DriverState{};
      ax = MouseDriverInstalled() && ThePlatform->MouseDriverAnswersReset() ? -1 : 0;
      bx = 2;  // two buttons
      break;
    case 1:
      driver.pointerShown = true;
      break;
    case 2:
      driver.pointerShown = false;
      break;
    case 3: {
      MouseReading m = ThePlatform->Mouse();
      bx = static_cast<std::int16_t>((m.leftDown ? 1 : 0) | (m.rightDown ? 2 : 0));
      cx = std::clamp(Pixel(m.column), static_cast<std::int16_t>(driver.minX), static_cast<std::int16_t>(driver.maxX));
      dx = std::clamp(Pixel(m.row), static_cast<std::int16_t>(driver.minY), static_cast<std::int16_t>(driver.maxY));
      // Rounds down to the cell's first pixel, as a limit may fall inside a cell: 100 becomes 96.
      cx = static_cast<std::int16_t>(cx & ~7);
      dx = static_cast<std::int16_t>(dx & ~7);
      break;
    }
    case 7:
      // The two limits may come in either order; std::clamp needs the lower one first.
      driver.minX = std::min(cx, dx);
      driver.maxX = std::max(cx, dx);
      break;
    case 8:
      driver.minY = std::min(cx, dx);
      driver.maxY = std::max(cx, dx);
      break;
    default:
      break;
  }
}

}  // namespace calvo
