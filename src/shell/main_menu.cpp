#include "shell/main_menu.h"

#include "screen/button.h"
#include "screen/choice.h"
#include "screen/kit.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "shell/menu_actions.h"

namespace {

// Each button spans columns 22 to 58 over three rows; a held left button
// chooses it on its middle row, between the edges.
constexpr Button MenuButton(char key, int top, const char* label, const char* pressed,
                            int seconds) {
  return Button{key, {22, top, 58, top + 2}, {top + 1, 23, top + 1, 57},
                {{{top + 1, CenteredLabel, label, pressed}}}, seconds};
}

constexpr Button Buttons[] = {
    MenuButton('O', 10, "<O>PEN FILE", " <O>PEN FILE", 1),
    MenuButton('A', 13, "<A>DD TO DATABASE", "   <A>DD TO DATABASE", 2),
    MenuButton('S', 16, "<S>EARCH FOR DISK", "   <S>EARCH FOR DISK", 2),
    MenuButton('P', 19, "<P>RINT DATABASE", "  <P>RINT DATABASE", 2),
    MenuButton('Q', 22, "<Q>UIT ", " <Q>UIT ", 2),
};

void DrawMenu() {
  DrawBox(20, 9, 60, 25, BoxMode::Raised, BoxShadow::On, BoxStyle::Single);
  DrawButtons(Buttons);
}

void ClearWorkArea() { BlankRows(8, 25, 14, 1); }

}  // namespace

void MainMenu() {
  for (;;) {
    DrawMenu();
    MouseShow();
    Choice choice = WaitForChoice(Buttons);
    ShowPress(*choice.button);
    // The print menu blanks the work area itself.
    if (choice.key != 'P') ClearWorkArea();
    switch (choice.key) {
      case 'O': MenuOpen(); break;
      case 'A': MenuAdd(); break;
      case 'S': MenuSearch(); break;
      case 'P': MenuPrint(); break;
      case 'Q': return;
    }
  }
}
