// The keyboard poll and the clock as the screens see them.
#pragma once

#include <string>

#include "platform/pc_keys.h"

// Shows the screen, then gives one key or "" when none arrives within a
// short wait. An extended key is two characters: code 0 and the scan code.
std::string InKey();
// InKey with the letters a to z turned into upper case.
std::string UpperKey();
// Shows the screen model on the terminal now.
void Refresh();
void Bell();

// Time of day "hh:mm:ss" (24-hour) and date "mm-dd-yyyy".
std::string TimeOfDay();
std::string DateToday();

// Longest wait of one poll, in milliseconds: short enough for the clock and
// keys to answer at once, long enough that an idle program sleeps.
constexpr int PollMilliseconds = 40;

// The two-character text of an extended key.
std::string ExtendedKey(unsigned char scan);
