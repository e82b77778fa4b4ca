// What --find is asked for: the catalogue, the wildcard and the filters,
// parsed from the arguments after the option.
//
//   CAT PATTERN [--size MIN[-MAX]] [--date FROM[-TO]] [--attr LETTERS]
//               [--disk N[-M]] [--in-archives|--no-archives]
//               [--archive ARCHIVE] [--crc HEX] [--sha1 HEX] [--note WORD]
//               [--format text|csv|json]
//
// --crc and --sha1 take the file's CRC-32 (8 hex digits) or SHA-1 (40) as
// the catalogue's sidecar holds it; --note WORD takes the files of disks
// whose collector's notes hold the word (any case).
// Sizes are bytes, or with a K (1024), M (1024 * 1024) or G (1024^3) after the number;
// MIN alone or MIN- means at least MIN. Dates are YYYY, YYYY-MM or YYYY-MM-DD; a
// date alone is that whole year, month or day, FROM-TO runs from the start
// of FROM to the end of TO (1993-1994-06 is January 1993 to June 1994).
// LETTERS are attribute letters of ADVSHP, each one required. N[-M] is one
// disk number or a range. Ranges are inclusive. ARCHIVE is a DOS wildcard
// like PATTERN: only the files inside the archives whose names it matches.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace calvo {

// An inclusive range of whole numbers.
struct FindRange {
  std::uint64_t low = 0;
  std::uint64_t high = std::numeric_limits<std::uint64_t>::max();
  bool Holds(std::uint64_t n) const { return n >= low && n <= high; }
};

enum class ArchiveMembers { Both, Only, None };
enum class FindFormat { Text, Csv, Json };

struct FindQuery {
  std::string catalogue;  // as given
  std::string pattern;    // code page 437
  std::optional<FindRange> size;
  std::optional<FindRange> date;  // as yyyymmdd
  std::optional<FindRange> disk;
  std::string attributes;  // letters of ADVSHP, upper case
  ArchiveMembers members = ArchiveMembers::Both;
  std::optional<std::string> archive;  // code page 437
  FindFormat format = FindFormat::Text;
  std::string crc32, sha1;  // lower-case hex; empty: any
  std::string note;         // code page 437; empty: any
  bool NeedsSums() const { return !crc32.empty() || !sha1.empty() || !note.empty(); }
};

// The query, or nothing with message saying what is wrong.
std::optional<FindQuery> ParseFindArguments(std::span<const std::string_view> arguments, std::string& message);

// The pieces, for the parser and its tests; each gives nothing for a text
// it does not take.
std::optional<FindRange> ParseSizeRange(std::string_view text);
std::optional<FindRange> ParseDateRange(std::string_view text);
std::optional<FindRange> ParseDiskRange(std::string_view text);

}  // namespace calvo
