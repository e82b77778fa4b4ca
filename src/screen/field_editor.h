// The program's only text input: a one-line field edited at its end.
#pragma once

#include <string>

namespace calvo {

// Edits a field of width characters at (row, column) in foreground on
// background, starting from initial, and returns the text. Letters are
// upper-cased; the blank to "z" are accepted. Enter and Escape end the
// field alike (Escape does not cancel); the Up arrow ends it with "^"
// appended, so a form can go back a field; a full field ends by itself.
// The cursor is a blinking block; the mouse pointer is hidden.
std::string EditField(int row, int column, int width, int foreground, int background,
                      std::string initial);

}  // namespace calvo
