// Draws a printout on PDF pages: the carriage's 10 characters to the inch
// and 6 lines to the inch, in a monospaced font that has every CP437 glyph.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "pdf/pdf_paper.h"
#include "pdf/printout_pages.h"

// Lines of one sheet of this paper at 6 lines to the inch, within its margins.
std::size_t LinesPerSheet(const PaperSize& paper);

// The fonts embedded in the PDF (regular and bold).
struct PdfFonts {
  std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
};

// The CP437 codes (other than blanks) whose glyph the font file lacks.
std::vector<int> MissingCp437Glyphs(const std::string& fontPath);

// Writes the PDF to out (left open). Throws std::runtime_error when a font
// cannot be loaded or the PDF cannot be written.
void WritePrintoutPdf(const Printout& printout, const PaperSize& paper, std::FILE* out,
                      const PdfFonts& fonts = {});
