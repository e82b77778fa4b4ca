// calvodir --find CAT PATTERN [filters] [--format text|csv|json]: the file
// lines of catalogue CAT whose names match a DOS wildcard and that pass the
// filters (find/find_query.h), each with its disk, written to standard
// output (find/find_output.h). Nothing is created or changed.
#pragma once

#include <span>
#include <string_view>

namespace calvo {

// Exit status, as the search from the shell gives it: 0 something was
// found, 1 nothing, 2 an error (a message on standard error).
int RunFindCommand(std::span<const std::string_view> arguments);

}  // namespace calvo
