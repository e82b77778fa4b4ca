// What the main menu's Print runs: labels or listings, then the print menu
// of four listings and a way back.
#pragma once

namespace calvo {

void PrintMenu();

}  // namespace calvo
