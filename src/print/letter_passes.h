// The order in which the letter passes collect texts: one pass per
// letter A to Z, the pass for A also taking everything below A (blank,
// digits, punctuation), and a last pass for everything above Z (the square
// bracket, the underscore, lower case, characters from 128 up) so that no
// text is left out; each pass is sorted on its own.
#pragma once

#include <array>

struct LetterPass {
  unsigned char letter;  // 'A'..'Z', or 0 for the pass above Z
  bool Takes(unsigned char first) const {
    if (letter == 'A') return first <= 'A';
    if (letter == 0) return first > 'Z';
    return first == letter;
  }
  bool IsPassForD() const { return letter == 'D'; }
};

constexpr std::array<LetterPass, 27> LetterPasses = [] {
  std::array<LetterPass, 27> passes{};
  for (int i = 0; i < 26; ++i) passes[static_cast<std::size_t>(i)].letter = static_cast<unsigned char>('A' + i);
  passes[26].letter = 0;
  return passes;
}();
