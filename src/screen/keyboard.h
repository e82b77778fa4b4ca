// The keyboard poll and the clock as the screens see them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/pc_keys.h"

namespace calvo {

// Shows the screen, then gives one key, or none when none arrives before
// the clock's second changes (a click or other input ends the wait early
// too).
std::optional<KeyEvent> InKey();
// InKey with the letters a to z turned into upper case.
std::optional<KeyEvent> UpperKey();
// Keys typed ahead, as the PC's keyboard buffer holds them: the next InKey
// gives these first, in the order they were typed. A wait that must leave
// keys for the screen after it reads them and keeps them here. At most
// TypeAheadKeys are kept; further keys are dropped, as a full buffer drops
// them.
constexpr int TypeAheadKeys = 15;
void KeepKeyForLater(KeyEvent key);
// Puts a key back in front of those kept, so that the next InKey gives it.
void PutKeyBack(KeyEvent key);
// Whether key is the ordinary key of one of these characters.
constexpr bool IsOneOf(KeyEvent key, std::string_view characters) {
  return !key.IsExtended() && characters.find(key.Character()) != std::string_view::npos;
}
// Waits as InKey does (until a key or the next second) without taking any
// key: what arrives is kept for later.
void WaitKeepingKeys();
// Shows the screen model on the terminal now.
void Refresh();
void Bell();

// Time of day "hh:mm:ss" (24-hour) and date "mm-dd-yyyy".
std::string TimeOfDay();
std::string DateToday();

// Milliseconds until the time of day shows the next second: what one
// wait for input lasts at most, so the clock is redrawn as it changes and
// the program sleeps in between.
int MillisecondsToNextSecond();

}  // namespace calvo
