/*
 * Polls for keys at most one second at a time and formats the clock. InKey shows the screen, takes
 * the oldest typed-ahead key, and turns to the platform only when that queue is empty.
 * WaitKeepingKeys waits in the same way but adds what comes to the end of the queue, while
 * PutKeyBack adds at its front. The queue lives in ThePlatform, so these functions share it.
 */
#include "screen/keyboard.h"

#include <cstdint>
#include <cstdio>
#include <deque>

#include "text/ascii_case.h"
#include "platform/platform.h"
#include "screen/mouse.h"
#include "screen/screen.h"

namespace calvo {

void Refresh() { ThePlatform->Present(Screen, MousePointerShown()); }

void Bell() { ThePlatform->Bell(); }

namespace {

// One key from the keyboard itself, or none when none arrives before the
// next second.
std::optional<KeyEvent> KeyFromKeyboard() {
  // Asking before the wait takes a key that is already there at once. A wait ended by other input
  // gives none instead of waiting again.
  KeyEvent key;
  if (ThePlatform->NextKey(key)) return key;
  ThePlatform->WaitForInput(MillisecondsToNextSecond());
  if (ThePlatform->NextKey(key)) return key;
  return std::nullopt;
}

}  // namespace

std::optional<KeyEvent> InKey() {
  Refresh();
  std::deque<KeyEvent>& typedAhead = ThePlatform->typedAhead;
  if (!typedAhead.empty()) {
    KeyEvent key = typedAhead.front();
    typedAhead.pop_front();
    return key;
  }
  return KeyFromKeyboard();
}

void KeepKeyForLater(KeyEvent key) {
  std::deque<KeyEvent>& typedAhead = ThePlatform->typedAhead;
  if (typedAhead.size() >= static_cast<std::size_t>(TypeAheadKeys)) return;
  typedAhead.push_back(key);
}

void PutKeyBack(KeyEvent key) {
  std::deque<KeyEvent>& typedAhead = ThePlatform->typedAhead;
  // A full queue gives up its newest key, so the key put back still gets in and comes out next.
  if (typedAhead.size() >= static_cast<std::size_t>(TypeAheadKeys)) typedAhead.pop_back();
  typedAhead.push_front(key);
}

void WaitKeepingKeys() {
  Refresh();
  // Reads past the queue on purpose: InKey would return a kept key without waiting, and keeping it
  // again would move it behind the others.
  if (std::optional<KeyEvent> key = KeyFromKeyboard()) KeepKeyForLater(*key);
}

int MillisecondsToNextSecond() {
  // A reading of 250 gives a wait of 750; the clamp to 0..999 keeps the result between 1 and 1000,
  // never zero.
  int done = ThePlatform->Now().millisecond;
  // The reading is cut to whole milliseconds, so this never ends the wait
  // before the second has changed.
  return 1000 - (done < 0 ? 0 : done > 999 ? 999 : done);
}

std::optional<KeyEvent> UpperKey() {
  std::optional<KeyEvent> key = InKey();
  if (key && !key->IsExtended()) key->code = static_cast<std::uint8_t>(UpperAscii(key->Character()));
  return key;
}

static std::string TwoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

std::string TimeOfDay() {
  // One reading supplies all three parts, so they cannot come from different seconds.
  ClockReading now = ThePlatform->Now();
  return TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
}

std::string DateToday() {
  ClockReading now = ThePlatform->Now();
  char year[8];
  std::snprintf(year, sizeof year, "%04d", now.year % 10000);
  return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + year;
}

}  // namespace calvo
