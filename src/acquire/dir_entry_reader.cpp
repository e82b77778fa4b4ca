#include "acquire/dir_entry_reader.h"

#include <cstdint>
#include <string_view>

#include "acquire/disk_messages.h"
#include "acquire/disk_services.h"
#include "catalog/file_line.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// The name of the entry given last; "**" is a name no entry can have.
std::string RememberedName = "**";
const ResetWithSharedState ResetsTheName([] { RememberedName = "**"; });

// At most 12 characters of a name, as the search's 13 bytes hold it with
// its ending zero byte.
constexpr std::size_t LongestEntryName = 12;

// The name as the search gives it: up to the first code of 32 or less (the
// ending zero byte), at most LongestEntryName characters.
std::string EntryName(const DosDirEntry& entry) {
  std::string name;
  for (char c : std::string_view(entry.name).substr(0, LongestEntryName)) {
    if (static_cast<std::uint8_t>(c) <= 32) break;
    name += c;
  }
  return name;
}

}  // namespace

std::string ReadDirEntry(const std::string& pattern) {
  DirSearchStep result;
  if (!pattern.empty()) {
    RememberedName = "**";
    result = FindFirst(pattern);
  } else {
    result = FindNext();
  }
  if (result.status == SearchStatus::Failed) {
    DiskErrorBox("ERROR READING DIRECTORY!!!", 3);
    return "";
  }
  if (result.status == SearchStatus::NoEntry) return "";

  std::string name = EntryName(result.entry);
  // The same name twice in a row ends the listing.
  if (name == RememberedName) return "";
  RememberedName = name;

  const DosDirEntry& entry = result.entry;
  return FileLine(name, entry.size, entry.date, entry.time, entry.attributes);
}

}  // namespace calvo
