#include "shell/menu_actions.h"

#include "acquire/add_disks.h"
#include "catalog/open_database.h"
#include "search/search_screen.h"

void MenuOpen() { OpenDatabase(); }
void MenuAdd() { AddDisksScreen(); }
void MenuSearch() { SearchScreen(); }
// The print menu is not built yet: its button shows its press and comes
// back to the menu.
void MenuPrint() {}
