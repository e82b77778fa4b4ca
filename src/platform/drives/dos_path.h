// DOS directory paths as the drive layer receives them: components
// separated by '\', no drive, no leading or trailing '\'.
#pragma once

#include <string_view>
#include <vector>

// Empty path: no components (the root). "A\\B" gives "A", "B"; an empty
// component ("A\\\\B", "A\\") stays empty and so matches nothing.
std::vector<std::string_view> SplitDosPath(std::string_view path);

// DOS compares names without regard to case; only ASCII letters fold,
// bytes above 127 compare as they are.
bool DosNamesEqual(std::string_view a, std::string_view b);
