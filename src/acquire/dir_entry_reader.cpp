#include "acquire/dir_entry_reader.h"

#include <span>

#include "acquire/disk_messages.h"
#include "acquire/disk_services.h"
#include "catalog/records.h"
#include "platform/drives/byte_order.h"

namespace {

// The name of the entry given last; "**" is a name no entry can have.
std::string RememberedName = "**";

// The name as the search gives it: up to the first code of 32 or less (the
// ending zero byte), at most 13 characters.
std::string EntryName(const DirEntryRecord& record) {
  std::string name;
  for (std::size_t i = 0; i < DirEntryOffset::NameWidth; ++i) {
    std::uint8_t c = record[DirEntryOffset::Name + i];
    if (c <= 32) break;
    name += static_cast<char>(c);
  }
  return name;
}

}  // namespace

std::string ReadDirEntry(const std::string& pattern) {
  SearchResult result;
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

  std::string name = EntryName(result.record);
  // The same name twice in a row ends the listing.
  if (name == RememberedName) return "";
  RememberedName = name;

  std::span<const std::uint8_t> bytes(result.record);
  return FileLine(name, ReadLe32(bytes, DirEntryOffset::Size), ReadLe16(bytes, DirEntryOffset::Date),
                  ReadLe16(bytes, DirEntryOffset::Time), ReadLe8(bytes, DirEntryOffset::Attributes));
}
