#include "pdf/pdf_libraries.h"

#include <stdexcept>
#include <string>

#include "loader/optional_library.h"

namespace calvo {

namespace {

// The message of the first library or symbol that is missing, empty when
// both libraries and every function were found.
std::string Load(PdfLibraries& functions) {
  static OptionalLibrary cairo("libcairo.so.2", "CALVODIR_SONAME_CAIRO", "libcairo2");
  static OptionalLibrary freetype("libfreetype.so.6", "CALVODIR_SONAME_FREETYPE", "libfreetype6");
  {
    OptionalLibrary& library = freetype;
    if (!(true CALVODIR_FREETYPE_FUNCTIONS(CALVODIR_LIBRARY_FIND))) return library.Problem();
  }
  OptionalLibrary& library = cairo;
  if (!(true CALVODIR_CAIRO_FUNCTIONS(CALVODIR_LIBRARY_FIND))) return library.Problem();
  return {};
}

}  // namespace

const PdfLibraries& LoadPdfLibraries() {
  static PdfLibraries functions;
  static const std::string problem = Load(functions);
  if (!problem.empty()) throw std::runtime_error("--pdf needs cairo and FreeType: " + problem);
  return functions;
}

}  // namespace calvo
