/*
 * Reads the same bytes twice, as a hash list and as a sidecar's text, and checks that whatever
 * either reader kept is well formed and in range.
 */
#include "fuzz_one_list.h"

#include <string_view>

#include "catalog/catalog_sums.h"
#include "catalog/records.h"
#include "collection/hash_lists.h"
#include "fuzz_checks.h"

namespace calvo {

namespace {

// An empty text fails for the lengths used here, so callers test for optional hashes first.
bool LowerHex(std::string_view text, std::size_t digits) {
  if (text.size() != digits) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

void ReadListBytes(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The result of Add is dropped, since refusing the input is no failure; only the kept entries
  // count.
  HashLists lists;
  (void)lists.Add(bytes, "fuzzed");
  Require(lists.size() <= MostEntries);
  for (const ListEntry& entry : lists.entries()) {
    // An MD5 alone is not enough.
    Require(!entry.crc32.empty() || !entry.sha1.empty());
    Require(entry.crc32.empty() || LowerHex(entry.crc32, 8));
    Require(entry.md5.empty() || LowerHex(entry.md5, 32));
    Require(entry.sha1.empty() || LowerHex(entry.sha1, 40));
    Require(entry.title.size() <= MostTextBytes && entry.year.size() <= MostTextBytes &&
            entry.publisher.size() <= MostTextBytes && entry.list.size() <= MostTextBytes);
    Require(entry.part >= 0 && entry.part <= entry.total);
    // An entry without a size is looked up with 0. This proves that something matches, not that it
    // is this same entry.
    Require(lists.Find(entry.sized ? entry.size : 0, entry.crc32, entry.sha1) != nullptr);
  }
  const CatalogSums sums = ReadSumsText(bytes);
  for (const auto& [key, disk] : sums.disks) Require(key == disk.diskNumber && key >= 1 && key <= HighestDiskNumber);
  for (const auto& [key, file] : sums.files)
    Require(key == file.fileRecord && key >= 1 && key <= HighestFileRecordNumber && LowerHex(file.crc32, 8) &&
            (file.sha1.empty() || LowerHex(file.sha1, 40)) && file.diskNumber >= 1 &&
            file.diskNumber <= HighestDiskNumber);
  for (const auto& [key, note] : sums.notes) Require(key == note.diskNumber && key >= 1 && key <= HighestDiskNumber);
  for (const auto& [key, match] : sums.matches)
    Require(key == match.diskNumber && key >= 1 && key <= HighestDiskNumber);
}

}  // namespace calvo
