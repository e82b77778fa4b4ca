/*
 * Joins the arguments into the command tail and runs the interactive session from set-up to
 * closing banner. RunInteractive draws through the platform, so ThePlatform must be set before it
 * is called. MainMenu returns only when the user quits, and the exit sequence follows.
 */
#include "shell/program.h"

#include "screen/kit.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"
#include "shell/main_menu.h"
#include "screen/title.h"
#include "text/ascii_case.h"

namespace calvo {

std::string CommandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  // Only leading blanks go: " cat" and "f " give "CAT F ".
  std::size_t start = tail.find_first_not_of(' ');
  return start == std::string::npos ? "" : UpperAscii(std::string_view(tail).substr(start));
}

bool CommandTailIsBlank(const std::string& tail) { return tail.find_first_not_of(" \t") == std::string::npos; }

void RunInteractive() {
  ResetSharedState();
  SetScrollRegion(1, ScreenRows);
  ClearScreen();
  // Set after ResetSharedState, so the session starts from these values.
  CurrentDiskNo = "00000";
  CurrentSetPart.clear();
  CurrentSetTotal.clear();
  MouseReset();
  MouseRange({.left = 1, .top = 1, .right = 79, .bottom = 25});
  DrawTitle();
  MainMenu();
  ExitSequence();
}

void ExitSequence() {
  MouseHide();
  SetScrollRegion(1, ScreenRows);  // the whole screen, whatever a screen left set
  SetColors(PcColor::Yellow, PcColor::Blue);
  ClearScreen();
  DrawTitle();
  BlankRows(10, 24, PcColor::Yellow, PcColor::Blue);
  Locate(24, 1);
  SetColors(PcColor::Grey, PcColor::Blue);
}

}  // namespace calvo
