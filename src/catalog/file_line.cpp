#include "catalog/file_line.h"

#include <algorithm>
#include <string>

namespace calvo {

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

namespace {

// Writes value's decimal digits ending just before 'end'; gives where they
// start. At least 'width' digits, zeros in front.
char* DigitsBefore(char* end, std::uint32_t value, int width = 1) {
  for (int written = 0; written < width || value != 0; ++written) {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return end;
}

void TwoDigitsAt(char* at, unsigned value) { DigitsBefore(at + 2, value % 100, 2); }

}  // namespace

void WriteFileLine(FileLineBuffer& line, std::string_view name, std::uint32_t size, std::uint16_t fatDate,
                   std::uint16_t fatTime, std::uint8_t attributes) {
  // Columns (0-based): name 0-24 with the size ending at 24 behind a blank,
  // " Bytes   " 25-33, mm-dd-yyyy 34-43, five blanks, hh:mm:ss 49-56, two
  // blanks, [ADVSHP] 59-66.
  std::fill(line.begin(), line.end(), ' ');
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 25), line.begin());
  char* sizeStart = DigitsBefore(line.data() + 25, size);
  sizeStart[-1] = ' ';  // the blank NumberText puts before a number
  std::copy_n(" Bytes   ", 9, line.data() + 25);
  char* date = line.data() + FileLineOffset::DateStart;
  TwoDigitsAt(date, (fatDate >> 5) & 15u);
  date[2] = '-';
  TwoDigitsAt(date + 3, fatDate & 31u);
  date[5] = '-';
  DigitsBefore(date + FileLineOffset::DateWidth, 1980u + (fatDate >> 9u));
  char* time = line.data() + FileLineOffset::TimeStart;
  TwoDigitsAt(time, fatTime >> 11);
  time[2] = ':';
  TwoDigitsAt(time + 3, (fatTime >> 5) & 63u);
  time[5] = ':';
  TwoDigitsAt(time + 6, (fatTime & 31u) * 2u);
  char* letters = line.data() + FileLineOffset::LettersStart;
  letters[-1] = '[';
  const std::string set = AttributeLetters(attributes);
  std::copy_n(set.begin(), FileLineOffset::LettersWidth, letters);
  letters[FileLineOffset::LettersWidth] = ']';
  if (set[1] == 'D') std::copy_n("     <DIR>", 10, line.data() + 21);
  if (set[2] == 'V') std::copy_n("Disk Label", 10, line.data() + 21);
}

std::string FileLine(std::string_view name, std::uint32_t size, std::uint16_t fatDate, std::uint16_t fatTime,
                     std::uint8_t attributes) {
  FileLineBuffer line;
  WriteFileLine(line, name, size, fatDate, fatTime, attributes);
  return std::string(line.data(), line.size());
}

bool IsArchiveMemberLine(std::string_view line) {
  return RecordField(line, ArchiveMemberColumn) == std::string_view(&ArchiveMemberMark, 1);
}

void MarkArchiveMember(FileLineBuffer& line) {
  line[static_cast<std::size_t>(ArchiveMemberColumn.offset)] = ArchiveMemberMark;
}

}  // namespace calvo
