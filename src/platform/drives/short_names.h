// DOS 8.3 names for the entries of a host directory, the way a FAT driver
// shows long names to DOS: a name that already fits 8.3 is shown
// upper-cased; any other gets an alias "BASE~N.EXT" unique in its directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether 'name', upper-cased, is a valid 8.3 name by itself.
bool FitsShortName(std::string_view name);

// One short name per host name, in the same order. The result does not
// depend on the order of 'hostNames' beyond ties between aliases, which go
// in that order; callers pass the names sorted for a stable mapping.
std::vector<std::string> MakeShortNames(const std::vector<std::string>& hostNames);
