#include "shell/menu_actions.h"

void MenuOpen() {}
void MenuAdd() {}
// The search screen and the print menu are not built yet: their buttons
// show their press and come back to the menu.
void MenuSearch() {}
void MenuPrint() {}
