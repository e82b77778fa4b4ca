#include "print/record_source.h"

#include <algorithm>
#include <string>

#include "catalog/catalog_files.h"

namespace {
constexpr std::int32_t RecordsPerRead = 4096;
}

std::int32_t CountRecords(std::string_view base, CatalogFile file) {
  CatalogRead<std::int64_t> length = CatalogFileLength(base, file);
  if (!length.ok()) throw ListingReadFault(length.error);
  return RecordCount(length.value, RecordLengthOf(file));
}

void ScanRecordRange(std::string_view base, CatalogFile file, std::int64_t first,
                     std::int64_t last, const RecordVisitor& visit) {
  std::int64_t from = std::max<std::int64_t>(first, 1);
  std::int64_t to = std::min<std::int64_t>(last, CountRecords(base, file));
  while (from <= to) {
    auto chunkEnd = static_cast<std::int32_t>(std::min<std::int64_t>(to, from + RecordsPerRead - 1));
    auto texts = ReadRecordTexts(base, file, static_cast<std::int32_t>(from), chunkEnd);
    if (texts.outcome == ReadOutcome::Failed) throw ListingReadFault(texts.error);
    auto number = static_cast<std::int32_t>(from);
    for (const std::string& text : texts.value) visit(number++, text);
    if (texts.value.empty()) return;
    from = chunkEnd + 1;
  }
}

void ScanRecords(std::string_view base, CatalogFile file, const RecordVisitor& visit) {
  ScanRecordRange(base, file, 1, CountRecords(base, file), visit);
}
