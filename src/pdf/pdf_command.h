// calvodir --pdf PRINTOUT OUT.pdf [--paper a4|letter]: a printer stream the
// program wrote (PRINTER.PRN, or - for standard input) as a PDF.
#pragma once

#include <span>
#include <string_view>

namespace calvo {

// The command as the usage shows it, after "calvodir ".
constexpr std::string_view PdfSynopsis = "--pdf PRINTOUT OUT.pdf [--paper a4|letter]";

// Runs it on the words after --pdf; the exit status: 0 done, 2 with a
// message on standard error.
int RunPdfCommand(std::span<const std::string_view> arguments);

}  // namespace calvo
