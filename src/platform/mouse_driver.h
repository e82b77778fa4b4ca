// Stands in for the PC mouse driver (interrupt 33h) on top of the
// terminal's mouse reporting. Positions are pixels of the 640x200 virtual
// screen, 8 per text cell in both directions.
#pragma once

#include <cstdint>

namespace calvo {

// True when a driver would be found behind the interrupt vector: the
// terminal reports mouse events.
bool MouseDriverInstalled();

// One driver call: function ax with bx, cx, dx; results replace all four.
// Functions 0 reset, 1 show, 2 hide, 3 status, 7 horizontal and 8 vertical
// limits. Others change nothing.
void MouseDriverCall(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx);

// Whether the pointer is on show (drawn over the screen by the platform).
bool MouseDriverPointerShown();
// Back to the state before the first reset.
void MouseDriverUnload();

}  // namespace calvo
