// calvodir --pdf PRINTOUT OUT.pdf [--paper a4|letter]: a printer stream the
// program wrote (PRINTER.PRN, or - for standard input) as a PDF.
#pragma once

// True when the arguments ask for --pdf (argv[1] is "--pdf").
bool IsPdfCommand(int argc, const char* const* argv);

// Runs it; the exit status: 0 done, 2 with a message on standard error.
int RunPdfCommand(int argc, const char* const* argv);
