#include "shell/menu_actions.h"

#include "acquire/add_disks.h"
#include "catalog/screens/open_database.h"
#include "print/print_menu.h"
#include "search/search_screen.h"

void MenuOpen() { OpenDatabase(); }
void MenuAdd() { AddDisksScreen(); }
void MenuSearch() { SearchScreen(); }
void MenuPrint() { PrintMenu(); }
