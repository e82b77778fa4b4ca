#pragma once

#include <string>

namespace calvo {

// The command tail as the program sees it: the arguments joined by blanks,
// leading blanks skipped, letters a to z in upper case.
std::string CommandTail(int argc, const char* const* argv);
bool CommandTailIsBlank(const std::string& tail);

// The interactive program on ThePlatform: screen set-up, title banner, main
// menu, and the exit sequence that leaves the banner on a blue screen.
void RunInteractive();
void ExitSequence();

}  // namespace calvo
