/*
 * Splits the letter passes into consecutive groups by size, and keeps the budget that shared-state
 * resets restore.
 */
#include "print/letter_passes.h"

#include "catalog/shared_state.h"

namespace calvo {

std::vector<PassGroup> GroupLetterPasses(const std::array<std::int64_t, LetterPassCount>& bytes, std::int64_t budget) {
  std::vector<PassGroup> groups;
  std::int64_t held = 0;
  for (int p = 0; p < LetterPassCount; ++p) {
    std::int64_t size = bytes[static_cast<std::size_t>(p)];
    // The held > 0 test lets empty passes join a large one: with budget 100, sizes 0, 150, 10 give
    // groups 0..1 and 2..2.
    if (groups.empty() || (held > 0 && held + size > budget)) {
      groups.push_back({p, p});
      held = size;
    } else {
      groups.back().last = p;
      held += size;
    }
  }
  return groups;
}

namespace {

std::int64_t TheLetterPassBudget = LetterPassBudget;
const ResetWithSharedState ResetsTheBudget([] { TheLetterPassBudget = LetterPassBudget; });

}  // namespace

std::int64_t LetterPassBudgetInUse() { return TheLetterPassBudget; }

void SetLetterPassBudget(std::int64_t bytes) { TheLetterPassBudget = bytes; }

}  // namespace calvo
