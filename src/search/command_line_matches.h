// Which records a search from the shell lists, and the lines each shows.
// Both the screen and the plain output use these, so they always agree.
// Everything works on the record's bytes in place: nothing is allocated per
// record, whatever the size of the catalogue.
#pragma once

#include <cstdint>
#include <string_view>

#include "search/command_line_query.h"

namespace calvo {

// A disk record (its 122 bytes; fewer read as blanks) is listed when its
// DiskNo reads as its own record number, it is not a removed disk, the word
// occurs in DiskNo, DiskName, Description and DiskType as stored, and, with
// the "*" option, that text holds no "*".
bool CommandLineListsDisk(std::string_view record, std::int32_t recordNumber, const CommandLineQuery& query);
// A file record is listed when its FileEntry holds the word and not
// "DELETED".
bool CommandLineListsFile(std::string_view record, const CommandLineQuery& query);

// One screen line of a match, as CP437 bytes in columns 1 to 80. Columns
// never written are blanks; length is the last column written.
struct MatchLine {
  char text[80];
  int length = 0;
  std::string_view View() const { return {text, static_cast<std::size_t>(length)}; }
};

// The first line of a disk: DiskNo in column 1, "DISK NAME  : ", the name
// and a blank from column 10, the type from column 64.
void DiskNameLine(std::string_view record, MatchLine& line);
// The second: "DESCRIPTION: ", the description, " DISK# n OF m" from
// column 10, where a SetPart below 1 (or blank) shows as DISK# 1 OF 1.
void DiskDescriptionLine(std::string_view record, MatchLine& line);
// A file: the FileEntry from column 4, two blanks, FileDiskNo.
void FileMatchLine(std::string_view record, MatchLine& line);

// Columns where the screen writes the parts of those lines.
constexpr int DiskNoColumn = 1;
constexpr int DiskLineColumn = 10;
constexpr int FileLineColumn = 4;

}  // namespace calvo
