/*
 * Opens the file just for its record total and throws if opening fails.
 */
#include "print/record_source.h"

namespace calvo {

std::int32_t CountRecords(std::string_view base, CatalogFile file) {
  RecordScanner scanner(base, file);
  if (!scanner.IsOpen()) throw ListingReadFault(scanner.error());
  return scanner.RecordTotal();
}

}  // namespace calvo
