// The box the search screens show when a catalogue file fails them: the
// program's error box, wide enough for a file name and what was lost.
#pragma once

#include <string_view>

namespace calvo {

// An error box over rows top to top + 2, columns 5 to 75, with the bell and
// three seconds that a key ends early; its rows are blanked afterwards.
void CatalogAlert(int top, std::string_view text);

}  // namespace calvo
