#include "catalog/removal_mark.h"

#include "catalog/removal_rules.h"

namespace calvo {

namespace {

constexpr std::string_view Mark = "DELETED";
constexpr std::string_view Broken = "DELETE D";

// A field that fills its width, one character shorter: its last
// character no longer runs into the next field.
void CutIfFull(std::string& field, FieldSpan span) {
  const std::string stored = FitField(field, span.width);
  if (stored.back() != ' ') field = stored.substr(0, stored.size() - 1);
}

}  // namespace

bool ReadsAsRemoved(std::string_view diskRecord) { return ContainsDeleted(diskRecord); }

bool ReadsAsRemoved(const DiskRecord& record) { return ReadsAsRemoved(PackDiskRecord(record)); }

std::string WithoutRemovalMark(std::string_view text, int width) {
  std::string unmarked(text);
  // A mark made of the last "D" of a broken one and what follows it is
  // found by the next pass, always further right, so the loop ends.
  for (std::size_t at = unmarked.find(Mark); at != std::string::npos; at = unmarked.find(Mark, at + 1))
    unmarked.replace(at, Mark.size(), Broken);
  if (static_cast<int>(unmarked.size()) > width) unmarked.resize(static_cast<std::size_t>(width));
  return unmarked;
}

DiskRecord UnmarkedDiskRecord(DiskRecord record) {
  record.DiskName = WithoutRemovalMark(record.DiskName, DiskRecordOffset::DiskName.width);
  record.Description = WithoutRemovalMark(record.Description, DiskRecordOffset::Description.width);
  if (ReadsAsRemoved(record)) {
    CutIfFull(record.DiskName, DiskRecordOffset::DiskName);
    CutIfFull(record.Description, DiskRecordOffset::Description);
  }
  return record;
}

}  // namespace calvo
