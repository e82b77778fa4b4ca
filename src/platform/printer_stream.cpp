/*
 * Chooses the kind of printer stream from the destination's first character: a bar starts a
 * command, anything else is a path. An opener set for tests takes precedence over the environment.
 */
#include "platform/printer_stream.h"

#include <cstdlib>

#include "platform/printer_destinations.h"

namespace calvo {

namespace {

std::function<std::unique_ptr<PrinterStream>()> TestOpener;

}  // namespace

std::unique_ptr<PrinterStream> OpenPrinter() {
  if (TestOpener) return TestOpener();
  const char* destination = std::getenv("CALVODIR_PRINTER");
  return OpenPrinterAt(destination ? destination : "");
}

std::unique_ptr<PrinterStream> OpenPrinterAt(const std::string& destination, int stallMs) {
  if (destination.empty()) return OpenFilePrinter("PRINTER.PRN", stallMs);
  if (destination[0] == '|') {
    std::string command = destination.substr(1);
    // Refused here because a shell given only blanks would exit with status 0, and the job would
    // seem printed.
    if (command.find_first_not_of(" \t") == std::string::npos)
      throw PrinterFault("CALVODIR_PRINTER names an empty command");
    return OpenCommandPrinter(command, stallMs);
  }
  return OpenFilePrinter(destination, stallMs);
}

void SetPrinterOpenerForTests(std::function<std::unique_ptr<PrinterStream>()> opener) {
  TestOpener = std::move(opener);
}

}  // namespace calvo
