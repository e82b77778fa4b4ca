/*
 * Builds and shortens the backslash-led, upper-cased keys that stand for directory paths, folding
 * case with the same UpperAscii that the name comparison uses.
 */
#include "fat/dos_path.h"

#include "text/ascii_case.h"

namespace calvo {

bool DosNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

std::string& AppendDosPathKey(std::string& key, std::string_view name) {
  key += '\\';
  for (char c : name) key += UpperAscii(c);
  return key;
}

std::string DosPathKey(std::string_view path) {
  std::string key;
  if (path.empty()) return key;
  return AppendDosPathKey(key, path);  // the separators inside stay as they are
}

// "\A\B" gives "\A", and "\A" gives the empty key of the root.
std::string_view ParentDosPathKey(std::string_view key) {
  const std::size_t slash = key.rfind('\\');
  return slash == std::string_view::npos ? std::string_view{} : key.substr(0, slash);
}

}  // namespace calvo
