#pragma once

namespace calvo {

// What the main menu's buttons run. The work area has been cleared (except
// for Print) and each returns to the menu, which redraws itself.
void MenuOpen();
void MenuAdd();
void MenuSearch();
void MenuPrint();

}  // namespace calvo
