// DOS 8.3 names for the entries of a host directory, the way a FAT driver
// with code page 437 shows long names to DOS. Host names are UTF-8; every
// character that code page 437 has is kept as its CP437 byte (É is 0x90).
// A name that then fits 8.3 is shown upper-cased; any other (too long, a
// character not allowed, or one code page 437 lacks, which becomes '_')
// gets an alias "BASE~N.EXT" unique in its directory.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calvo {

// Whether the host name 'name', upper-cased in code page 437, is a valid 8.3
// name by itself.
bool FitsShortName(std::string_view name);

// One short name per host name, in the same order. The result does not
// depend on the order of 'hostNames' beyond ties between aliases, which go
// in that order; callers pass the names sorted for a stable mapping.
std::vector<std::string> MakeShortNames(std::span<const std::string_view> hostNames);
std::vector<std::string> MakeShortNames(const std::vector<std::string>& hostNames);

}  // namespace calvo
