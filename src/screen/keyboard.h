// The keyboard poll and the clock as the screens see them.
#pragma once

#include <string>

#include "platform/pc_keys.h"

// Shows the screen, then gives one key, or "" when none arrives before the
// clock's second changes (a click or other input ends the wait early too).
// An extended key is two characters: code 0 and the scan code.
std::string InKey();
// InKey with the letters a to z turned into upper case.
std::string UpperKey();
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

// The two-character text of an extended key.
std::string ExtendedKey(unsigned char scan);
