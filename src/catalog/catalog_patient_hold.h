// Holding a catalogue for a writer that would rather wait than give up:
// the batch add, whose saves come one after another while another long
// batch may be saving into the same catalogue.
#pragma once

#include <memory>
#include <string_view>

#include "catalog/catalog_change.h"

namespace calvo {

// Holds catalogue 'base' (CatalogHold), waiting for it in rounds of
// roundMs: after a round in which another program kept it but visibly
// went on changing it (the length or time of change of either file moved),
// the wait goes on for another round; after a round in which nothing
// changed the holder is taken to be stuck and the hold fails as a
// CatalogHold's does ("in use by another program"). Every save of another
// program changes a file, so a wait outlasts any batch that makes progress.
std::unique_ptr<CatalogHold> HoldCatalogPatiently(std::string_view base, int roundMs = CatalogLockWaitMs);

}  // namespace calvo
