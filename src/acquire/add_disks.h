// The add-disks panel behind the main menu's Add: GET INFO on drive A: or
// B: (which picks the current drive), SCAN FILES, ADD TO FILE and back to
// the main menu.
#pragma once

namespace calvo {

void AddDisksScreen();

}  // namespace calvo
