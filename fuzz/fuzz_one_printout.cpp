/*
 * Splits a printer stream into pages for two paper sizes, checks the pages cell by cell and draws
 * short printouts as PDF.
 */
#include "fuzz_one_printout.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>

#include "fuzz_checks.h"
#include "pdf/pdf_paper.h"
#include "pdf/pdf_render.h"
#include "pdf/printout_pages.h"

namespace calvo {

namespace {

// Drawing costs far more than reading; a few pages show the drawing's
// handling of every cell.
constexpr std::size_t MaxDrawnPages = 4;

// Labels must not be split between sheets: if a sheet took 70 lines and a label 9, a page could
// hold 63. A sheet shorter than one label is exempt.
void CheckPage(const PrintedPage& page, PrintoutKind kind, std::size_t linesPerPage) {
  Require(page.lines.size() <= linesPerPage);
  if (kind == PrintoutKind::Labels)
    Require(linesPerPage < LabelLines || page.lines.size() <= linesPerPage / LabelLines * LabelLines);
  for (const PrintedLine& line : page.lines) {
    Require(line.size() <= PrinterColumns);
    // Trailing blanks are dropped.
    Require(line.empty() || line.back().code != 0x20 || line.back().bold);
    // Control codes must not be left behind as cells.
    for (const PrintedCell& cell : line) Require(cell.code >= 0x20);
    Require(IsWellFormedUtf8(LineText(line)));
  }
  Require(IsWellFormedUtf8(PageText(page)));
}

// The PDF is thrown away, so only a crash or an exception fails.
void Draw(const Printout& printout, const PaperSize& paper) {
  std::FILE* sink = std::fopen("/dev/null", "wb");
  Require(sink != nullptr);
  try {
    WritePrintoutPdf(printout, paper, sink);
  } catch (const std::exception&) {
    Require(false);
  }
  std::fclose(sink);
}

}  // namespace

void ReadPrinterStream(const std::uint8_t* data, std::size_t size) {
  const std::string_view stream(reinterpret_cast<const char*>(data), size);
  // The line count of the sheet decides the page breaks, so the stream is read afresh for each
  // size.
  for (const char* name : {"a4", "letter"}) {
    const std::optional<PaperSize> paper = PaperNamed(name);
    Require(paper.has_value());
    const std::size_t linesPerPage = LinesPerSheet(*paper);
    const Printout printout = ReadPrintout(stream, linesPerPage);
    for (const PrintedPage& page : printout.pages) CheckPage(page, printout.kind, linesPerPage);
    // A printout of five pages is not drawn at all, rather than drawn in part.
    if (printout.pages.size() <= MaxDrawnPages) Draw(printout, *paper);
  }
}

}  // namespace calvo
