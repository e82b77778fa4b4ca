// The file list viewer: a list of texts in a raised box, read a page at a
// time with Up, Down, PgUp and PgDn, left with ESC. It has no other action.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "screen/list_pager.h"

namespace calvo {

// Shows elements 1 to count of list (element 0 is never shown) in the list
// box, one a row from column left + 2, the bar on the first, in the box's
// colours (the bar the other way round), with "TO EXIT PRESS <ESC> KEY!!" on row 25. Returns on ESC;
// ENTER and every other key are ignored. The box and the bottom line stay
// on the screen for the caller to clear.
void ViewList(const ListBox& box, std::span<const std::string> list, std::int32_t count);

}  // namespace calvo
