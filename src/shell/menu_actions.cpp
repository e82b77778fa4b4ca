#include "shell/menu_actions.h"

#include <malloc.h>

#include "acquire/add_disks.h"
#include "forms/open_database.h"
#include "print/print_menu.h"
#include "search/search_screen.h"

namespace calvo {

namespace {

// A screen's stores are freed when it closes (a listing's collection, a
// search's blocks and hits); the pages they held go back to the system
// here, or the allocator would keep the largest job's memory for the rest
// of the program's life.
void ReturnFreedMemory() { ::malloc_trim(0); }

}  // namespace

void MenuOpen() { OpenDatabase(); }
void MenuAdd() {
  AddDisksScreen();
  ReturnFreedMemory();
}
void MenuSearch() {
  SearchScreen();
  ReturnFreedMemory();
}
void MenuPrint() {
  PrintMenu();
  ReturnFreedMemory();
}

}  // namespace calvo
