// Checks the fuzz targets share: independent readings of what the program
// writes (UTF-8, CSV, the duplicate groups), so that a fault in the
// program's own encoder is not repeated by the check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calvo {

// A broken invariant stops the process where the fuzzer sees it.
inline void Require(bool holds) {
  if (!holds) __builtin_trap();
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF,
// no sequence cut short.
bool IsWellFormedUtf8(std::string_view text);

// Text lines for a terminal or a file: each ends in '\n', is UTF-8 and
// holds no other control character. Returns the number of lines.
std::size_t CheckTextLines(std::string_view text);

// RFC 4180 rows ending in CR LF, each field as it reads after unquoting;
// traps on a stray quote, a bare CR or LF outside quotes, an unclosed
// quote or a last row without its line end.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text);

// The duplicate finder's output: groups of a line ending "on N disks"
// (N at least 2), N lines of a disk number from `disks` (in rising order)
// and its name, and a blank line.
void CheckDuplicateGroups(std::string_view text, const std::vector<std::int32_t>& disks);

}  // namespace calvo
