// What the terminal has typed so far: bytes still waiting to be decoded, the
// keys decoded and not yet taken, and the mouse with its button latch. Time
// is passed in, so the escape timeout can be tested without waiting.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/platform.h"

namespace calvo {

// How long an ESC waits for the rest of its sequence before it counts as the
// Escape key.
constexpr int EscapeTimeoutMs = 25;

class TerminalInput {
 public:
  explicit TerminalInput(bool utf8 = true) : utf8_(utf8) {}

  void AddBytes(std::string_view bytes, long long nowMs);
  // Decodes what is complete; once the escape timeout has passed since the
  // last byte, also what was cut off.
  void Decode(long long nowMs);
  // Milliseconds until a cut-off sequence times out; -1 when none waits.
  int MillisecondsToEscapeTimeout(long long nowMs) const;

  bool NextKey(KeyEvent& key);
  bool HasKeys() const { return !keys_.empty(); }
  // Position and buttons; a button pressed and released since the last
  // reading reads as down once.
  MouseReading ReadMouse();
  // Where the pointer is, without touching the latch.
  bool PointerKnown() const { return pointerKnown_; }
  int PointerRow() const { return row_; }
  int PointerColumn() const { return column_; }
  // Forgets keys and bytes not yet taken (input that came while the screen
  // could not be shown); true when one of them was Escape or q, the keys
  // that leave the program from the terminal-too-small message.
  bool DropKeys();

 private:
  void Apply(const MouseReport& report);

  bool utf8_;
  std::string pending_;
  long long lastByteMs_ = 0;
  std::deque<KeyEvent> keys_;
  bool pointerKnown_ = false;  // no report yet: nowhere to draw the pointer
  int row_ = 1, column_ = 1;
  unsigned held_ = 0, latched_ = 0;  // bit 0 left, bit 1 right
};

// The message shown instead of the screen in a terminal smaller than 80x25,
// wrapped between words to the terminal's width.
std::vector<std::string> TooSmallMessage(int columns, int rows, bool unicode);

// Whether a terminal of this TERM reports the mouse: one of the families
// known to, or one whose terminfo has a mouse key; CALVODIR_NO_MOUSE=1
// (noMouseSetting) says no whatever the terminal.
bool TerminalReportsMouse(std::string_view term, bool terminfoHasMouseKey, std::string_view noMouseSetting);

}  // namespace calvo
