#include "shell/main_menu.h"

#include <iterator>

#include "screen/button.h"
#include "screen/choice.h"
#include "screen/kit.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "shell/menu_actions.h"

namespace calvo {

namespace {

// Each button spans columns 22 to 58 over three rows; a held left button
// chooses it on its middle row, between the edges.
constexpr Button MenuButton(char key, int top, const char* label, const char* pressed, int seconds) {
  return Button{.key = key,
                .box = {22, top, 58, top + 2},
                .zone = {23, top + 1, 57, top + 1},
                .labels = {{{.at = {top + 1, CenteredLabel}, .text = label, .pressedText = pressed}}},
                .pressSeconds = seconds};
}

constexpr Button Buttons[] = {
    MenuButton('O', 10, "<O>PEN FILE", " <O>PEN FILE", 1),
    MenuButton('A', 13, "<A>DD TO DATABASE", "   <A>DD TO DATABASE", 2),
    MenuButton('S', 16, "<S>EARCH FOR DISK", "   <S>EARCH FOR DISK", 2),
    MenuButton('P', 19, "<P>RINT DATABASE", "  <P>RINT DATABASE", 2),
    MenuButton('Q', 22, "<Q>UIT ", " <Q>UIT ", 2),
};

// What each choice starts (nothing: the program ends), and whether the work
// area is blanked first: the print menu blanks it itself.
struct MenuAction {
  char key;
  void (*run)();
  bool clearsWorkArea;
};

constexpr MenuAction Actions[] = {
    {'O', MenuOpen, true}, {'A', MenuAdd, true}, {'S', MenuSearch, true}, {'P', MenuPrint, false}, {'Q', nullptr, true},
};

const MenuAction& ActionOf(char key) {
  for (const MenuAction& action : Actions)
    if (action.key == key) return action;
  return Actions[std::size(Actions) - 1];
}

void DrawMenu() {
  DrawBox({20, 9, 60, 25}, BoxMode::Raised, BoxShadow::On, BoxStyle::Single);
  DrawButtons(Buttons);
}

void ClearWorkArea() { BlankRows(8, 25, PcColor::Yellow, PcColor::Blue); }

}  // namespace

void MainMenu() {
  for (;;) {
    DrawMenu();
    MouseShow();
    Choice choice = WaitForChoice(Buttons);
    ShowPress(*choice.button);
    const MenuAction& action = ActionOf(choice.key);
    if (action.clearsWorkArea) ClearWorkArea();
    if (action.run == nullptr) return;
    action.run();
  }
}

}  // namespace calvo
