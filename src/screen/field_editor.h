// The program's only text input: a one-line field edited at its end.
#pragma once

#include <string>

#include "screen/screen.h"

namespace calvo {

// How a field was left.
enum class FieldEnd {
  Enter,
  Escape,  // ends the field as Enter does: nothing is cancelled
  Up,      // the Up arrow, so a form can go back a field
  Full,    // the field filled up and ended by itself
};

// The mark a field left by the Up arrow carries in the text a screen keeps.
constexpr char UpMark = '^';

struct EditedField {
  std::string text;  // as typed: letters upper case, no mark
  FieldEnd end = FieldEnd::Enter;
  // The text as the screens keep it in the shared state: a field left by
  // Up ends in UpMark, and the mark stays part of what is stored.
  std::string TextWithUpMark() const { return end == FieldEnd::Up ? text + UpMark : text; }
};

// Edits a field of width characters at (row, column) in foreground on
// background, starting from initial. Letters are upper-cased; the blank to
// "z" are accepted. Enter, Escape and the Up arrow end the field; a full
// field ends by itself. The cursor is a blinking block; the mouse pointer
// is hidden.
EditedField EditField(int row, int column, int width, PcColor foreground, PcColor background, std::string initial);

}  // namespace calvo
