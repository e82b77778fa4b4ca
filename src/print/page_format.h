// The page format every catalogue listing prints in: a five-line page
// header, three-line disk blocks or file lines, and a closing "=" line with
// a form feed at the end of each page and of the listing.
#pragma once

#include <string_view>

#include "print/printer_lines.h"

namespace calvo {

// The name printed in the middle of every page header.
constexpr std::string_view ProductName = "CALVORENTHE";

enum class ColumnTitles { Disks, Files };

// "=" line, "PRINT FILE: <name>", the product name and "PAGE # <page>"
// ending in column 79, "=" line, the column titles, "-" line.
void PrintPageHeader(PrinterLines& out, std::string_view databaseName, int page, ColumnTitles titles);
// The file titles line alone (FILENAME, SIZE, DATE, TIME, ATTRIB, DISK #).
void PrintFileTitles(PrinterLines& out);
// Number, name, type and free space; description and set information; a
// "-" line. record is one whole disk record as stored.
void PrintDiskBlock(PrinterLines& out, std::string_view record);
// A line of 79 "=" and a form-feed line: the end of a page or listing.
void PrintPageEnd(PrinterLines& out);
// A line of 79 "-".
void PrintRule(PrinterLines& out);

}  // namespace calvo
