/*
 * Lays out catalogue pages by naming the printer column each piece starts in; PrinterLines sends
 * the blanks between. A page opens with PrintPageHeader, takes disk blocks or file lines from the
 * caller, and closes with PrintPageEnd. No lines or pages are counted here: the caller passes the
 * page number and decides where a page breaks.
 */
#include "print/page_format.h"

#include <cmath>
#include <string>

#include "catalog/record_layout.h"

namespace calvo {

namespace {

constexpr int LineWidth = 79;

std::string_view TrimmedLeft(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  // substr(npos) would throw std::out_of_range, so an all-blank field gives an empty view instead.
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// Columns 1, 10, 55 and 70 are the ones PrintDiskBlock fills, so move both together.
void PrintDiskTitles(PrinterLines& out) {
  out.At(1, "DISK #");
  out.At(10, "DISK NAME & DESCRIPTION");
  out.At(55, "DISK TYPE");
  out.At(70, "FREESPACE");
  out.EndLine();
}

}  // namespace

void PrintFileTitles(PrinterLines& out) {
  out.At(4, "FILENAME");
  out.At(28, "SIZE");
  out.At(41, "DATE");
  out.At(55, "TIME");
  out.At(64, "ATTRIB");
  out.At(73, "DISK #");
  out.EndLine();
}

static const std::string Dashes(LineWidth, '-');
static const std::string Equals(LineWidth, '=');

void PrintRule(PrinterLines& out) { out.Line(Dashes); }

void PrintPageHeader(PrinterLines& out, std::string_view databaseName, int page, ColumnTitles titles) {
  out.Line(Equals);
  out.Text("PRINT FILE: ");
  out.Text(databaseName);
  // Centred on the 79-column line the way the screen centres: a half goes
  // to the even column (34 for an 11-letter name).
  out.At(static_cast<int>(40 - std::nearbyint(static_cast<double>(ProductName.size()) / 2.0)), ProductName);
  std::string pageText = "PAGE # " + std::to_string(page);
  // The text ends in column 79 however many digits it has: "PAGE # 7" is 8 characters and starts
  // in column 72, "PAGE # 12" starts in 71.
  out.At(80 - static_cast<int>(pageText.size()), pageText);
  out.EndLine();
  out.Line(Equals);
  if (titles == ColumnTitles::Disks) {
    PrintDiskTitles(out);
  } else {
    PrintFileTitles(out);
  }
  PrintRule(out);
}

void PrintDiskBlock(PrinterLines& out, std::string_view record) {
  out.At(1, RecordField(record, DiskRecordOffset::DiskNo));
  out.At(10, RecordField(record, DiskRecordOffset::DiskName));
  out.At(55, RecordField(record, DiskRecordOffset::DiskType));
  out.At(70, RecordField(record, DiskRecordOffset::FreeSpace));
  out.EndLine();

  out.At(10, RecordField(record, DiskRecordOffset::Description));
  out.Column(55);
  std::string_view setPart = RecordField(record, DiskRecordOffset::SetPart);
  // Part 2 of 5 prints as "DISK# 2 TO 5"; with no part number above zero the line ends after the
  // blanks.
  if (LeadingNumber(setPart) > 0) {
    out.Text("DISK# ");
    out.Text(TrimmedBlanks(setPart));
    out.Text(" TO ");
    out.Text(TrimmedLeft(RecordField(record, DiskRecordOffset::SetTotal)));
  }
  out.EndLine();
  PrintRule(out);
}

void PrintPageEnd(PrinterLines& out) {
  out.Line(Equals);
  out.FormFeed();
}

}  // namespace calvo
