// State one listing run keeps: the page it is on, where on the page, and
// the collection of texts it sorts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "print/listing_progress.h"
#include "print/page_format.h"
#include "print/printer_lines.h"

namespace calvo {

struct PageState {
  int page = 1;
  int line = 1;
  bool headerNeeded = true;
};

// After a page's header the line counter stands here.
constexpr int FirstLineAfterHeader = 6;

// Starts the page when it is due: its header with these column titles,
// the counter at FirstLineAfterHeader.
inline void StartPageIfDue(PrinterLines& out, std::string_view databaseName, PageState& state, ColumnTitles titles) {
  if (!state.headerNeeded) return;
  PrintPageHeader(out, databaseName, state.page, titles);
  state.line = FirstLineAfterHeader;
  state.headerNeeded = false;
}

// A listing ends with the same closing "=" line and form feed as a page.
// Starts a new page: the end of the current one, the counters moved on.
inline void EndPage(PrinterLines& out, PageState& state) {
  PrintPageEnd(out);
  ++state.page;
  state.line = 1;
  state.headerNeeded = true;
}

// How a listing was made, which decides how it ends.
enum class ListingEnd {
  InOneGo,
  // The progress box first shows the stages of the pass after the last
  // one, which finds nothing, and goes with the whole work area.
  AfterLetterPasses,
};
// Ends a listing: the closing "=" line and form feed of its last page,
// every byte sent, and the progress box closed.
void EndListing(PrinterLines& out, ListingProgress& progress, ListingEnd how);

// A listing collects its texts apart from TextArray: a catalogue can hold
// more file lines than TextArray's fixed TextArrayLimit, and a listing
// prints every one of them. Indices run from 1, as in TextArray.
// Element `index` set to `text`; the collection grows to hold it.
void StoreCollected(std::int32_t index, std::string_view text);
// Appends to element `index`, already set by StoreCollected.
void AppendCollected(std::int32_t index, std::string_view text);
// Element `index`, set by StoreCollected.
const std::string& CollectedText(std::int32_t index);
// Sorts elements low..high (both inclusive) as SortTexts sorts TextArray.
void SortCollected(std::int32_t low, std::int32_t high);
// Texts the collection holds memory for (0 once a listing is over).
std::size_t CollectedCapacity();

// Gives the collection's memory back when the listing is over, however it
// ends.
class CollectionGuard {
 public:
  CollectionGuard() = default;
  ~CollectionGuard();
  CollectionGuard(const CollectionGuard&) = delete;
  CollectionGuard& operator=(const CollectionGuard&) = delete;
};

}  // namespace calvo
