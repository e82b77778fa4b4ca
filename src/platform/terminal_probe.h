// Whether the program can draw its screen at all, asked before the terminal
// is taken over: a search from the shell prints plain lines instead when it
// cannot.
#pragma once

namespace calvo {

// True when standard input and output are both a terminal, and the one on
// standard output has at least 80 columns and 25 rows.
bool TerminalShowsWholeScreen();

}  // namespace calvo
