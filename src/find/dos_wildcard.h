// A DOS wildcard over the name of a file line, as DIR takes one.
//
// The pattern and the name are each split at their first "." into a base
// and an extension, and the two parts are matched separately:
//   *   any run of characters within its part, none included
//   ?   any one character, and at the end of a part also none (DOS pads
//       names with blanks, so FILE???? matches FILE and FILE1234)
// A pattern without a "." takes any extension, as DIR does: READ* matches
// README.TXT, READ.ME and READ; * matches every name. A pattern ending in
// "." takes only names without an extension (READ*. gives READ, not
// READ.ME). *.* matches every name too. Letters compare case-blind through
// code page 437 (é matches É); every other byte compares as it is.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace calvo {

class DosWildcard {
 public:
  // UpperCp437 of one byte, from a table.
  static char Fold(char c) { return FoldTable[static_cast<unsigned char>(c)]; }

  // pattern: code page 437 bytes, as typed and converted.
  explicit DosWildcard(std::string_view pattern);

  // name: as the file line holds it ("README.TXT", "DOS", "COMMAND.COM").
  bool Matches(std::string_view name) const;

  // A test of the letters before the first wildcard of the base, or of
  // the extension, against a whole file line (the name in its first
  // nameWidth bytes), which rejects most lines at once; false only for a
  // line whose name cannot match. Every fold is a table look-up.
  bool MayMatchLine(std::string_view line, std::size_t nameWidth) const {
    if (!StartsWithFolded(line, 0, baseLiteral_)) return false;
    if (extensionLiteral_.empty()) return true;
    std::size_t dot = baseLiteral_.size();
    while (dot < nameWidth && dot < line.size() && line[dot] != '.') ++dot;
    return dot < nameWidth && StartsWithFolded(line, dot + 1, extensionLiteral_);
  }

 private:
  static const std::array<char, 256> FoldTable;
  std::string base_;
  std::string extension_;
  // The letters of each part up to its first wildcard.
  std::string baseLiteral_;
  std::string extensionLiteral_;

  static bool StartsWithFolded(std::string_view line, std::size_t at, std::string_view literal) {
    if (line.size() < at + literal.size()) return false;
    for (std::size_t i = 0; i < literal.size(); ++i)
      if (Fold(line[at + i]) != literal[i]) return false;
    return true;
  }
};

}  // namespace calvo
