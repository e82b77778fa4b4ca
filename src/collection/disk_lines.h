// Small pieces the collection commands share.
#pragma once

#include <string>

#include "catalog/catalog_sums.h"

namespace calvo {

// "box 3, shelf B, position 12, good, label: ..., ...": the notes given, in
// UTF-8.
std::string NoteText(const DiskNote& note);

}  // namespace calvo
