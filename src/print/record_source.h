// How the listings read the catalogue: whole records in record order, in
// large reads, each with its record number. A file that cannot be opened
// or read throws ListingReadFault, which the listing's trap catches like a
// printer fault.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "catalog/catalog_names.h"
#include "catalog/record_scanner.h"

namespace calvo {

struct ListingReadFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Record count of the file (rounded as the catalogue counts records).
std::int32_t CountRecords(std::string_view base, CatalogFile file);

// visit(recordNumber, record) for every record from the first to the last.
template <typename Visit>
void EachRecord(std::string_view base, CatalogFile file, Visit&& visit) {
  ScanResult result = ScanRecords(base, file, [&](std::int32_t number, std::string_view record) {
    visit(number, record);
    return true;
  });
  if (!result.ok()) throw ListingReadFault(result.error);
}

// An open file that runs of records are read from by number.
class RecordRuns {
 public:
  RecordRuns(std::string_view base, CatalogFile file) : scanner_(base, file) {
    if (!scanner_.IsOpen()) throw ListingReadFault(scanner_.error());
  }
  std::int32_t RecordTotal() const { return scanner_.RecordTotal(); }

  // visit(recordNumber, record) for records first..last that the file holds.
  template <typename Visit>
  void Each(std::int64_t first, std::int64_t last, Visit&& visit) {
    if (!scanner_.ReadRange(first, last, visit)) throw ListingReadFault(scanner_.error());
  }

 private:
  RecordScanner scanner_;
};

}  // namespace calvo
