// UTF-8 read strictly, the one decoder of the program: only the shortest
// form of a character counts (no overlong forms), no surrogates, nothing
// above U+10FFFF. What is not a character is reported with the length of
// its longest start that could have begun one, so that a caller replaces
// each ill-formed piece once, or each of its bytes, as it needs.
#pragma once

#include <cstddef>
#include <string_view>

namespace calvo {

enum class Utf8Form {
  Character,  // a well-formed character
  Invalid,    // bytes that begin no character
  Truncated,  // the start of a character that the text ends in
};

struct Utf8Char {
  Utf8Form form = Utf8Form::Invalid;
  char32_t codePoint = 0;  // when a Character
  std::size_t length = 1;  // bytes taken, at least 1
};

// The character at the front of text, which must not be empty.
Utf8Char DecodeUtf8(std::string_view text);

// Whether the whole text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

}  // namespace calvo
