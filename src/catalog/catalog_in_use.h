// Telling a write refused because another program holds the catalogue
// (CatalogLock, catalog/catalog_change.h) from one that failed, so that
// the screens can say the catalogue is in use, as the manual promises.
#pragma once

#include <string_view>

#include "catalog/catalog_files.h"

namespace calvo {

// What the lock's refusal says, inside its error text.
constexpr std::string_view InUseByAnotherProgram = "in use by another program";

// The error is the lock's: another program kept the catalogue past the
// wait, and nothing was written.
bool CatalogueInUse(std::string_view error);
bool CatalogueInUse(const CatalogWrite& write);

}  // namespace calvo
