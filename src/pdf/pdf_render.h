// Draws a printout on PDF pages: the carriage's 10 characters to the inch
// and 6 lines to the inch, in a monospaced font that has every CP437 glyph.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pdf/pdf_paper.h"
#include "pdf/printout_pages.h"

// cairo's own types, declared where cairo.h declares them.
struct _cairo;
struct _cairo_surface;

namespace calvo {

// Lines of one sheet of this paper at 6 lines to the inch, within its margins.
std::size_t LinesPerSheet(const PaperSize& paper);

// The fonts embedded in the PDF (regular and bold).
struct PdfFonts {
  std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
};

// The CP437 codes (other than blanks) whose glyph the font file lacks.
std::vector<int> MissingCp437Glyphs(const std::string& fontPath);

struct PdfLibraries;

// Draws a printout page by page as its pages come, each written to 'out'
// (left open) as it is drawn, so that the PDF of any number of pages takes
// the memory of one. The constructor and Finish throw std::runtime_error
// when cairo, FreeType or a font cannot be loaded or the PDF cannot be
// written.
class PdfWriter {
 public:
  PdfWriter(const PaperSize& paper, std::FILE* out, PrintoutKind kind, const PdfFonts& fonts = {});
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  void Page(const PrintedPage& page);
  // Ends the document (a document without pages gets one blank page).
  void Finish();

 private:
  class FontFace;
  const PdfLibraries& api_;
  PrintoutKind kind_;
  std::unique_ptr<FontFace> regular_;
  std::unique_ptr<FontFace> bold_;
  _cairo_surface* surface_ = nullptr;
  _cairo* cr_ = nullptr;
  double size_ = 0;
  double left_ = 0;
  std::string run_;
  std::size_t pages_ = 0;
};

// Writes the whole PDF to out (left open), as PdfWriter does.
void WritePrintoutPdf(const Printout& printout, const PaperSize& paper, std::FILE* out, const PdfFonts& fonts = {});

}  // namespace calvo
