#include "pdf/pdf_render.h"

#include <stdexcept>

#include "pdf/pdf_libraries.h"
#include "text/cp437.h"

namespace calvo {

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

}  // namespace

// Loaded FreeType face plus the cairo face made from it; the cairo face
// keeps the FreeType face alive until cairo lets go of it.
class PdfWriter::FontFace {
 public:
  FontFace(const PdfLibraries& api, FT_Library library, const std::string& path) : api_(api) {
    if (api_.FT_New_Face(library, path.c_str(), 0, &face_) != 0)
      throw std::runtime_error("cannot load the font " + path + " (Debian package fonts-dejavu-core)");
    cairoFace_ = api_.cairo_ft_font_face_create_for_ft_face(face_, 0);
    static cairo_user_data_key_t key;
    api_.cairo_font_face_set_user_data(cairoFace_, &key, face_,
                                       [](void* f) { LoadPdfLibraries().FT_Done_Face(static_cast<FT_Face>(f)); });
  }
  ~FontFace() { api_.cairo_font_face_destroy(cairoFace_); }
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  cairo_font_face_t* Cairo() const { return cairoFace_; }
  // The size in points at which one character advances by the pitch.
  double SizeForPitch() const {
    api_.FT_Load_Char(face_, 'M', FT_LOAD_NO_SCALE);
    double advance = static_cast<double>(face_->glyph->advance.x) / face_->units_per_EM;
    return CharacterPitchPt / advance;
  }

 private:
  const PdfLibraries& api_;
  FT_Face face_ = nullptr;
  cairo_font_face_t* cairoFace_ = nullptr;
};

namespace {

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  std::FILE* out = static_cast<std::FILE*>(closure);
  return std::fwrite(data, 1, length, out) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

void DrawLabelOutlines(const PdfLibraries& api, cairo_t* cr, double left, double top, std::size_t lines) {
  api.cairo_save(cr);
  api.cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
  api.cairo_set_line_width(cr, 0.5);
  for (std::size_t row = 0; row < lines; row += LabelLines) {
    double y = top + static_cast<double>(row) * LinePitchPt - 3;
    api.cairo_rectangle(cr, left - 4, y, LabelWidthPt, LabelHeightPt);
  }
  api.cairo_stroke(cr);
  api.cairo_restore(cr);
}

FT_Library FreeType(const PdfLibraries& api) {
  // One FreeType for the life of the process: cairo may keep a face (and so
  // the library it came from) in its caches after the PDF is done.
  static FT_Library library = nullptr;
  if (!library && api.FT_Init_FreeType(&library) != 0) throw std::runtime_error("cannot start FreeType");
  return library;
}

}  // namespace

std::vector<int> MissingCp437Glyphs(const std::string& fontPath) {
  const PdfLibraries& api = LoadPdfLibraries();
  FT_Face face = nullptr;
  if (api.FT_New_Face(FreeType(api), fontPath.c_str(), 0, &face) != 0)
    throw std::runtime_error("cannot load the font " + fontPath);
  std::vector<int> missing;
  for (int code = 0; code < 256; ++code) {
    char32_t cp = Cp437ToUnicode(static_cast<unsigned char>(code));
    if (cp == 0x20 || cp == 0xA0) continue;
    if (api.FT_Get_Char_Index(face, cp) == 0) missing.push_back(code);
  }
  api.FT_Done_Face(face);
  return missing;
}

std::size_t LinesPerSheet(const PaperSize& paper) {
  return static_cast<std::size_t>((paper.heightPt - 2 * MarginPt) / LinePitchPt);
}

PdfWriter::PdfWriter(const PaperSize& paper, std::FILE* out, PrintoutKind kind, const PdfFonts& fonts)
    : api_(LoadPdfLibraries()), kind_(kind) {
  FT_Library library = FreeType(api_);
  regular_ = std::make_unique<FontFace>(api_, library, fonts.regular);
  bold_ = std::make_unique<FontFace>(api_, library, fonts.bold);
  surface_ = api_.cairo_pdf_surface_create_for_stream(WriteToFile, out, paper.widthPt, paper.heightPt);
  api_.cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "calvodir");
  cr_ = api_.cairo_create(surface_);
  size_ = regular_->SizeForPitch();
  api_.cairo_set_font_size(cr_, size_);
  api_.cairo_set_source_rgb(cr_, 0, 0, 0);
  // The 80 columns centred across the sheet.
  left_ = (paper.widthPt - static_cast<double>(PrinterColumns) * CharacterPitchPt) / 2;
}

PdfWriter::~PdfWriter() {
  if (cr_ != nullptr) api_.cairo_destroy(cr_);
  if (surface_ != nullptr) api_.cairo_surface_destroy(surface_);
}

void PdfWriter::Page(const PrintedPage& page) {
  if (kind_ == PrintoutKind::Labels)
    DrawLabelOutlines(api_, cr_, left_, MarginPt, page.lines.empty() ? 0 : page.lines.size());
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
      run_.clear();
      while (column < line.size() && (line[column].bold == isBold || line[column].code == ' ')) {
        run_ += Cp437Utf8(line[column].code).View();
        ++column;
      }
      api_.cairo_set_font_face(cr_, isBold ? bold_->Cairo() : regular_->Cairo());
      api_.cairo_set_font_size(cr_, size_);
      api_.cairo_move_to(cr_, left_ + static_cast<double>(start) * CharacterPitchPt, baseline);
      api_.cairo_show_text(cr_, run_.c_str());
    }
  }
  api_.cairo_show_page(cr_);
  ++pages_;
}

void PdfWriter::Finish() {
  if (pages_ == 0) api_.cairo_show_page(cr_);  // a PDF has at least one page
  api_.cairo_destroy(cr_);
  cr_ = nullptr;
  api_.cairo_surface_finish(surface_);
  cairo_status_t status = api_.cairo_surface_status(surface_);
  api_.cairo_surface_destroy(surface_);
  surface_ = nullptr;
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("cannot write the PDF: ") + api_.cairo_status_to_string(status));
}

void WritePrintoutPdf(const Printout& printout, const PaperSize& paper, std::FILE* out, const PdfFonts& fonts) {
  PdfWriter writer(paper, out, printout.kind, fonts);
  for (const PrintedPage& page : printout.pages) writer.Page(page);
  writer.Finish();
}

}  // namespace calvo
