/*
 * Finds the device behind a path by matching the device number from stat with the major:minor
 * field of /proc/self/mountinfo. MountedDevicePath gathers the number and the text, and
 * FindMountSource searches the text alone, so it needs no real mounts. A failed stat, a table that
 * does not open or a search without a match gives null.
 */
#include "media/mounted_device.h"

#include <fstream>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace calvo {

namespace {

std::string Unescape(std::string_view field) {
  std::string result;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // All three digits must lie inside the field; a backslash without them is copied as it stands.
    // For \040 the sum is 0 * 64 + 4 * 8 + 0 = 32, a blank.
    if (field[i] == '\\' && i + 3 < field.size() &&
        field.substr(i + 1, 3).find_first_not_of("01234567") == std::string_view::npos) {
      result += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      result += field[i];
    }
  }
  return result;
}

std::vector<std::string> Fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

}  // namespace

std::optional<std::string> FindMountSource(std::string_view mountinfo, unsigned major, unsigned minor) {
  const std::string wanted = std::to_string(major) + ":" + std::to_string(minor);
  std::istringstream lines{std::string(mountinfo)};
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() < 3 || fields[2] != wanted) continue;
    // Optional fields end with "-", then the file-system type and source.
    for (std::size_t i = 6; i + 2 < fields.size(); ++i) {
      if (fields[i] != "-") continue;
      // Unescaped only after the split, so a blank in the source cannot cut it into two fields.
      std::string source = Unescape(fields[i + 2]);
      if (source.rfind("/dev/", 0) == 0) return source;
      // Ends this line only: a later line with the same device number may still name a /dev/
      // source.
      break;
    }
  }
  return std::nullopt;
}

std::optional<std::string> MountedDevicePath(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  std::ifstream file("/proc/self/mountinfo");
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return FindMountSource(text.str(), ::major(info.st_dev), ::minor(info.st_dev));
}

}  // namespace calvo
