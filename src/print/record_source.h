// How the listings read the catalogue: whole records in record order, in
// large reads, each with its record number. A file that cannot be read
// throws ListingReadFault, which the listing's trap catches like a printer
// fault.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "catalog/catalog_names.h"

struct ListingReadFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Record count of the file (rounded as the catalogue counts records).
std::int32_t CountRecords(std::string_view base, CatalogFile file);

using RecordVisitor = std::function<void(std::int32_t number, std::string_view record)>;

// Every record from 1 to the record count; each is exactly the record
// length (a trailing partial record reads blank-padded).
void ScanRecords(std::string_view base, CatalogFile file, const RecordVisitor& visit);
// Records first..last, cut to the records the file holds.
void ScanRecordRange(std::string_view base, CatalogFile file, std::int64_t first,
                     std::int64_t last, const RecordVisitor& visit);
