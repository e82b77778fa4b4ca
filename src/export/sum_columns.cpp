/*
 * Flattens what the sidecar holds of a file or a disk into rows of text in UTF-8, matched to the
 * column names by position. A disk's row is put together from three separate lookups by disk
 * number, so one may be missing while the others fill their part. Values not found stay as they
 * were constructed.
 */
#include "export/sum_columns.h"

#include "text/cp437.h"

namespace calvo {

const std::array<const char*, FileSumColumnCount> FileSumColumns = {"path", "crc32", "sha1"};
// The indexes in DiskSumsOf follow this order: 0-8 sums, 9-14 note, 15-18 match. Move a name and
// its index together.
const std::array<const char*, DiskSumColumnCount> DiskSumColumns = {
    "disk_size",   "disk_crc32",  "disk_md5", "disk_sha1", "source_kind", "source_crc32", "source_md5",
    "source_sha1", "bad_sectors", "box",      "shelf",     "position",    "condition",    "label_text",
    "note",        "title",       "year",     "publisher", "dump"};

// Folder "DOS" and name "EDIT.COM" give "DOS\EDIT.COM".
std::string FilePath(const FileSums& file) { return Cp437ToUtf8(file.folder + "\\" + file.name); }

FileSumValues FileSumsOf(const CatalogSums& sums, std::int32_t record, std::string_view fileEntry, std::int32_t disk) {
  FileSumValues values;
  const FileSums* file = sums.FileOf(record, fileEntry, disk);
  if (file == nullptr) return values;
  values = {FilePath(*file), file->crc32, file->sha1};
  return values;
}

DiskSumValues DiskSumsOf(const CatalogSums& sums, std::int32_t disk) {
  DiskSumValues values;
  if (const auto found = sums.disks.find(disk); found != sums.disks.end()) {
    const DiskSums& d = found->second;
    // Empty when the image is not known, so that a size of 0 is not taken for a measured one; the
    // bad sectors below do the same.
    values[0] = d.raw.Known() ? std::to_string(d.raw.size) : "";
    values[1] = d.raw.crc32;
    values[2] = d.raw.md5;
    values[3] = d.raw.sha1;
    values[4] = d.sourceKind;
    values[5] = d.source.crc32;
    values[6] = d.source.md5;
    values[7] = d.source.sha1;
    values[8] = d.raw.Known() ? std::to_string(d.badSectors) : "";
  }
  if (const auto found = sums.notes.find(disk); found != sums.notes.end()) {
    const DiskNote& n = found->second;
    values[9] = Cp437ToUtf8(n.box);
    values[10] = Cp437ToUtf8(n.shelf);
    values[11] = Cp437ToUtf8(n.position);
    values[12] = Cp437ToUtf8(n.condition);
    values[13] = Cp437ToUtf8(n.label);
    values[14] = Cp437ToUtf8(n.text);
  }
  // A match without a title counts as none, which also keeps "dump" from saying "good" for it.
  if (const auto found = sums.matches.find(disk); found != sums.matches.end() && !found->second.title.empty()) {
    const DiskMatch& m = found->second;
    values[15] = Cp437ToUtf8(m.title);
    values[16] = Cp437ToUtf8(m.year);
    values[17] = Cp437ToUtf8(m.publisher);
    values[18] = m.badDump ? "bad" : "good";
  }
  return values;
}

}  // namespace calvo
