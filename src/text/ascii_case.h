// Upper case as DOS folds names and keys: the 26 ASCII letters only, every
// other byte (CP437 letters included) as it is, whatever the C locale says.
#pragma once

#include <string>
#include <string_view>

namespace calvo {

constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string UpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperAscii(c);
  return result;
}

}  // namespace calvo
