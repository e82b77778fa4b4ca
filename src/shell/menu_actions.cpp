#include "shell/menu_actions.h"

#include "acquire/add_disks.h"
#include "catalog/open_database.h"

void MenuOpen() { OpenDatabase(); }
void MenuAdd() { AddDisksScreen(); }
// The search screen and the print menu are not built yet: their buttons
// show their press and come back to the menu.
void MenuSearch() {}
void MenuPrint() {}
