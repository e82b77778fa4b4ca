/*
 * Turns a top row into a three-row box for MessageBox.
 */
#include "search/catalog_alert.h"

#include "screen/kit.h"

namespace calvo {

void CatalogAlert(int top, std::string_view text) { MessageBox({5, top, 75, top + 2}, text, 3); }

}  // namespace calvo
