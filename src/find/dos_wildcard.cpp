#include "find/dos_wildcard.h"

#include "text/cp437.h"

namespace calvo {

namespace {

std::array<char, 256> UpperCp437Table() {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[static_cast<std::size_t>(c)] = static_cast<char>(UpperCp437(static_cast<unsigned char>(c)));
  return table;
}

char Folded(char c) { return DosWildcard::Fold(c); }

// One part against its pattern (already folded): "*" backtracks to the
// last star seen, so the match is linear in practice for names of 8 or 3.
bool PartMatches(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starText = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == Folded(text[t]))) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  // The text is used up: what is left of the pattern must match nothing.
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) ++p;
  return p == pattern.size();
}

}  // namespace

const std::array<char, 256> DosWildcard::FoldTable = UpperCp437Table();

DosWildcard::DosWildcard(std::string_view pattern) {
  std::string folded;
  for (char c : pattern) folded.push_back(Folded(c));
  std::size_t dot = folded.find('.');
  base_ = folded.substr(0, dot);
  extension_ = dot == std::string::npos ? "*" : folded.substr(dot + 1);
  baseLiteral_ = base_.substr(0, base_.find_first_of("*?"));
  extensionLiteral_ = extension_.substr(0, extension_.find_first_of("*?"));
}

bool DosWildcard::Matches(std::string_view name) const {
  std::size_t dot = 0;
  while (dot < name.size() && name[dot] != '.') ++dot;
  std::string_view extension = dot < name.size() ? name.substr(dot + 1) : std::string_view{};
  return PartMatches(base_, name.substr(0, dot)) && PartMatches(extension_, extension);
}

}  // namespace calvo
