#include "fat/short_names.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>

#include "text/cp437.h"
#include "text/utf8.h"

namespace calvo {

namespace {

constexpr std::size_t BaseLength = 8;
constexpr std::size_t ExtensionLength = 3;

// One character of a host name as code page 437 holds it, upper-cased.
// 'mapped' is false for a character that code page 437 lacks and for a
// byte that is not part of valid UTF-8.
struct DosChar {
  unsigned char code;
  bool mapped;
};

// The code point of the UTF-8 character at 'at', advancing past it; -1 for
// a byte that starts no character (it alone is skipped).
long NextCodePoint(std::string_view text, std::size_t& at) {
  const Utf8Char c = DecodeUtf8(text.substr(at));
  if (c.form != Utf8Form::Character) {
    ++at;
    return -1;
  }
  at += c.length;
  return static_cast<long>(c.codePoint);
}

// Appends the characters of 'hostName' to 'chars'.
void AppendDosChars(std::string_view hostName, std::vector<DosChar>& chars) {
  for (std::size_t at = 0; at < hostName.size();) {
    const long point = NextCodePoint(hostName, at);
    if (point >= 0 && point < 0x80) {
      chars.push_back({UpperCp437(static_cast<unsigned char>(point)), true});
      continue;
    }
    const int code = point < 0 ? -1 : UnicodeToCp437(static_cast<char32_t>(point));
    if (code >= 0x80) {
      chars.push_back({UpperCp437(static_cast<unsigned char>(code)), true});
    } else {
      chars.push_back({'_', false});
    }
  }
}

// Every code page 437 character above 127 may stand in a short name.
bool IsShortNameChar(DosChar c) {
  if (!c.mapped) return false;
  if (c.code >= 0x80) return true;
  if ((c.code >= 'A' && c.code <= 'Z') || (c.code >= '0' && c.code <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c.code)) != std::string_view::npos;
}

bool IsDot(DosChar c) { return c.mapped && c.code == '.'; }

// The characters of one name, a range of the buffer that holds them all.
using DosChars = std::span<const DosChar>;

bool IsValidPart(DosChars::iterator begin, DosChars::iterator end, std::size_t maxLength) {
  if (static_cast<std::size_t>(end - begin) > maxLength) return false;
  for (auto c = begin; c != end; ++c) {
    if (!IsShortNameChar(*c)) return false;
  }
  return true;
}

bool Fits(DosChars chars) {
  if (chars.empty() || IsDot(chars.front())) return false;
  auto dot = chars.begin();
  while (dot != chars.end() && !IsDot(*dot)) ++dot;
  if (dot == chars.end()) return IsValidPart(chars.begin(), chars.end(), BaseLength);
  return dot + 1 != chars.end() && IsValidPart(chars.begin(), dot, BaseLength) &&
         IsValidPart(dot + 1, chars.end(), ExtensionLength);
}

std::string Bytes(DosChars chars) {
  std::string bytes(chars.size(), '\0');
  for (std::size_t i = 0; i < chars.size(); ++i) bytes[i] = static_cast<char>(chars[i].code);
  return bytes;
}

// The characters of a long name that can stand in an alias: blanks and
// dots are dropped, anything else that cannot stand in a short name
// becomes '_'.
std::string AliasPart(DosChars::iterator begin, DosChars::iterator end) {
  std::string result;
  for (auto c = begin; c != end; ++c) {
    if (c->mapped && (c->code == ' ' || c->code == '.')) continue;
    result += IsShortNameChar(*c) ? static_cast<char>(c->code) : '_';
  }
  return result;
}

// The short names taken so far: the names that fit 8.3 and kept theirs,
// sorted, and the aliases given.
struct UsedNames {
  std::vector<std::string_view> fitting;
  std::set<std::string> aliases;
  // For the first six characters of an alias base and its extension (all
  // that its candidates "BASE~N.EXT" take of them), the number to try
  // first: every number below it is taken already, and names are only
  // ever added, so many names alike cost no search from ~1 each time.
  std::map<std::string, unsigned> nextNumber;
  bool Contains(const std::string& name) const {
    return std::binary_search(fitting.begin(), fitting.end(), std::string_view(name)) || aliases.contains(name);
  }
};

std::string MakeAlias(DosChars chars, UsedNames& used) {
  auto begin = chars.begin();
  while (begin != chars.end() && IsDot(*begin)) ++begin;
  auto dot = chars.end();
  for (auto c = begin; c != chars.end(); ++c) {
    if (IsDot(*c)) dot = c;
  }
  std::string base = AliasPart(begin, dot);
  std::string extension = dot == chars.end() ? "" : AliasPart(dot + 1, chars.end());
  if (base.empty()) base = "_";
  if (extension.size() > ExtensionLength) extension.resize(ExtensionLength);
  const std::string suffix = extension.empty() ? "" : "." + extension;
  unsigned& number = used.nextNumber.try_emplace(base.substr(0, BaseLength - 2) + suffix, 1).first->second;
  for (;; ++number) {
    const std::string tail = "~" + std::to_string(number);
    std::string candidate = base.substr(0, BaseLength - tail.size()) + tail + suffix;
    if (!used.Contains(candidate)) return candidate;
  }
}

}  // namespace

bool FitsShortName(std::string_view name) {
  std::vector<DosChar> chars;
  AppendDosChars(name, chars);
  return Fits(chars);
}

std::vector<std::string> MakeShortNames(std::span<const std::string_view> hostNames) {
  // The characters of all names in one buffer, 'starts' where each begins.
  std::vector<DosChar> all;
  std::vector<std::size_t> starts;
  starts.reserve(hostNames.size() + 1);
  for (std::string_view name : hostNames) {
    starts.push_back(all.size());
    AppendDosChars(name, all);
  }
  starts.push_back(all.size());
  const auto charsOf = [&](std::size_t i) { return DosChars(all).subspan(starts[i], starts[i + 1] - starts[i]); };
  std::vector<std::string> shortNames(hostNames.size());
  // Names that fit 8.3 keep their own name first, so that an alias can
  // never take the name a real 8.3 file should have; of two that upper-case
  // alike, the first in 'hostNames' keeps it.
  std::vector<std::size_t> fitting;
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (!Fits(charsOf(i))) continue;
    shortNames[i] = Bytes(charsOf(i));
    fitting.push_back(i);
  }
  std::stable_sort(fitting.begin(), fitting.end(),
                   [&](std::size_t a, std::size_t b) { return shortNames[a] < shortNames[b]; });
  UsedNames used;
  used.fitting.reserve(fitting.size());
  for (std::size_t i : fitting) {
    if (!used.fitting.empty() && used.fitting.back() == shortNames[i]) {
      shortNames[i].clear();  // taken by an earlier name: gets an alias
    } else {
      used.fitting.push_back(shortNames[i]);
    }
  }
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (!shortNames[i].empty()) continue;
    shortNames[i] = MakeAlias(charsOf(i), used);
    used.aliases.insert(shortNames[i]);
  }
  return shortNames;
}

std::vector<std::string> MakeShortNames(const std::vector<std::string>& hostNames) {
  const std::vector<std::string_view> views(hostNames.begin(), hostNames.end());
  return MakeShortNames(views);
}

}  // namespace calvo
