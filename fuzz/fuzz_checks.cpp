/*
 * Reads text back by hand and traps through Require at the first thing out of place, so a caller
 * that gets a result knows the text had the expected form. IsWellFormedUtf8 differs: it returns
 * false and leaves the decision to its caller. CheckTextLines and CheckDuplicateGroups both cut
 * lines with SplitLines, which insists on a final newline. ParseCsv and CsvField pass one position
 * back and forth, each leaving it where the other goes on.
 */
#include "fuzz_checks.h"

#include <algorithm>
#include <charconv>

namespace calvo {

namespace {

// Length of the UTF-8 sequence at text[at], or 0 when it is malformed.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // A lead of 0x80 to 0xBF is a continuation byte and gets length 0. 0xC0 and 0xC1 pass here and
  // fall to the Lowest test.
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > text.size()) return 0;
  // The shift leaves the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  std::uint32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3F);
  }
  // Smallest code point that needs each length, indexed by length. C0 AF decodes to 0x2F, below
  // 0x80, and is refused as overlong.
  static constexpr std::uint32_t Lowest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < Lowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// The views point into text, which must outlive them. The final newline required here means the
// find below cannot fail.
std::vector<std::string_view> SplitLines(std::string_view text) {
  Require(text.empty() || text.back() == '\n');
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The field at text[at]; at is left after it (on the comma or the CR).
std::string CsvField(std::string_view text, std::size_t& at) {
  std::string field;
  if (at < text.size() && text[at] == '"') {
    // Commas and line ends inside quotes are plain content, and a doubled quote yields one. Only a
    // lone quote ends the field.
    for (++at;; ++at) {
      Require(at < text.size());
      if (text[at] != '"') {
        field += text[at];
      } else if (at + 1 < text.size() && text[at + 1] == '"') {
        field += '"';
        ++at;
      } else {
        ++at;
        return field;
      }
    }
  }
  for (; at < text.size() && text[at] != ',' && text[at] != '\r'; ++at) {
    Require(text[at] != '"' && text[at] != '\n');
    field += text[at];
  }
  return field;
}

std::int32_t DiskNumberAt(std::string_view line) {
  // "  00012  NAME"
  Require(line.size() >= 7 && line.substr(0, 2) == "  ");
  std::int32_t number = 0;
  const auto [end, error] = std::from_chars(line.data() + 2, line.data() + 7, number);
  Require(error == std::errc() && end == line.data() + 7);
  Require(line.size() == 7 || line.substr(7, 2) == "  ");
  return number;
}

}  // namespace

bool IsWellFormedUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::size_t CheckTextLines(std::string_view text) {
  Require(IsWellFormedUtf8(text));
  const std::vector<std::string_view> lines = SplitLines(text);
  for (std::string_view line : lines) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would fail
    // the comparison.
    for (char c : line) Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  }
  return lines.size();
}

std::vector<std::vector<std::string>> ParseCsv(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t at = 0; at < text.size();) {
    std::vector<std::string> row;
    for (;;) {
      row.push_back(CsvField(text, at));
      // Text that stops right after a field has no line end for its last row.
      Require(at < text.size());
      if (text[at] == ',') {
        ++at;
        continue;
      }
      Require(text.substr(at, 2) == "\r\n");
      at += 2;
      break;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void CheckDuplicateGroups(std::string_view text, const std::vector<std::int32_t>& disks) {
  const std::vector<std::string_view> lines = SplitLines(text);
  CheckTextLines(text);
  for (std::size_t at = 0; at < lines.size();) {
    const std::string_view head = lines[at++];
    // The last "  on " is taken, since a name may hold one too.
    const std::size_t on = head.rfind("  on ");
    Require(on != std::string_view::npos && head.ends_with(" disks"));
    std::size_t count = 0;
    // 5 and 6 are the lengths of "  on " and " disks": "X  on 2 disks" has 13 characters and on is
    // 1, which leaves one digit. In "  on disks" the two overlap and the count wraps round, but
    // "disks" then fails to parse.
    const std::string_view digits = head.substr(on + 5, head.size() - on - 5 - 6);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    Require(error == std::errc() && end == digits.data() + digits.size() && count >= 2);
    // Starting from 0 demands numbers of at least 1, and the strict rise rules out a disk listed
    // twice. The binary search needs disks in ascending order.
    std::int32_t previous = 0;
    for (std::size_t i = 0; i < count; ++i) {
      Require(at < lines.size());
      const std::int32_t number = DiskNumberAt(lines[at++]);
      Require(number > previous && std::binary_search(disks.begin(), disks.end(), number));
      previous = number;
    }
    Require(at < lines.size() && lines[at++].empty());
  }
}

}  // namespace calvo
