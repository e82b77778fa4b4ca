/*
 * Holds the one collection of texts that listings fill, sort and print, and ends a listing. Texts
 * are stored first, then appended to, sorted and read by index. The collection is shared by the
 * whole process, so two listings cannot use it at once.
 */
#include "print/listing_state.h"

#include <algorithm>
#include <span>
#include <vector>

#include "catalog/shared_state.h"
#include "catalog/sort_texts.h"

namespace calvo {

namespace {

// Element 0 is never used.
std::vector<std::string>& Collection() {
  static std::vector<std::string> texts;
  return texts;
}

// Swapping with an empty vector releases the memory; clear() would keep the capacity.
const ResetWithSharedState ResetsTheCollection([] { std::vector<std::string>().swap(Collection()); });

}  // namespace

void StoreCollected(std::int32_t index, std::string_view text) {
  // An index below 1 lands in element 1, keeping element 0 unused.
  auto at = static_cast<std::size_t>(std::max<std::int32_t>(index, 1));
  std::vector<std::string>& texts = Collection();
  if (at >= texts.size()) texts.resize(at + 1);
  texts[at].assign(text);
}

void AppendCollected(std::int32_t index, std::string_view text) {
  // at() throws for an index beyond the collection instead of growing it.
  Collection().at(static_cast<std::size_t>(index)).append(text);
}

const std::string& CollectedText(std::int32_t index) { return Collection().at(static_cast<std::size_t>(index)); }

void SortCollected(std::int32_t low, std::int32_t high) {
  std::vector<std::string>& texts = Collection();
  const std::int64_t first = std::max<std::int64_t>(low, 1);
  const std::int64_t last = std::min<std::int64_t>(high, static_cast<std::int64_t>(texts.size()) - 1);
  // Also covers an empty collection, where last is -1.
  if (first >= last) return;
  SortTextRun(std::span<std::string>(texts).subspan(static_cast<std::size_t>(first),
                                                    static_cast<std::size_t>(last - first + 1)));
}

std::size_t CollectedCapacity() { return Collection().capacity(); }

CollectionGuard::~CollectionGuard() { std::vector<std::string>().swap(Collection()); }

void EndListing(PrinterLines& out, ListingProgress& progress, ListingEnd how) {
  const bool afterLetterPasses = how == ListingEnd::AfterLetterPasses;
  if (afterLetterPasses) {
    progress.Stage("    SORTING FILES!    ");
    progress.Stage("   PRINTING FILES!   ");
  }
  PrintPageEnd(out);
  // Flushed before the box closes, so an exception here leaves Close uncalled.
  out.Flush();
  progress.Close(afterLetterPasses);
}

}  // namespace calvo
