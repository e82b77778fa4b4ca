/*
 * Splits a search pattern into drive, directory and name, and compares names by expanding both
 * sides into fixed 11-character templates. The templates make the comparison a plain one, position
 * by position.
 */
#include "acquire/search_pattern.h"

#include <array>

#include "text/ascii_case.h"

namespace calvo {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The 11-character template of DOS's name matching: base blank-padded to 8,
// extension to 3; "*" turns the rest of its part into "?".
std::array<char, 11> NameTemplate(std::string_view name) {
  std::array<char, 11> out;
  out.fill(' ');
  std::string_view base = name, extension;
  // Splitting these at their last dot would move a dot out of the base.
  if (name != "." && name != "..") {
    std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) {
      base = name.substr(0, dot);
      extension = name.substr(dot + 1);
    }
  }
  auto fill = [&out](std::string_view part, std::size_t from, std::size_t width) {
    for (std::size_t i = 0; i < width && i < part.size(); ++i) {
      if (part[i] == '*') {
        for (std::size_t j = i; j < width; ++j) out[from + j] = '?';
        return;
      }
      out[from + i] = UpperAscii(part[i]);
    }
  };
  fill(base, 0, 8);
  fill(extension, 8, 3);
  return out;
}

}  // namespace

bool ParseSearchPattern(std::string_view text, SearchPattern& pattern) {
  if (text.size() < 2 || !IsLetter(text[0]) || text[1] != ':') return false;
  pattern.drive = UpperAscii(text[0]);
  std::string_view rest = text.substr(2);
  std::size_t slash = rest.rfind('\\');
  // For "A:\GAMES\DOOM\*.*" this is "\GAMES\DOOM", whose leading backslash is removed below; for
  // "A:\*.*" it is empty, the root.
  std::string_view dir = slash == std::string_view::npos ? std::string_view{} : rest.substr(0, slash);
  pattern.name = std::string(slash == std::string_view::npos ? rest : rest.substr(slash + 1));
  while (!dir.empty() && dir.front() == '\\') dir.remove_prefix(1);
  pattern.dirPath = std::string(dir);
  return true;
}

bool MatchesNamePattern(std::string_view name, std::string_view pattern) {
  // Without this case "*" would leave the extension blank in its template and miss every name that
  // has one.
  if (pattern == "*.*" || pattern == "*") return true;
  std::array<char, 11> want = NameTemplate(pattern);
  std::array<char, 11> have = NameTemplate(name);
  for (std::size_t i = 0; i < want.size(); ++i)
    if (want[i] != '?' && want[i] != have[i]) return false;
  return true;
}

}  // namespace calvo
