/*
 * Works in two passes over the host names that share one set of taken names. The first pass gives
 * names that already fit their upper-cased form, and the second builds aliases for the rest,
 * checking each candidate against everything handed out so far. Between the passes, an empty
 * result string marks a name that is still to be served.
 */
#include "platform/drives/short_names.h"

#include <set>

#include "platform/drives/ascii_case.h"

namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;

bool IsShortNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) !=
         std::string_view::npos;
}

bool IsValidPart(std::string_view part, std::size_t maxLength) {
  if (part.size() > maxLength) return false;
  for (char c : part) {
    if (!IsShortNameChar(static_cast<unsigned char>(UpperAscii(c)))) return false;
  }
  return true;
}

// The characters of a long name that can stand in an alias. A UTF-8
// sequence becomes one '_'; blanks and dots are dropped.
std::string AliasPart(std::string_view part) {
  std::string result;
  for (char raw : part) {
    const auto c = static_cast<unsigned char>(UpperAscii(raw));
    if (c == ' ' || c == '.' || (c >= 0x80 && c < 0xC0)) continue;
    result += IsShortNameChar(c) ? static_cast<char>(c) : '_';
  }
  return result;
}

// Leading dots go first, so that ".bashrc" becomes "BASHRC~1" and is not taken for a bare
// extension.
std::string MakeAlias(std::string_view hostName, const std::set<std::string>& used) {
  while (!hostName.empty() && hostName.front() == '.') hostName.remove_prefix(1);
  // The last dot splits the name, and earlier ones vanish in AliasPart: "archive.tar.gz" becomes
  // "ARCHIV~1.GZ".
  const std::size_t dot = hostName.rfind('.');
  std::string base = AliasPart(hostName.substr(0, dot));
  std::string extension =
      dot == std::string_view::npos ? "" : AliasPart(hostName.substr(dot + 1));
  // A name of dots or blanks alone leaves nothing to shorten, so "..." ends as "_~1".
  if (base.empty()) base = "_";
  if (extension.size() > kExtensionLength) extension.resize(kExtensionLength);
  const std::string suffix = extension.empty() ? "" : "." + extension;
  for (unsigned number = 1;; ++number) {
    const std::string tail = "~" + std::to_string(number);
    // The base gives way as the number grows: "~9" leaves it six characters, "~10" only five.
    std::string candidate = base.substr(0, kBaseLength - tail.size()) + tail + suffix;
    if (used.count(candidate) == 0) return candidate;
  }
}

}  // namespace

bool FitsShortName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  // Splitting at the first dot puts a second one in the extension, where IsValidPart refuses it,
  // so "a.b.c" does not fit.
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return IsValidPart(name, kBaseLength);
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension = name.substr(dot + 1);
  return !base.empty() && !extension.empty() && IsValidPart(base, kBaseLength) &&
         IsValidPart(extension, kExtensionLength);
}

std::vector<std::string> MakeShortNames(const std::vector<std::string>& hostNames) {
  std::vector<std::string> shortNames(hostNames.size());
  std::set<std::string> used;
  // Names that fit 8.3 keep their own name first, so that an alias can
  // never take the name a real 8.3 file should have.
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (!FitsShortName(hostNames[i])) continue;
    std::string upper = UpperAscii(hostNames[i]);
    // Names that differ only in case collide here: the first keeps its name, and a later "readme"
    // beside "README" stays empty and gets "README~1".
    if (used.insert(upper).second) shortNames[i] = std::move(upper);
  }
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (!shortNames[i].empty()) continue;
    shortNames[i] = MakeAlias(hostNames[i], used);
    used.insert(shortNames[i]);
  }
  return shortNames;
}
