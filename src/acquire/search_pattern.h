// Directory search patterns as the screens pass them: a drive letter, ":",
// an optional directory path and a name with wildcards ("A:*.*",
// "A:\GAMES\DOOM\*.*").
#pragma once

#include <string>
#include <string_view>

namespace calvo {

struct SearchPattern {
  char drive = 0;       // upper case
  std::string dirPath;  // components separated by '\', no leading or
                        // trailing '\'; empty for the root
  std::string name;     // the last component, wildcards and all
};

// False when the pattern does not start with a drive letter and ":".
// The floppy's current directory is always its root, so "A:GAMES\*.*" and
// "A:\GAMES\*.*" name the same directory. A pattern of any length is taken:
// DOS keeps it in a 50-byte buffer, but cutting a deep path there would
// list some other directory, so the whole path is used instead.
bool ParseSearchPattern(std::string_view text, SearchPattern& pattern);

// Whether a directory entry's name matches a DOS name pattern the way DOS
// matches them: base and extension compared separately, "?" matching any
// character or none at the end, "*" the rest of its part; letters without
// regard to case. "*.*" matches every entry, "." and ".." included.
bool MatchesNamePattern(std::string_view name, std::string_view pattern);

}  // namespace calvo
