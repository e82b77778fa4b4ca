/*
 * Turns the platform's key events into short strings and its clock into padded text. InKey takes
 * from the shared queue ThePlatform->typedAhead first and asks the keyboard only when that is
 * empty; KeepKeyForLater adds at the back of the queue and PutKeyBack at the front. Both waits
 * start with Refresh, so earlier drawing is visible before the program sleeps.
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

static std::string KeyText(const KeyEvent& key) {
  if (key.code == 0) return ExtendedKey(key.scan);
  return std::string(1, static_cast<char>(key.code));
}

namespace {

// One key from the keyboard itself, or "" when none arrives before the
// next second.
std::string KeyFromKeyboard() {
  KeyEvent key;
  if (ThePlatform->NextKey(key)) return KeyText(key);
  ThePlatform->WaitForInput(MillisecondsToNextSecond());
  // The wait may also end for a click or the new second, so this second look can still find
  // nothing.
  if (ThePlatform->NextKey(key)) return KeyText(key);
  return "";
}

KeyEvent EventOf(const std::string& key) {
  KeyEvent event;
  if (key.size() == 2 && key[0] == '\0') {
    event.scan = static_cast<std::uint8_t>(key[1]);
  } else {
    event.code = static_cast<std::uint8_t>(key[0]);
  }
  return event;
}

}  // namespace

std::string InKey() {
  Refresh();
  std::deque<KeyEvent>& typedAhead = ThePlatform->typedAhead;
  if (!typedAhead.empty()) {
    KeyEvent key = typedAhead.front();
    typedAhead.pop_front();
    return KeyText(key);
  }
  return KeyFromKeyboard();
}

void KeepKeyForLater(const std::string& key) {
  std::deque<KeyEvent>& typedAhead = ThePlatform->typedAhead;
  if (key.empty() || typedAhead.size() >= static_cast<std::size_t>(TypeAheadKeys)) return;
  typedAhead.push_back(EventOf(key));
}

void PutKeyBack(const std::string& key) {
  std::deque<KeyEvent>& typedAhead = ThePlatform->typedAhead;
  if (key.empty()) return;
  // When full, the newest waiting key makes room, whereas KeepKeyForLater drops the key it is
  // given.
  if (typedAhead.size() >= static_cast<std::size_t>(TypeAheadKeys)) typedAhead.pop_back();
  typedAhead.push_front(EventOf(key));
}

void WaitKeepingKeys() {
  Refresh();
  // Bypasses typedAhead: InKey would return a key already queued, and keeping that again would
  // move it behind later ones.
  KeepKeyForLater(KeyFromKeyboard());
}

// A reading of 250 gives 750; the result stays within 1 to 1000, so the wait is never zero.
int MillisecondsToNextSecond() {
  int done = ThePlatform->Now().millisecond;
  // The reading is cut to whole milliseconds, so this never ends the wait
  // before the second has changed.
  return 1000 - (done < 0 ? 0 : done > 999 ? 999 : done);
}

std::string UpperKey() {
  std::string key = InKey();
  // In a two-character key the second character is a scan code, which may equal a lower-case
  // letter and must not change.
  if (key.size() == 1) key[0] = UpperAscii(key[0]);
  return key;
}

std::string ExtendedKey(unsigned char scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

static std::string TwoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

std::string TimeOfDay() {
  ClockReading now = ThePlatform->Now();
  return TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" +
         TwoDigits(now.second);
}

std::string DateToday() {
  ClockReading now = ThePlatform->Now();
  char year[8];
  std::snprintf(year, sizeof year, "%04d", now.year % 10000);
  return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + year;
}

}  // namespace calvo
