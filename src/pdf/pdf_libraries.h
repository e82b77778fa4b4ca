// cairo and FreeType, opened the first time a PDF is drawn: no other
// command of the program loads them (nor the fonts and X libraries cairo
// brings along).
#pragma once

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "loader/optional_library.h"

namespace calvo {

// The functions the PDF is drawn with, named as the libraries name them.
#define CALVODIR_CAIRO_FUNCTIONS(X)                                                                                  \
  X(cairo_create)                                                                                                    \
  X(cairo_destroy) X(cairo_font_face_destroy) X(cairo_font_face_set_user_data)                                       \
      X(cairo_ft_font_face_create_for_ft_face) X(cairo_move_to) X(cairo_pdf_surface_create_for_stream)               \
          X(cairo_pdf_surface_set_metadata) X(cairo_rectangle) X(cairo_restore) X(cairo_save) X(cairo_set_font_face) \
              X(cairo_set_font_size) X(cairo_set_line_width) X(cairo_set_source_rgb) X(cairo_show_page)              \
                  X(cairo_show_text) X(cairo_status_to_string) X(cairo_stroke) X(cairo_surface_destroy)              \
                      X(cairo_surface_finish) X(cairo_surface_status)
#define CALVODIR_FREETYPE_FUNCTIONS(X) \
  X(FT_Done_Face) X(FT_Get_Char_Index) X(FT_Init_FreeType) X(FT_Load_Char) X(FT_New_Face)

struct PdfLibraries {
  CALVODIR_CAIRO_FUNCTIONS(CALVODIR_LIBRARY_MEMBER)
  CALVODIR_FREETYPE_FUNCTIONS(CALVODIR_LIBRARY_MEMBER)
};

// Both libraries, loaded once. Throws std::runtime_error with the message
// for the user ("--pdf needs cairo: libcairo.so.2: cannot open ...;
// install the Debian package libcairo2") when one cannot be loaded.
const PdfLibraries& LoadPdfLibraries();

}  // namespace calvo
