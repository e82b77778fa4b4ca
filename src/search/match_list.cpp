/*
 * Defines the search text and match list, and registers one reset for both.
 */
#include "search/match_list.h"

#include "catalog/shared_state.h"

namespace calvo {

std::string SearchText;
std::vector<std::string> MatchList(MatchListSize + 1);

// The swap frees the old capacity, which assign() would keep.
void ResetMatchList() { std::vector<std::string>(MatchListSize + 1).swap(MatchList); }

namespace {

const ResetWithSharedState ResetsTheSearchText([] {
  SearchText.clear();
  ResetMatchList();
});

}  // namespace

}  // namespace calvo
