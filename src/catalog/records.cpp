#include "catalog/records.h"

#include <cstdio>

namespace {

void PutField(std::string& record, FieldSpan span, std::string_view value) {
  record.replace(static_cast<std::size_t>(span.offset), static_cast<std::size_t>(span.width),
                 FitField(value, span.width));
}

// Two digits with a leading zero; the FAT fields never exceed 63.
std::string TwoDigits(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02u", value % 100);
  return text;
}

std::string DateText(std::uint16_t fatDate) {
  unsigned month = (fatDate >> 5) & 15u;
  unsigned day = fatDate & 31u;
  unsigned year = 1980u + (fatDate >> 9);
  return TwoDigits(month) + "-" + TwoDigits(day) + "-" + std::to_string(year);
}

std::string TimeText(std::uint16_t fatTime) {
  unsigned hour = fatTime >> 11;
  unsigned minute = (fatTime >> 5) & 63u;
  unsigned second = (fatTime & 31u) * 2u;
  return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

std::string_view Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string FitField(std::string_view text, int width) {
  std::string field(text.substr(0, static_cast<std::size_t>(width)));
  field.resize(static_cast<std::size_t>(width), ' ');
  return field;
}

std::string FieldOf(std::string_view record, FieldSpan span) {
  std::size_t offset = static_cast<std::size_t>(span.offset);
  std::string_view present = offset < record.size() ? record.substr(offset) : std::string_view{};
  return FitField(present, span.width);
}

std::string PackDiskRecord(const DiskRecord& record) {
  std::string bytes(DiskRecordLength, ' ');
  PutField(bytes, DiskColumns::DiskNo, record.DiskNo);
  PutField(bytes, DiskColumns::DiskName, record.DiskName);
  PutField(bytes, DiskColumns::Description, record.Description);
  PutField(bytes, DiskColumns::DiskType, record.DiskType);
  PutField(bytes, DiskColumns::FreeSpace, record.FreeSpace);
  PutField(bytes, DiskColumns::SetPart, record.SetPart);
  PutField(bytes, DiskColumns::SetTotal, record.SetTotal);
  PutField(bytes, DiskColumns::FirstFile, record.FirstFile);
  PutField(bytes, DiskColumns::LastFile, record.LastFile);
  return bytes;
}

std::string PackFileRecord(const FileRecord& record) {
  std::string bytes(FileRecordLength, ' ');
  PutField(bytes, FileColumns::FileEntry, record.FileEntry);
  PutField(bytes, FileColumns::FileDiskNo, record.FileDiskNo);
  return bytes;
}

DiskRecord UnpackDiskRecord(std::string_view bytes) {
  return DiskRecord{FieldOf(bytes, DiskColumns::DiskNo),    FieldOf(bytes, DiskColumns::DiskName),
                    FieldOf(bytes, DiskColumns::Description), FieldOf(bytes, DiskColumns::DiskType),
                    FieldOf(bytes, DiskColumns::FreeSpace), FieldOf(bytes, DiskColumns::SetPart),
                    FieldOf(bytes, DiskColumns::SetTotal),  FieldOf(bytes, DiskColumns::FirstFile),
                    FieldOf(bytes, DiskColumns::LastFile)};
}

FileRecord UnpackFileRecord(std::string_view bytes) {
  return FileRecord{FieldOf(bytes, FileColumns::FileEntry), FieldOf(bytes, FileColumns::FileDiskNo)};
}

std::string NumberText(std::int64_t n) {
  return n >= 0 ? " " + std::to_string(n) : std::to_string(n);
}

std::string DiskNumberText(std::int64_t n) {
  std::string digits(Trimmed(NumberText(n)));
  if (digits.size() >= 5) return digits;
  std::string text = "00000";
  text.replace(5 - digits.size(), digits.size(), digits);
  return text;
}

std::int64_t LeadingNumber(std::string_view text) {
  // Large enough for any field, small enough never to overflow.
  constexpr std::int64_t Ceiling = 1'000'000'000'000'000;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skipBlanks();
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t value = 0;
  for (skipBlanks(); i < text.size() && text[i] >= '0' && text[i] <= '9'; skipBlanks()) {
    if (value < Ceiling) value = value * 10 + (text[i] - '0');
    ++i;
  }
  return negative ? -value : value;
}

std::string AttributeLetters(std::uint8_t attributes) {
  // Successive subtraction, largest weight first, as the byte has always
  // been read; for values below 64 it is the same as testing bits 5 to 0.
  static constexpr struct {
    unsigned weight;
    char letter;
  } Letters[] = {{32, 'A'}, {16, 'D'}, {8, 'V'}, {4, 'S'}, {2, 'H'}};
  unsigned rest = attributes;
  std::string letters;
  for (const auto& l : Letters) {
    bool present = rest >= l.weight;
    if (present) rest -= l.weight;
    letters += present ? l.letter : ' ';
  }
  letters += rest == 1 ? 'P' : ' ';
  return letters;
}

std::string FileLine(std::string_view name, std::uint32_t size, std::uint16_t fatDate,
                     std::uint16_t fatTime, std::uint8_t attributes) {
  std::string line = FitField(name, 25);
  std::string sizeText = NumberText(size);
  line.replace(25 - sizeText.size(), sizeText.size(), sizeText);
  line += " Bytes   ";
  line += DateText(fatDate);
  line += "     ";
  line += TimeText(fatTime);
  line += "  [";
  std::string letters = AttributeLetters(attributes);
  line += letters;
  line += "]";
  if (letters[1] == 'D') line.replace(21, 10, "     <DIR>");
  if (letters[2] == 'V') line.replace(21, 10, "Disk Label");
  return line;
}

DiskRecord RemovedDiskRecord(std::string_view diskNo) {
  DiskRecord removed;
  removed.DiskNo = FitField(diskNo, DiskColumns::DiskNo.width);
  removed.DiskName = "DELETED";
  return UnpackDiskRecord(PackDiskRecord(removed));
}

FileRecord RemovedFileRecord() { return UnpackFileRecord(PackFileRecord(FileRecord{"DELETED", ""})); }

namespace {
constexpr std::string_view RemovedMark = "DELETED";
}  // namespace

bool ContainsDeleted(std::string_view text) { return text.find(RemovedMark) != std::string_view::npos; }

bool TrimmedEqualsDeleted(std::string_view text) { return Trimmed(text) == RemovedMark; }

bool FirstSevenAreDeleted(std::string_view text) { return text.starts_with(RemovedMark); }

bool IsRemovedDiskRecord(const DiskRecord& record) { return TrimmedEqualsDeleted(record.DiskName); }

bool IsRemovedFileRecord(const FileRecord& record) { return ContainsDeleted(record.FileEntry); }

bool IsValidDiskRecord(const DiskRecord& record, std::int32_t recordNumber) {
  return LeadingNumber(record.DiskNo) == recordNumber && !IsRemovedDiskRecord(record);
}
