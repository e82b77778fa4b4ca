// The screen side of a listing: the progress box while it runs and the
// printer-error box when it fails.
#pragma once

#include <chrono>

#include "print/listing_progress.h"
#include "print/listings.h"

namespace calvo {

// The sunken box on rows 18 to 20 with its blinking text; the clock drawn
// and shown a few times a second however fast the listing goes.
class ProgressBox : public ListingProgress {
 public:
  void Open(std::string_view text) override;
  void Stage(std::string_view text) override;
  void Tick() override;
  void Close(bool wholeWorkArea) override;

 private:
  std::chrono::steady_clock::time_point lastShown_{};
  bool shown_ = false;
};

// "<< ERROR  >>", "Make sure your Printer is On Line" in white on red; a
// key (the clock running) puts it away.
void PrinterErrorBox();

// While the printer keeps a job waiting: the clock keeps moving and a
// request to end the program is honoured, for listings and labels alike.
void KeepScreenAliveWhilePrinterWaits(PrinterStream& printer);

using ListingBytes = void (*)(std::string_view, PrinterStream&, ListingProgress&);

// Runs one listing of the open catalogue to the printer: the work area
// blanked, the progress box, the printer job finished. Any failure, of the
// printer or of a catalogue file, shows the printer-error box and abandons
// the listing where it stands; its files and the printer job are closed
// either way.
void RunListing(ListingBytes listing);

void ListByDiskNumber();
void ListByDiskNumberWithFiles();
void ListByFileName();
void ListByDiskName();

}  // namespace calvo
