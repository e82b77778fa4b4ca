#include "search/search_scan.h"

#include <cstring>

#include "catalog/record_scanner.h"
#include "catalog/records.h"
#include "search/find_text.h"

namespace {

// The one loop both searches share. The text is looked for over the whole
// block at once; a hit that lies inside the searched columns of one record
// makes that record a candidate for accept(). A hit that runs past them
// (into the next field or record) is not one, but a later hit in the same
// record may be. searchedWidth: the leading columns of a record searched.
template <typename Accept>
SearchResult Search(std::string_view base, CatalogFile which, std::string_view searchText, int searchedWidth,
                    const SearchProgress& progress, Accept&& accept) {
  SearchResult result;
  RecordScanner scanner(base, which);
  if (!scanner.IsOpen()) {
    result.error = scanner.error();
    return result;
  }
  const std::size_t length = static_cast<std::size_t>(scanner.RecordLength());
  const std::size_t width = static_cast<std::size_t>(searchedWidth);
  // A text longer than the searched columns can match nothing.
  if (searchText.size() <= width) {
    RecordBlock block;
    while (scanner.NextBlock(block)) {
      std::size_t from = 0;
      while (true) {
        std::size_t hit = FindText(block.bytes, from, searchText);
        if (hit == std::string_view::npos) break;
        std::size_t index = hit / length;
        std::size_t recordStart = index * length;
        if (hit - recordStart + searchText.size() > width) {
          from = hit + 1;
          continue;
        }
        from = recordStart + length;
        std::string_view record = block.bytes.substr(recordStart, length);
        if (!accept(record, block.firstRecordNumber + static_cast<std::int32_t>(index), result.matches)) continue;
        int count = static_cast<int>(result.matches.size());
        if (progress) progress(count);
        if (count >= MatchLimit) {
          result.end = SearchEnd::LimitReached;
          result.matches.clear();
          return result;
        }
      }
    }
    if (scanner.Failed()) {
      result.error = scanner.error();
      result.matches.clear();
      return result;
    }
  }
  result.end = result.matches.empty() ? SearchEnd::NoMatches : SearchEnd::Found;
  return result;
}

bool IsOwnRecord(std::string_view record, std::int32_t recordNumber) {
  return LeadingNumber(record.substr(0, static_cast<std::size_t>(DiskRecordOffset::DiskNo.width))) == recordNumber;
}

}  // namespace

bool DiskRecordMatches(std::string_view record, std::int32_t recordNumber, std::string_view searchText) {
  return record.find(searchText) != std::string_view::npos && !ContainsDeleted(record) &&
         IsOwnRecord(record, recordNumber);
}

bool FileRecordMatches(std::string_view record, std::string_view searchText) {
  return record.substr(0, static_cast<std::size_t>(FileRecordOffset::FileEntry.width)).find(searchText) !=
         std::string_view::npos;
}

std::string FileMatchText(std::string_view record) {
  return FieldOf(record, FieldSpan{0, 58}) + " DISK #" + FieldOf(record, FileRecordOffset::FileDiskNo);
}

SearchResult DiskSearch(std::string_view base, std::string_view searchText, const SearchProgress& progress) {
  return Search(base, CatalogFile::Disks, searchText, DiskRecordLength, progress,
                [](std::string_view record, std::int32_t number, std::vector<std::string>& matches) {
                  if (ContainsDeleted(record) || !IsOwnRecord(record, number)) return false;
                  matches.emplace_back(record);
                  return true;
                });
}

SearchResult FileSearch(std::string_view base, std::string_view searchText, const SearchProgress& progress) {
  return Search(base, CatalogFile::Files, searchText, FileRecordOffset::FileEntry.width, progress,
                [](std::string_view record, std::int32_t, std::vector<std::string>& matches) {
                  matches.push_back(FileMatchText(record));
                  return true;
                });
}
