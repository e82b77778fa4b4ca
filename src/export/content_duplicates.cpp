/*
 * Reports equal content in two parts: files that share size, crc32 and sha1, then disks whose raw
 * images share size and sha1. A Collector groups the files while the catalogue is walked, and the
 * groups are printed once the walk has succeeded. The disk names it gathers serve both parts.
 */
#include "export/content_duplicates.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "catalog/records.h"
#include "export/catalog_walk.h"
#include "export/export_columns.h"
#include "export/file_line_fields.h"
#include "text/cp437.h"

namespace calvo {

namespace {

struct SameFile {
  std::uint64_t size;
  std::string crc32, sha1;
  // The sizes are compared with the sides swapped, so larger files come first: 2000 bytes sorts
  // before 500. Equal sizes fall back to crc32 and sha1, ascending.
  bool operator<(const SameFile& other) const {
    return std::tie(other.size, crc32, sha1) < std::tie(size, other.crc32, other.sha1);
  }
};

struct Place {
  std::int32_t disk;
  std::string path;  // UTF-8
  bool operator<(const Place& other) const { return std::tie(disk, path) < std::tie(other.disk, other.path); }
};

class Collector : public CatalogVisitor {
 public:
  // The sums belong to the walk, so this pointer must not be used after WalkCatalog returns; what
  // is kept in files is copied out before that.
  void Sums(const CatalogSums& sums) override { sums_ = &sums; }
  void BeginDisk(std::int32_t number, std::string_view diskRecord) override {
    disk_ = number;
    names[number] = std::string(TrimmedBlanks(RecordField(diskRecord, DiskRecordOffset::DiskName)));
  }
  void FileLine(std::string_view) override {}
  void FileLineAt(std::int32_t record, std::string_view line) override {
    const FileLineFields fields = SplitFileLine(line);
    if (sums_ == nullptr || fields.volumeLabel || fields.directory) return;
    const FileSums* file = sums_->FileOf(record, line, disk_);
    // Without a sha1 the content cannot be compared, so the line joins no group.
    if (file == nullptr || file->sha1.empty()) return;
    std::uint64_t size = 0;
    // Builds the number digit by digit: "360" gives 3, 36, 360. An empty field stays 0.
    for (char c : fields.size) size = size * 10 + static_cast<std::uint64_t>(c - '0');
    files[SameFile{size, file->crc32, file->sha1}].push_back(Place{disk_, FilePath(*file)});
  }
  void EndDisk() override {}

  std::map<SameFile, std::vector<Place>> files;
  std::map<std::int32_t, std::string> names;  // the catalogued disks

 private:
  const CatalogSums* sums_ = nullptr;
  std::int32_t disk_ = 0;
};

// Counts the changes of disk number, so places must be sorted by disk: disks 3, 3, 7 give 2.
std::size_t DisksIn(const std::vector<Place>& places) {
  std::size_t disks = 0;
  for (std::size_t i = 0; i < places.size(); ++i) disks += i == 0 || places[i].disk != places[i - 1].disk;
  return disks;
}

}  // namespace

std::string ListContentDuplicates(std::string_view base, TextOutput& out) {
  Collector collected;
  WalkResult walk = WalkCatalog(base, collected);
  if (!walk.ok) return walk.error;
  std::string& text = out.text();
  for (auto& [same, places] : collected.files) {
    std::sort(places.begin(), places.end());
    // The same file twice on one disk is a copy too: it is listed when it
    // lies in two places.
    if (places.size() < 2) continue;
    text += std::to_string(same.size) + " bytes  crc32 " + same.crc32 + "  sha1 " + same.sha1 + "  on " +
            std::to_string(DisksIn(places)) + (DisksIn(places) == 1 ? " disk\n" : " disks\n");
    for (const Place& place : places) {
      text += "  " + DiskNumberText(place.disk) + "  ";
      AppendUtf8(text, collected.names[place.disk]);
      text += "  " + place.path + "\n";
    }
    text += '\n';
    out.Written();
  }
  // The disks, by the hashes of their sectors.
  const CatalogRead<CatalogSums> sums = ReadCatalogSums(base);
  // Read again because the walk's own copy ended with it. The descending order puts the largest
  // images first.
  std::map<std::pair<std::uint64_t, std::string>, std::vector<std::int32_t>, std::greater<>> images;
  // Sidecar entries of disks the walk did not give are left out, so each number kept has a name to
  // print below.
  for (const auto& [number, disk] : sums.value.disks)
    if (disk.raw.Known() && !disk.raw.sha1.empty() && collected.names.contains(number))
      images[{disk.raw.size, disk.raw.sha1}].push_back(number);
  for (const auto& [image, disks] : images) {
    if (disks.size() < 2) continue;
    text += "disk image " + std::to_string(image.first) + " bytes  sha1 " + image.second + "  " +
            std::to_string(disks.size()) + " disks\n";
    for (std::int32_t disk : disks) {
      text += "  " + DiskNumberText(disk) + "  ";
      AppendUtf8(text, collected.names[disk]);
      text += '\n';
    }
    text += '\n';
    out.Written();
  }
  if (!out.Finish()) return "cannot write the output: " + out.error();
  return {};
}

}  // namespace calvo
