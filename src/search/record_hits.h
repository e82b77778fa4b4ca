// Finding the records of a block that hold a text, by looking for the text
// over the whole block at once rather than record by record. Both the
// screen's searches and the search from the shell scan this way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalog/record_scanner.h"
#include "search/find_text.h"

namespace calvo {

// Calls candidate(recordNumber, recordBytes) once for every record of the
// block, in order, where the text occurs wholly within its first
// searchedWidth columns, until it returns false. A hit that runs past those
// columns (into the next field or record) does not count, but a later hit
// in the same record may. False when candidate stopped it.
template <typename Candidate>
bool ForEachRecordHolding(const RecordBlock& block, const TextFinder& text, std::size_t searchedWidth,
                          Candidate&& candidate) {
  const std::size_t length = static_cast<std::size_t>(block.recordLength);
  std::size_t from = 0;
  while (true) {
    const std::size_t hit = text.Find(block.bytes, from);
    if (hit == std::string_view::npos) return true;
    const std::size_t index = hit / length;
    const std::size_t start = index * length;
    if (hit - start + text.text().size() > searchedWidth) {
      from = hit + 1;
      continue;
    }
    from = start + length;
    if (!candidate(block.firstRecordNumber + static_cast<std::int32_t>(index), block.bytes.substr(start, length)))
      return false;
  }
}

}  // namespace calvo
