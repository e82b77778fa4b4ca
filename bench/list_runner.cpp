// calvodir-list: one catalogue listing of a catalogue in the current
// directory, printed to the destination CALVODIR_PRINTER names, as a process
// of its own so that bench/listings-vs-sort.sh times and measures it the
// same way as sort beside it.
//
//   calvodir-list file-name BASE      the listing by file name
//   calvodir-list disk-number BASE    by disk number, with each disk's files
//   calvodir-list disk-name BASE      by disk name
//   calvodir-list idle                nothing: the size of the bare process
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "platform/printer_stream.h"
#include "print/listings.h"
#include "catalog/shared_state.h"

int main(int argc, char** argv) {
  using namespace calvo;
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "idle") return 0;
  if (argc != 3) {
    std::fprintf(stderr, "usage: calvodir-list file-name|disk-number|disk-name BASE\n");
    return 2;
  }
  auto listing = mode == "file-name"     ? PrintListingByFileName
                 : mode == "disk-number" ? PrintListingByDiskNumberWithFiles
                 : mode == "disk-name"   ? PrintListingByDiskName
                                         : nullptr;
  if (listing == nullptr) return 2;
  ResetSharedState();
  try {
    std::unique_ptr<PrinterStream> printer = OpenPrinter();
    SilentProgress progress;
    listing(argv[2], *printer, progress);
    printer->Finish();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
