// calvodir --pdf PRINTOUT OUT.pdf [--paper a4|letter]: a printer stream the
// program wrote (PRINTER.PRN, or - for standard input) as a PDF.
#pragma once

namespace calvo {

// Runs it; the exit status: 0 done, 2 with a message on standard error.
int RunPdfCommand(int argc, const char* const* argv);

}  // namespace calvo
