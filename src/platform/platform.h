// The one interface between the program and the machine it runs on.
// The program has one implementation, the real terminal (ncursesw); the
// tests and benchmarks have a headless one of their own (tests/support).
// The rest of the program never includes curses.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/pc_keys.h"
#include "platform/screen_cells.h"

namespace calvo {

// The mouse as the terminal reports it, in text cells (1-based).
// leftDown/rightDown are true while the button is held, and also when it was
// pressed and released again since the last reading, so that a quick click
// between two polls is not lost.
struct MouseReading {
  int row = 1;
  int column = 1;
  bool leftDown = false;
  bool rightDown = false;
};

// Local time of day and date, read on demand. millisecond (0 to 999) says
// how far the second has gone, so that a wait can end when it changes.
struct ClockReading {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int millisecond = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Shows the screen model; only what changed since the last call is sent.
  // pointerShown: draw the mouse pointer (the cell under it, attribute
  // inverted) over the model.
  virtual void Present(const ScreenCells& screen, bool pointerShown) = 0;

  // Blocks until input may be waiting, a signal came, or timeoutMs has
  // passed: one sleep, never a spin. The screens pass the time left to the
  // next change of the clock's second, so an idle program wakes once a
  // second.
  virtual void WaitForInput(int timeoutMs) = 0;

  // Takes one decoded key if one is waiting; false when none.
  virtual bool NextKey(KeyEvent& key) = 0;

  // True when the terminal reports mouse events.
  virtual bool HasMouse() = 0;
  // What the mouse driver's reset finds when HasMouse is true: a working
  // driver says so; a broken one found behind the vector answers 0. Only a
  // test platform plays the broken one.
  virtual bool MouseDriverAnswersReset() { return true; }
  virtual MouseReading Mouse() = 0;

  virtual ClockReading Now() = 0;
  virtual void Bell() = 0;

  // Keys already read but left for whatever reads the keyboard next, as the
  // PC's keyboard buffer holds keys that a wait did not take. Kept with the
  // platform so that they never outlive the keyboard they came from; the
  // screens' key poll (screen/keyboard) gives these before NextKey.
  std::deque<KeyEvent> typedAhead;
};

// The platform chosen at start-up. Never null while the program runs.
extern Platform* ThePlatform;

}  // namespace calvo
