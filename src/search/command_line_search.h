// A search from the shell: one catalogue, one word, the matches and the end
// of the program. Two forms of the same search: on the screen model, paged,
// for a terminal; and as plain text lines for a pipe or a file.
// Both answer with the exit status: 0 something was listed, 1 nothing
// was, 2 an error (a malformed command tail, a file that cannot be made,
// opened or read).
#pragma once

#include <cstdio>
#include <string>

namespace calvo {

constexpr int SearchListedSomething = 0;
constexpr int SearchListedNothing = 1;
constexpr int SearchFailed = 2;

// The screen form on ThePlatform, from a screen in its power-on state:
// banner, header, two lines per disk or one per file line, paging on
// row 25, and at the end the banner left on a blue screen. tail: the
// command tail as read (leading blanks skipped, letters upper-cased).
int CommandLineSearch(const std::string& tail);

// The plain form: the lines the screen would show, trailing blanks trimmed,
// CP437 as UTF-8, one a line, to out; the error bar's text (and why) to err.
int PlainCommandLineSearch(const std::string& tail, int outFd, std::FILE* err);

}  // namespace calvo
