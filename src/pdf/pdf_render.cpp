#include "pdf/pdf_render.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <stdexcept>

#include "text/cp437.h"

namespace {

constexpr double CharacterPitchPt = 72.0 / 10;  // 10 characters to the inch
constexpr double LinePitchPt = 72.0 / 6;        // 6 lines to the inch
constexpr double MarginPt = 18;                 // fanfold paper: a quarter inch
// Where the baseline sits in a line's 12 points: box-drawing glyphs reach
// above and below it far enough to join the lines above and below.
constexpr double BaselinePt = 9.0;

// Continuous label stock: 3 1/2 by 15/16 inch labels, one inch apart.
constexpr double LabelWidthPt = 3.5 * 72;
constexpr double LabelHeightPt = 72.0 * 15 / 16;

// Loaded FreeType face plus the cairo face made from it; the cairo face
// keeps the FreeType face alive until cairo lets go of it.
class FontFace {
 public:
  FontFace(FT_Library library, const std::string& path) {
    if (FT_New_Face(library, path.c_str(), 0, &face_) != 0)
      throw std::runtime_error("cannot load the font " + path +
                               " (Debian package fonts-dejavu-core)");
    cairoFace_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
    static cairo_user_data_key_t key;
    cairo_font_face_set_user_data(cairoFace_, &key, face_,
                                  [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
  }
  ~FontFace() { cairo_font_face_destroy(cairoFace_); }
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  cairo_font_face_t* Cairo() const { return cairoFace_; }
  // The size in points at which one character advances by the pitch.
  double SizeForPitch() const {
    FT_Load_Char(face_, 'M', FT_LOAD_NO_SCALE);
    double advance = static_cast<double>(face_->glyph->advance.x) / face_->units_per_EM;
    return CharacterPitchPt / advance;
  }

 private:
  FT_Face face_ = nullptr;
  cairo_font_face_t* cairoFace_ = nullptr;
};

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  std::FILE* out = static_cast<std::FILE*>(closure);
  return std::fwrite(data, 1, length, out) == length ? CAIRO_STATUS_SUCCESS
                                                      : CAIRO_STATUS_WRITE_ERROR;
}

void DrawLabelOutlines(cairo_t* cr, double left, double top, std::size_t lines) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
  cairo_set_line_width(cr, 0.5);
  for (std::size_t row = 0; row < lines; row += LabelLines) {
    double y = top + static_cast<double>(row) * LinePitchPt - 3;
    cairo_rectangle(cr, left - 4, y, LabelWidthPt, LabelHeightPt);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

FT_Library FreeType() {
  // One FreeType for the life of the process: cairo may keep a face (and so
  // the library it came from) in its caches after the PDF is done.
  static FT_Library library = nullptr;
  if (!library && FT_Init_FreeType(&library) != 0) throw std::runtime_error("cannot start FreeType");
  return library;
}

}  // namespace

std::vector<int> MissingCp437Glyphs(const std::string& fontPath) {
  FT_Face face = nullptr;
  if (FT_New_Face(FreeType(), fontPath.c_str(), 0, &face) != 0)
    throw std::runtime_error("cannot load the font " + fontPath);
  std::vector<int> missing;
  for (int code = 0; code < 256; ++code) {
    char32_t cp = Cp437ToUnicode(static_cast<unsigned char>(code));
    if (cp == 0x20 || cp == 0xA0) continue;
    if (FT_Get_Char_Index(face, cp) == 0) missing.push_back(code);
  }
  FT_Done_Face(face);
  return missing;
}

std::size_t LinesPerSheet(const PaperSize& paper) {
  return static_cast<std::size_t>((paper.heightPt - 2 * MarginPt) / LinePitchPt);
}

void WritePrintoutPdf(const Printout& printout, const PaperSize& paper, std::FILE* out,
                      const PdfFonts& fonts) {
  FT_Library library = FreeType();
  auto regular = std::make_unique<FontFace>(library, fonts.regular);
  auto bold = std::make_unique<FontFace>(library, fonts.bold);

  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(WriteToFile, out, paper.widthPt, paper.heightPt);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "calvodir");
  cairo_t* cr = cairo_create(surface);
  double size = regular->SizeForPitch();
  cairo_set_font_size(cr, size);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // The 80 columns centred across the sheet.
  double left = (paper.widthPt - static_cast<double>(PrinterColumns) * CharacterPitchPt) / 2;

  std::string run;
  for (const PrintedPage& page : printout.pages) {
    if (printout.kind == PrintoutKind::Labels)
      DrawLabelOutlines(cr, left, MarginPt, page.lines.empty() ? 0 : page.lines.size());
    for (std::size_t row = 0; row < page.lines.size(); ++row) {
      const PrintedLine& line = page.lines[row];
      double baseline = MarginPt + static_cast<double>(row) * LinePitchPt + BaselinePt;
      std::size_t column = 0;
      while (column < line.size()) {
        while (column < line.size() && line[column].code == ' ') ++column;
        if (column >= line.size()) break;
        // One run of text in one weight, blanks inside it kept.
        bool isBold = line[column].bold;
        std::size_t start = column;
        run.clear();
        while (column < line.size() && (line[column].bold == isBold || line[column].code == ' ')) {
          run += Cp437Utf8(line[column].code).View();
          ++column;
        }
        cairo_set_font_face(cr, isBold ? bold->Cairo() : regular->Cairo());
        cairo_set_font_size(cr, size);
        cairo_move_to(cr, left + static_cast<double>(start) * CharacterPitchPt, baseline);
        cairo_show_text(cr, run.c_str());
      }
    }
    cairo_show_page(cr);
  }
  if (printout.pages.empty()) cairo_show_page(cr);  // a PDF has at least one page
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("cannot write the PDF: ") + cairo_status_to_string(status));
}
