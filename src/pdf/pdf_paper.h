// Paper sizes for the PDF of a printout.
#pragma once

#include <optional>
#include <string>

namespace calvo {

struct PaperSize {
  std::string name;  // "a4" or "letter"
  double widthPt = 0;
  double heightPt = 0;
};

// "a4" or "letter", in any case; nothing for any other name.
std::optional<PaperSize> PaperNamed(const std::string& name);

// The paper when none is asked for: the PAPERSIZE variable (papersizeVariable,
// null when unset), else the first name in the system's papersize file, else
// A4. A name that is neither A4 nor Letter is passed over.
PaperSize DefaultPaper(const char* papersizeVariable, const std::string& papersizeFile = "/etc/papersize");

}  // namespace calvo
