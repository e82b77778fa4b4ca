/*
 * Turns the words after --find into a FindQuery, or into a message saying which one was refused.
 * ParseFindArguments takes the catalogue and pattern by position, lets CommandArguments split the
 * rest, and passes each value to TakeOption, which uses the range parsers. Ranges are inclusive at
 * both ends, and dates become yyyymmdd numbers, the form in which the scan compares them. Pattern,
 * archive and note are converted to code page 437, like the stored text they are matched with.
 */
#include "find/find_query.h"

#include <vector>

#include "catalog/file_line.h"
#include "export/file_line_fields.h"
#include "text/ascii_case.h"
#include "text/command_arguments.h"
#include "text/cp437.h"

namespace calvo {

namespace {

// More digits than this are refused rather than risk an overflow.
constexpr std::size_t MostDigits = 12;

// Takes plain digits only: an empty text, a sign or a blank gives nullopt, and the range parsers
// rely on that to refuse a missing number.
std::optional<std::uint64_t> Digits(std::string_view text) {
  if (text.empty() || text.size() > MostDigits) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

// A number with an optional unit in either case, in steps of 1024: "100K" is 100 * 1024 = 102400.
// A unit alone, as in "K", leaves no digits and is refused.
std::optional<std::uint64_t> Size(std::string_view text) {
  std::uint64_t unit = 1;
  if (!text.empty()) {
    char last = UpperAscii(text.back());
    if (last == 'K' || last == 'M' || last == 'G') {
      unit = last == 'K' ? 1024 : last == 'M' ? 1024 * 1024 : std::uint64_t{1024} * 1024 * 1024;
      text.remove_suffix(1);
    }
  }
  std::optional<std::uint64_t> n = Digits(text);
  if (!n) return std::nullopt;
  return *n * unit;
}

// One date of one to three parts: its first and its last day as yyyymmdd.
std::optional<FindRange> DatePeriod(const std::vector<std::string_view>& parts) {
  if (parts.empty() || parts.size() > 3 || parts[0].size() != 4) return std::nullopt;
  std::optional<std::uint64_t> year = Digits(parts[0]);
  // Parts not given keep the widest bounds: "1993" is 19930101 to 19931231, and "1994-06" is
  // 19940601 to 19940631. The 31 does for every month because the bounds are only compared as
  // numbers, never used as calendar days.
  std::uint64_t month[2] = {1, 12}, day[2] = {1, 31};
  if (parts.size() > 1) {
    std::optional<std::uint64_t> m = parts[1].size() == 2 ? Digits(parts[1]) : std::nullopt;
    if (!m || *m < 1 || *m > 12) return std::nullopt;
    month[0] = month[1] = *m;
  }
  if (parts.size() > 2) {
    std::optional<std::uint64_t> d = parts[2].size() == 2 ? Digits(parts[2]) : std::nullopt;
    if (!d || *d < 1 || *d > 31) return std::nullopt;
    day[0] = day[1] = *d;
  }
  if (!year) return std::nullopt;
  return FindRange{*year * 10000 + month[0] * 100 + day[0], *year * 10000 + month[1] * 100 + day[1]};
}

}  // namespace

// "100K-2M" gives 102400 to 2097152, and "100K-" has no upper limit. Without a dash only the low
// end is set here, and the high end keeps FindRange's default. "-2M" is refused, since its low end
// is empty.
std::optional<FindRange> ParseSizeRange(std::string_view text) {
  std::size_t dash = text.find('-');
  std::optional<std::uint64_t> low = Size(text.substr(0, dash));
  if (dash == std::string_view::npos) return low ? std::optional<FindRange>(FindRange{*low}) : std::nullopt;
  std::string_view after = text.substr(dash + 1);
  std::optional<std::uint64_t> high = after.empty() ? std::numeric_limits<std::uint64_t>::max() : Size(after);
  if (!low || !high || *high < *low) return std::nullopt;
  return FindRange{*low, *high};
}

// A single number is a range of one disk: "7" gives 7 to 7. Unlike a size, "7-" is refused,
// because the empty high end has no digits.
std::optional<FindRange> ParseDiskRange(std::string_view text) {
  std::size_t dash = text.find('-');
  std::optional<std::uint64_t> low = Digits(text.substr(0, dash));
  std::optional<std::uint64_t> high = dash == std::string_view::npos ? low : Digits(text.substr(dash + 1));
  if (!low || !high || *high < *low) return std::nullopt;
  return FindRange{*low, *high};
}

// The parts between the dashes; a part of four characters starts a date.
std::optional<FindRange> ParseDateRange(std::string_view text) {
  std::vector<std::vector<std::string_view>> dates;
  while (true) {
    std::size_t dash = text.find('-');
    std::string_view part = text.substr(0, dash);
    // "1993-1994-06" splits into {1993} and {1994, 06}, as only the years have four characters.
    // The first part opens a date whatever its length, so that back() exists; DatePeriod then
    // refuses a wrong one.
    if (part.size() == 4 || dates.empty()) dates.emplace_back();
    dates.back().push_back(part);
    if (dash == std::string_view::npos) break;
    text.remove_prefix(dash + 1);
  }
  if (dates.size() > 2) return std::nullopt;
  // With one date, front and back are the same, and the range is its whole period.
  std::optional<FindRange> from = DatePeriod(dates.front());
  std::optional<FindRange> to = DatePeriod(dates.back());
  if (!from || !to || to->high < from->low) return std::nullopt;
  return FindRange{from->low, to->high};
}

namespace {

// One "--name VALUE" option into the query; false with message set when
// the value is not taken.
bool TakeOption(std::string_view name, std::string_view value, FindQuery& query, std::string& message) {
  auto refuse = [&](std::string_view what) {
    message = std::string(name) + " takes " + std::string(what) + ", not \"" + std::string(value) + "\"";
    return false;
  };
  if (name == "--size") {
    query.size = ParseSizeRange(value);
    return query.size ? true : refuse("MIN[-MAX] in bytes, K, M or G (e.g. 100K-2M)");
  }
  if (name == "--date") {
    query.date = ParseDateRange(value);
    return query.date ? true : refuse("FROM[-TO], each YYYY[-MM[-DD]] (e.g. 1993-1994-06)");
  }
  if (name == "--disk") {
    query.disk = ParseDiskRange(value);
    return query.disk ? true : refuse("a disk number N or a range N-M");
  }
  if (name == "--attr") {
    query.attributes = UpperAscii(value);
    // HasLetters in find_files.cpp finds a letter's column from its place in AttributeLetterOrder,
    // so a letter outside that list must be stopped here.
    bool letters = !value.empty() && query.attributes.find_first_not_of(AttributeLetterOrder) == std::string::npos;
    return letters ? true : refuse("attribute letters of ADVSHP");
  }
  if (name == "--archive") {
    if (value.empty()) return refuse("the name of an archive, or a wildcard");
    query.archive = Utf8ToCp437(value);
    return true;
  }
  if (name == "--crc" || name == "--sha1") {
    const std::size_t digits = name == "--crc" ? 8 : 40;
    std::string hex(value);
    // Lower-cased because the scan compares the hash texts exactly: "1A2B3C4D" is searched as
    // "1a2b3c4d".
    for (char& c : hex)
      if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (hex.size() != digits || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
      return refuse(std::to_string(digits) + " hex digits");
    (name == "--crc" ? query.crc32 : query.sha1) = hex;
    return true;
  }
  if (name == "--note") {
    query.note = Utf8ToCp437(value);
    // An empty note in the query means no note filter, so an empty value is refused instead of
    // silently matching everything.
    return !value.empty() ? true : refuse("a word");
  }
  // What is left is --format, whose name is not tested: a new option with a value needs its own
  // branch above, or its value would be read as a format.
  if (value == "text" || value == "csv" || value == "json") {
    query.format = value == "text" ? FindFormat::Text : value == "csv" ? FindFormat::Csv : FindFormat::Json;
    return true;
  }
  return refuse("text, csv or json");
}

}  // namespace

std::optional<FindQuery> ParseFindArguments(std::span<const std::string_view> arguments, std::string& message) {
  if (arguments.size() < 2 || arguments[0].starts_with("--") || arguments[1].empty() ||
      arguments[1].starts_with("--")) {
    message = "--find takes a catalogue name and a pattern first";
    return std::nullopt;
  }
  FindQuery query;
  query.catalogue = arguments[0];
  query.pattern = Utf8ToCp437(arguments[1]);
  static constexpr CommandOption FindOptions[] = {
      {"--size", true}, {"--date", true}, {"--disk", true}, {"--attr", true},  {"--format", true}, {"--archive", true},
      {"--crc", true},  {"--sha1", true}, {"--note", true}, {"--in-archives"}, {"--no-archives"}};
  CommandArguments words;
  if (!words.Parse(arguments.subspan(2), FindOptions)) {
    // An unknown option is reworded to match the message for a stray word below; this depends on
    // how CommandArguments begins its error text.
    message = words.error().starts_with("unknown option") ? "unknown argument \"" + std::string(words.rejected()) + "\""
                                                          : words.error();
    return std::nullopt;
  }
  if (!words.Positional().empty()) {
    message = "unknown argument \"" + std::string(words.Positional()[0]) + "\"";
    return std::nullopt;
  }
  if (words.Has("--in-archives") && words.Has("--no-archives")) {
    message = "--in-archives and --no-archives are given once, one of them";
    return std::nullopt;
  }
  if (words.Has("--in-archives")) query.members = ArchiveMembers::Only;
  if (words.Has("--no-archives")) query.members = ArchiveMembers::None;
  // Values are taken in the order of FindOptions, not as typed, so of two bad values the one
  // listed first there is reported. The two archive switches carry no value and were handled
  // above.
  for (const CommandOption& option : FindOptions)
    if (const std::optional<std::string_view> value = words.Value(option.name); value && option.takesValue)
      if (!TakeOption(option.name, *value, query, message)) return std::nullopt;
  return query;
}

}  // namespace calvo
