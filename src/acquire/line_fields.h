// The fields of a file line that the directory walks look at.
#pragma once

#include <string>
#include <string_view>

namespace calvo {

// The entry's name: columns 1 to 12 without trailing blanks.
inline std::string LineName(std::string_view line) {
  std::string name(line.substr(0, 12));
  std::size_t last = name.find_last_not_of(' ');
  name.resize(last == std::string::npos ? 0 : last + 1);
  return name;
}

// A directory line has "D" at or after column 40, which only the attribute
// letters (column 62) can give.
inline bool IsDirectoryLine(std::string_view line) {
  return line.size() >= 40 && line.find('D', 39) != std::string_view::npos;
}

// The "." and ".." entries of a sub-directory.
inline bool IsDotLine(std::string_view line) { return line.starts_with(". ") || line.starts_with(".."); }

}  // namespace calvo
