// The two scans of the search screen, without the screen: every disk record
// or every file record of a catalogue tested for the search text, in record
// order, read in blocks through the record scanner. The screen draws the
// live count from the progress calls and hands the matches on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace calvo {

// A search stops when its count reaches this, so at most one less is shown.
constexpr int MatchLimit = 1000;

// Found: at least one match and fewer than MatchLimit. LimitReached: the
// search stopped at the limit and dropped what it had found. Failed: the
// catalogue file could not be opened or read; error says why and nothing
// found is kept.
enum class SearchEnd { Found, NoMatches, LimitReached, Failed };

struct SearchResult {
  SearchEnd end = SearchEnd::Failed;
  std::vector<std::string> matches;  // in record order
  std::string error;
};

// Called with the count after every match, up to and including the match
// that reaches MatchLimit.
using SearchProgress = std::function<void(int count)>;

// The record filter of each search, one record at a time: the searches
// find the records that hold the text over whole blocks and keep exactly
// those these accept.
//
// A disk record matches when the text occurs anywhere in its 122 bytes
// (exact bytes, across neighbouring fields too), "DELETED" occurs nowhere
// in it, and its first five characters read as its own record number (gap
// records never match). An empty text occurs in every record.
bool DiskRecordMatches(std::string_view record, std::int32_t recordNumber, std::string_view searchText);
// A file record matches when the text occurs in its 67-character FileEntry;
// FileDiskNo is not searched, and removed records are not skipped.
bool FileRecordMatches(std::string_view record, std::string_view searchText);
// The list text of a matching file record: the first 58 characters of its
// FileEntry, " DISK #" and the 7 characters of its FileDiskNo (72 in all).
std::string FileMatchText(std::string_view record);

// Every disk record of "<base>.DSK"; the matches are the whole 122-byte
// records.
SearchResult DiskSearch(std::string_view base, std::string_view searchText, const SearchProgress& progress = {});
// Every file record of "<base>.FIL"; the matches are FileMatchText texts.
SearchResult FileSearch(std::string_view base, std::string_view searchText, const SearchProgress& progress = {});

}  // namespace calvo
