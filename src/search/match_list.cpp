#include "search/match_list.h"

std::string SearchText;
std::vector<std::string> MatchList(MatchListSize + 1);

void ResetMatchList() { std::vector<std::string>(MatchListSize + 1).swap(MatchList); }
