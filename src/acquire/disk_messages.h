// The boxes the disk routines put up over rows 20 to 22.
#pragma once

#include <string_view>

namespace calvo {

// An error box from column 20 to 60: yellow on red with a shadow, the text
// in bright white on red, the bell, a pause that a key ends early. The box
// stays on the screen: the callers draw their own screen over it.
void DiskErrorBox(std::string_view text, int seconds);

// A notice in the same box, no bell, no wait; colours left black on grey.
void DiskNotice(std::string_view text);

}  // namespace calvo
