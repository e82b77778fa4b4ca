// The 67-character file line taken apart into what other programs want:
// name, size, date, time and attribute letters, as views into the line
// (no copies: the export splits a million of them).
#pragma once

#include <cstddef>
#include <string_view>

#include "catalog/record_layout.h"
#include "catalog/file_line.h"

namespace calvo {

struct FileLineFields {
  std::string_view name;        // blanks after it removed
  std::string_view size;        // the digits, leading zeros dropped; empty
                                // for a volume label or directory line
  std::string_view date;        // mm-dd-yyyy as stored, blanks removed
  std::string_view time;        // hh:mm:ss as stored, blanks removed
  std::string_view attributes;  // the six letter columns, as stored
  bool volumeLabel = false;     // "V" in its column
  bool directory = false;       // "D" in its column
  bool member = false;          // a file inside an archive on the disk
};

// A line shorter than 67 characters reads as if blank-padded. The name is
// columns 1-12 (no directory name is longer), blanks after it removed. The
// size is the run of digits within columns 13-25 that ends in column 25
// (it is written so that its last digit lands there); a label or
// directory line has "Disk Label" / "<DIR>" there and so no size.
FileLineFields SplitFileLine(std::string_view line);

// The archive each member line came from: the name of the last line before
// it that is no member (a member follows its archive's own line, and the
// members of one archive follow each other). Fed every line of a disk in
// order; Reset at each disk.
class MemberArchive {
 public:
  void Reset() { length_ = 0; }
  // The name of the archive of a member line, empty for any other line,
  // which becomes the archive of the members after it. The view lasts
  // until the next line that is no member.
  std::string_view Next(std::string_view line);

 private:
  char name_[FileLineOffset::NameWidth] = {};
  std::size_t length_ = 0;
};

// The attribute letters present, without the blanks of absent ones
// ("A  S  " gives "AS"), copied into buffer.
std::string_view PresentLetters(std::string_view attributes, char (&buffer)[6]);

}  // namespace calvo
