/*
 * Matches paper names against two known sizes in points; DefaultPaper sends every candidate
 * through PaperNamed, so all share its trimming and case folding.
 */
#include "pdf/pdf_paper.h"

#include <fstream>

namespace calvo {

namespace {

std::string Trimmed(const std::string& text) {
  std::size_t start = text.find_first_not_of(" \t\r\n");
  // Blank text must stop here: substr throws when its start is npos.
  if (start == std::string::npos) return "";
  std::size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(start, end - start + 1);
}

}  // namespace

std::optional<PaperSize> PaperNamed(const std::string& name) {
  std::string lower = Trimmed(name);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // A point is 1/72 inch, so 210 / 25.4 * 72 = 595.2756.
  if (lower == "a4") return PaperSize{"a4", 595.2756, 841.8898};  // 210 x 297 mm
  if (lower == "letter") return PaperSize{"letter", 612, 792};    // 8.5 x 11 in
  return std::nullopt;
}

PaperSize DefaultPaper(const char* papersizeVariable, const std::string& papersizeFile) {
  if (papersizeVariable) {
    if (std::optional<PaperSize> paper = PaperNamed(papersizeVariable)) return *paper;
  }
  // If the file cannot be opened, the first getline fails and A4 is returned.
  std::ifstream file(papersizeFile);
  std::string line;
  while (std::getline(file, line)) {
    line = Trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    if (std::optional<PaperSize> paper = PaperNamed(line)) return *paper;
    break;  // the first name is the system's choice, even one we cannot use
  }
  // Dereferenced unchecked, so PaperNamed must keep accepting "a4".
  return *PaperNamed("a4");
}

}  // namespace calvo
