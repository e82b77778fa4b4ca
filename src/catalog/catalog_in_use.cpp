/*
 * Searches a write's error text for the lock's refusal phrase.
 */
#include "catalog/catalog_in_use.h"

namespace calvo {

bool CatalogueInUse(std::string_view error) { return error.find(InUseByAnotherProgram) != std::string_view::npos; }

// Error text on a successful write doesn't count.
bool CatalogueInUse(const CatalogWrite& write) { return !write.ok && CatalogueInUse(write.error); }

}  // namespace calvo
