#include "export/file_line_fields.h"

#include <cstddef>

#include "catalog/file_line.h"
#include "catalog/record_layout.h"

namespace calvo {

namespace {

using namespace FileLineOffset;

std::string_view Columns(std::string_view line, std::size_t start, std::size_t width) {
  return start < line.size() ? line.substr(start, width) : std::string_view{};
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

FileLineFields SplitFileLine(std::string_view line) {
  FileLineFields fields;
  // The name is columns 1-12 in every kind of line; the size, when there
  // is one, is the run of digits ending in column 25 after them. A label
  // or directory line holds "Disk Label" / "     <DIR>" over columns
  // 22-31, so no digits end there and it has no size.
  fields.name = WithoutTrailingBlanks(Columns(line, 0, NameWidth));
  std::string_view head = Columns(line, 0, SizeEnd);
  std::size_t sizeStart = head.size();
  if (head.size() == SizeEnd)
    while (sizeStart > NameWidth && IsDigit(head[sizeStart - 1])) --sizeStart;
  if (sizeStart < head.size()) {
    std::string_view digits = head.substr(sizeStart);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    fields.size = digits;
  }
  fields.date = TrimmedBlanks(Columns(line, DateStart, DateWidth));
  fields.time = TrimmedBlanks(Columns(line, TimeStart, TimeWidth));
  fields.attributes = Columns(line, LettersStart, LettersWidth);
  fields.directory = DirectoryColumn < line.size() && line[DirectoryColumn] == 'D';
  fields.volumeLabel = VolumeColumn < line.size() && line[VolumeColumn] == 'V';
  fields.member = IsArchiveMemberLine(line);
  return fields;
}

std::string_view MemberArchive::Next(std::string_view line) {
  if (IsArchiveMemberLine(line)) return {name_, length_};
  const std::string_view name = WithoutTrailingBlanks(Columns(line, 0, NameWidth));
  length_ = name.copy(name_, sizeof name_);
  return {};
}

std::string_view PresentLetters(std::string_view attributes, char (&buffer)[6]) {
  std::size_t length = 0;
  for (char c : attributes)
    if (c != ' ' && length < sizeof buffer) buffer[length++] = c;
  return {buffer, length};
}

}  // namespace calvo
