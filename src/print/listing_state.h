// State one listing run keeps: the page it is on, where on the page, and
// the collection of texts it sorts in TextArray.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "print/page_format.h"
#include "print/printer_lines.h"

struct PageState {
  int page = 1;
  int line = 1;
  bool headerNeeded = true;
};

// A listing ends with the same closing "=" line and form feed as a page.
// Starts a new page: the end of the current one, the counters moved on.
inline void EndPage(PrinterLines& out, PageState& state) {
  PrintPageEnd(out);
  ++state.page;
  state.line = 1;
  state.headerNeeded = true;
}

// Element `index` (from 1) of TextArray set to `text`. A collection larger
// than the array grows the array instead of writing past its end; the
// guard below puts it back to its usual size when the listing is over.
void StoreCollected(std::int32_t index, std::string_view text);
// Appends to element `index`, already set by StoreCollected.
void AppendCollected(std::int32_t index, std::string_view text);

class CollectionGuard {
 public:
  CollectionGuard() = default;
  ~CollectionGuard();
  CollectionGuard(const CollectionGuard&) = delete;
  CollectionGuard& operator=(const CollectionGuard&) = delete;
};
