// The 67-character file line stored in every file record: its columns, how
// one is written for a directory entry, and the mark of an archive's member.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/record_layout.h"

namespace calvo {

// The columns of the file line, 0-based, as WriteFileLine writes them:
// for the readers that look at a column or two.
namespace FileLineOffset {
constexpr std::size_t NameWidth = 12;                  // the longest name a directory gives
constexpr std::size_t SizeEnd = 25;                    // one past the size's last digit
constexpr std::size_t DateStart = 34, DateWidth = 10;  // mm-dd-yyyy
constexpr std::size_t TimeStart = 49, TimeWidth = 8;   // hh:mm:ss
constexpr std::size_t LettersStart = 60, LettersWidth = 6;
constexpr std::size_t DirectoryColumn = 61, VolumeColumn = 62;
}  // namespace FileLineOffset

// The attribute letters in the order of their columns.
constexpr std::string_view AttributeLetterOrder = "ADVSHP";

// The 67-character line for one directory entry: name from column 1, the
// size ending in column 25, " Bytes   ", mm-dd-yyyy, five blanks, hh:mm:ss,
// two blanks and the attribute letters in brackets. Directories show
// "     <DIR>" and the volume label "Disk Label" over columns 22-31.
// fatDate/fatTime are the FAT directory date and time words.
std::string FileLine(std::string_view name, std::uint32_t size, std::uint16_t fatDate, std::uint16_t fatTime,
                     std::uint8_t attributes);
// The same line written into a fixed buffer, for the walks that make one
// per directory entry.
using FileLineBuffer = std::array<char, FileLineLength>;
void WriteFileLine(FileLineBuffer& line, std::string_view name, std::uint32_t size, std::uint16_t fatDate,
                   std::uint16_t fatTime, std::uint8_t attributes);
// Column 59 of a file line is blank in the line of a file on the disk; the
// line of a file found inside an archive on the disk holds the mark there.
// Such a line is a file line in every other column and follows the line of
// its archive. A character no DOS name can hold, and no other column of a
// file line holds, so a search for it finds exactly the members.
constexpr FieldSpan ArchiveMemberColumn{58, 1};
constexpr char ArchiveMemberMark = '+';
// Whether the line (a file line, or a whole file record) carries the mark.
bool IsArchiveMemberLine(std::string_view line);
// Puts the mark into a line made by WriteFileLine.
void MarkArchiveMember(FileLineBuffer& line);
// The six letters "ADVSHP" for an attribute byte, blanks where absent.
std::string AttributeLetters(std::uint8_t attributes);

}  // namespace calvo
