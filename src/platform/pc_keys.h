// The PC keyboard's keys, as a key poll gives them: ordinary character
// codes, and the scan codes of extended keys (code 0). Named once here for
// the decoder that makes them and the screens that read them.
#pragma once

#include <cstdint>

namespace calvo {

// One key as the PC keyboard poll gives it: an ordinary character code, or an
// extended key (code 0) with its scan code. The key is passed on as it is,
// from the decoder through the keyboard buffer to the screen that acts on it.
struct KeyEvent {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;

  static constexpr KeyEvent Char(char c) { return KeyEvent{static_cast<std::uint8_t>(c), 0}; }
  static constexpr KeyEvent Extended(unsigned char scanCode) { return KeyEvent{0, scanCode}; }
  constexpr bool IsExtended() const { return code == 0; }
  // The ordinary character of the key, or 0 for an extended key.
  constexpr char Character() const { return static_cast<char>(code); }
  // Whether this is the ordinary key c (an extended key never is).
  constexpr bool Is(char c) const { return !IsExtended() && Character() == c; }
  // Whether this is the extended key of this scan code.
  constexpr bool IsExtended(unsigned char scanCode) const { return IsExtended() && scan == scanCode; }
  bool operator==(const KeyEvent&) const = default;
};

constexpr char KeyBackspace = 8;
constexpr char KeyEnter = 13;
constexpr char KeyEscape = 27;

constexpr unsigned char ScanBackTab = 15, ScanF1 = 59, ScanF10 = 68, ScanHome = 71, ScanUp = 72, ScanPageUp = 73,
                        ScanLeft = 75, ScanRight = 77, ScanEnd = 79, ScanDown = 80, ScanPageDown = 81, ScanInsert = 82,
                        ScanDelete = 83;

}  // namespace calvo
