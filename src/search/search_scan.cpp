#include "search/search_scan.h"

#include <cstring>

#include "catalog/record_scanner.h"
#include "catalog/record_layout.h"
#include "catalog/removal_rules.h"
#include "search/record_hits.h"

namespace calvo {

namespace {

// The one loop both searches share: a record holding the text within its
// leading searchedWidth columns is found over the whole block at once and
// handed to take(), which applies the rest of the search's record filter
// and keeps the match; it returns whether the record was taken.
template <typename Take>
SearchResult Search(std::string_view base, CatalogFile which, std::string_view searchText, int searchedWidth,
                    const SearchProgress& progress, Take&& take) {
  SearchResult result;
  RecordScanner scanner(base, which);
  if (!scanner.IsOpen()) {
    result.error = scanner.error();
    return result;
  }
  const std::size_t width = static_cast<std::size_t>(searchedWidth);
  const TextFinder finder(searchText);
  // A text longer than the searched columns can match nothing.
  if (searchText.size() <= width) {
    RecordBlock block;
    while (scanner.NextBlock(block)) {
      bool more = ForEachRecordHolding(block, finder, width, [&](std::int32_t number, std::string_view record) {
        if (!take(record, number, result.matches)) return true;
        int count = static_cast<int>(result.matches.size());
        if (progress) progress(count);
        return count < MatchLimit;
      });
      if (!more) {
        result.end = SearchEnd::LimitReached;
        result.matches.clear();
        return result;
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

// What a disk record holding the text must also be to match.
bool IsLiveDisk(std::string_view record, std::int32_t recordNumber) {
  return !ContainsDeleted(record) && HoldsOwnNumber(record, recordNumber);
}

}  // namespace

bool DiskRecordMatches(std::string_view record, std::int32_t recordNumber, std::string_view searchText) {
  return record.find(searchText) != std::string_view::npos && IsLiveDisk(record, recordNumber);
}

bool FileRecordMatches(std::string_view record, std::string_view searchText) {
  return record.substr(0, static_cast<std::size_t>(FileRecordOffset::FileEntry.width)).find(searchText) !=
         std::string_view::npos;
}

std::string FileMatchText(std::string_view record) {
  constexpr FieldSpan Shown{0, 58};
  constexpr std::string_view DiskMark = " DISK #";
  std::string text;
  text.reserve(static_cast<std::size_t>(Shown.width + FileRecordOffset::FileDiskNo.width) + DiskMark.size());
  // A field a short record does not reach reads as blanks.
  auto put = [&](FieldSpan span) {
    std::string_view field = RecordField(record, span);
    text += field;
    text.append(static_cast<std::size_t>(span.width) - field.size(), ' ');
  };
  put(Shown);
  text += DiskMark;
  put(FileRecordOffset::FileDiskNo);
  return text;
}

SearchResult DiskSearch(std::string_view base, std::string_view searchText, const SearchProgress& progress) {
  return Search(base, CatalogFile::Disks, searchText, DiskRecordLength, progress,
                [](std::string_view record, std::int32_t number, std::vector<std::string>& matches) {
                  if (!IsLiveDisk(record, number)) return false;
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

}  // namespace calvo
