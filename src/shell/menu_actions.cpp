#include "shell/menu_actions.h"

#include "acquire/add_disks.h"
#include "catalog/open_database.h"
#include "print/print_menu.h"

void MenuOpen() { OpenDatabase(); }
void MenuAdd() { AddDisksScreen(); }
// The search screen is not built yet: its button shows its press and
// comes back to the menu.
void MenuSearch() {}
void MenuPrint() { PrintMenu(); }
