// Turns the bytes a terminal sends into PC keys and mouse reports. A pure
// function over a byte buffer, so every sequence can be tested as a table.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace calvo {

// One mouse report, in text cells (1-based).
struct MouseReport {
  enum class Action { Press, Release, Motion };
  Action action = Action::Press;
  int button = 0;  // 0 left, 1 middle, 2 right; -1 none (motion, or release in X10)
  int row = 1, column = 1;
  bool operator==(const MouseReport&) const = default;
};

struct InputEvent {
  enum class Kind { Key, Mouse };
  Kind kind = Kind::Key;
  KeyEvent key;
  MouseReport mouse;
};

struct DecodedInput {
  std::vector<InputEvent> events;
  std::size_t consumed = 0;  // bytes used up; the rest waits for more input
};

// Decodes as much of bytes as it can. With moreMayCome, a sequence cut off
// at the end (a lone ESC, half a CSI, half a UTF-8 letter) is left unconsumed
// to wait for its remaining bytes; without it (the escape timeout has passed)
// a lone ESC is the Escape key and any other cut-off sequence is dropped.
// utf8: bytes from 0x80 up are UTF-8, otherwise Latin-1 single bytes.
DecodedInput DecodeInput(std::string_view bytes, bool moreMayCome, bool utf8 = true);

}  // namespace calvo
