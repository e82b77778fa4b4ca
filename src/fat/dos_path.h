// DOS directory paths as the drive layer receives them: components
// separated by '\', no drive, no leading or trailing '\'.
#pragma once

#include <string>
#include <string_view>

namespace calvo {

// DOS compares names without regard to case; only ASCII letters fold,
// bytes above 127 compare as they are.
bool DosNamesEqual(std::string_view a, std::string_view b);

// The key under which a walk finds a directory by its path: '\' before
// each component and ASCII letters upper-cased, so that keys are equal when
// DosNamesEqual holds for every component. The root's key is empty; no
// other path's is, an empty component included ("A\\" is "\A\").
std::string DosPathKey(std::string_view path);
// Appends the key of a child named 'name' to its parent's key in 'key'.
std::string& AppendDosPathKey(std::string& key, std::string_view name);
// The key of the parent; the root's for a component of the root.
std::string_view ParentDosPathKey(std::string_view key);

}  // namespace calvo
