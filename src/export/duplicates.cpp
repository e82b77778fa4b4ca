#include "export/duplicates.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "catalog/file_line.h"
#include "catalog/record_layout.h"
#include "export/catalog_walk.h"
#include "export/file_line_fields.h"
#include "text/cp437.h"

namespace calvo {

namespace {

// The columns that make two lines the same file: name and size (1-25),
// date (35-44) and time (50-57).
using FileLineOffset::DateStart, FileLineOffset::DateWidth, FileLineOffset::TimeStart, FileLineOffset::TimeWidth;
constexpr std::size_t NameSizeWidth = FileLineOffset::SizeEnd;
// By the columns above this is 25 + 10 + 8 = 43 bytes, with the date at 25 and the time at 35
// within the key. Collector::FileLine and WriteGroup must keep to this same layout.
constexpr std::size_t KeyWidth = NameSizeWidth + DateWidth + TimeWidth;

// One file line, kept small: a million of them are sorted.
struct Entry {
  std::uint32_t size;  // for the order; capped, the key decides sameness
  std::int32_t disk;
  char key[KeyWidth];
  char archive[FileLineOffset::NameWidth];  // a member's archive, blank-padded; blank for other lines
};

bool SameFile(const Entry& a, const Entry& b) { return a.size == b.size && std::memcmp(a.key, b.key, KeyWidth) == 0; }

// Largest first, then name, date and time as stored; disks in order.
bool Before(const Entry& a, const Entry& b) {
  if (a.size != b.size) return a.size > b.size;
  int order = std::memcmp(a.key, b.key, KeyWidth);
  if (order != 0) return order < 0;
  // With the disk last, each run of one file has its disks in ascending order. The counting in
  // ListDuplicates and the listing in WriteGroup rely on this, as they compare a disk only with
  // the one before it.
  return a.disk < b.disk;
}

// Expects digits only; an empty text gives 0. The test after each digit keeps the 64-bit value far
// from overflow: 4294967295 is returned exactly, and anything larger also becomes 4294967295.
std::uint32_t SizeValue(std::string_view digits) {
  std::uint64_t value = 0;
  for (char c : digits) {
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  return static_cast<std::uint32_t>(value);
}

// The name stays as stored, blanks included; it is trimmed and converted only when a group is
// written.
struct DiskName {
  std::int32_t number;
  char name[40];
};

class Collector : public CatalogVisitor {
 public:
  void Begin(std::int32_t fileRecords) override { entries.reserve(static_cast<std::size_t>(fileRecords)); }
  void BeginDisk(std::int32_t number, std::string_view diskRecord) override {
    disk_ = number;
    DiskName name{number, {}};
    diskRecord.substr(static_cast<std::size_t>(DiskRecordOffset::DiskName.offset), sizeof name.name)
        .copy(name.name, sizeof name.name);
    names.push_back(name);
    archive_.Reset();
  }
  void FileLine(std::string_view line) override {
    FileLineFields fields = SplitFileLine(line);
    const std::string_view archive = archive_.Next(line);
    if (fields.volumeLabel || fields.directory) return;
    Entry entry;
    std::fill(std::begin(entry.archive), std::end(entry.archive), ' ');
    archive.copy(entry.archive, sizeof entry.archive);
    entry.size = SizeValue(fields.size);
    entry.disk = disk_;
    line.substr(0, NameSizeWidth).copy(entry.key, NameSizeWidth);
    line.substr(DateStart, DateWidth).copy(entry.key + NameSizeWidth, DateWidth);
    line.substr(TimeStart, TimeWidth).copy(entry.key + NameSizeWidth + DateWidth, TimeWidth);
    entries.push_back(entry);
  }
  void EndDisk() override {}

  std::vector<Entry> entries;
  std::vector<DiskName> names;  // in number order, as the disks came

 private:
  std::int32_t disk_ = 0;
  MemberArchive archive_;
};

void WriteGroup(const Entry* first, const Entry* end, std::size_t disks, const Collector& collected, TextOutput& out) {
  // The key laid out as a file line again, to take it apart the same way.
  std::string_view key(first->key, KeyWidth);
  std::string line(FileLineLength, ' ');
  line.replace(0, NameSizeWidth, key.substr(0, NameSizeWidth));
  line.replace(DateStart, DateWidth, key.substr(NameSizeWidth, DateWidth));
  line.replace(TimeStart, TimeWidth, key.substr(NameSizeWidth + DateWidth));
  FileLineFields fields = SplitFileLine(line);
  std::string& text = out.text();
  text += fields.size.empty() ? "0" : fields.size;
  text += " bytes  ";
  AppendUtf8(text, fields.name);
  text += "  ";
  AppendUtf8(text, fields.date);
  text += "  ";
  AppendUtf8(text, fields.time);
  text += "  on " + std::to_string(disks) + " disks\n";
  std::int32_t previous = 0;
  for (const Entry* e = first; e != end; ++e) {
    if (e->disk == previous) continue;
    previous = e->disk;
    auto name = std::lower_bound(collected.names.begin(), collected.names.end(), e->disk,
                                 [](const DiskName& d, std::int32_t n) { return d.number < n; });
    text += "  ";
    text += DiskNumberText(e->disk);
    text += "  ";
    if (name != collected.names.end() && name->number == e->disk)
      AppendUtf8Trimmed(text, std::string_view(name->name, sizeof name->name));
    // A file inside an archive says which.
    const std::string_view archive(e->archive, sizeof e->archive);
    if (archive.find_first_not_of(' ') != std::string_view::npos) {
      text += "  (in ";
      AppendUtf8Trimmed(text, archive);
      text += ')';
    }
    text += '\n';
  }
  text += '\n';
  out.Written();
}

}  // namespace

std::string ListDuplicates(std::string_view base, TextOutput& out) {
  Collector collected;
  WalkResult walk = WalkCatalog(base, collected);
  if (!walk.ok) return walk.error;
  std::vector<Entry>& entries = collected.entries;
  std::sort(entries.begin(), entries.end(), Before);
  // Each round takes one run: end stops at the first different file, and disks grows at each
  // change of disk. A run on disks 1, 1, 4 counts 2 and is written; one on 3, 3 counts 1 and is
  // passed over.
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t end = i + 1;
    std::size_t disks = 1;
    for (; end < entries.size() && SameFile(entries[i], entries[end]); ++end)
      if (entries[end].disk != entries[end - 1].disk) ++disks;
    if (disks > 1) WriteGroup(&entries[i], &entries[end], disks, collected, out);
    i = end;
  }
  if (!out.Finish()) return "cannot write the output: " + out.error();
  return {};
}

}  // namespace calvo
