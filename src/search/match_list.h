// What the search screen and the record browser share: the search text and
// the list of lines the viewer shows.
#pragma once

#include <string>
#include <vector>

namespace calvo {

// How many lines a file search lists at most, plus one (the match limit);
// the list of one disk's files may be longer.
constexpr int MatchListSize = 1000;

// The text typed at "SEARCH FOR ?", as the field editor gave it.
extern std::string SearchText;

// Lines 1 to count of a file search or of one disk's files; element 0 is
// never used.
extern std::vector<std::string> MatchList;

// MatchList as the search prompt starts it: MatchListSize empty lines, and
// no memory kept from a longer list of files.
void ResetMatchList();

}  // namespace calvo
