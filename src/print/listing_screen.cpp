#include "print/listing_screen.h"

#include <exception>
#include <memory>

#include "platform/end_request.h"
#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {
// Often enough that the seconds never stall, rarely enough that a listing
// of a million lines does not spend its time drawing.
constexpr auto ClockInterval = std::chrono::milliseconds(200);
}  // namespace

void ProgressBox::Open(std::string_view text) {
  DrawBox({20, 18, 60, 20}, BoxMode::Sunken, BoxShadow::On, BoxStyle::Double);
  Stage(text);
  Tick();
}

void ProgressBox::Stage(std::string_view text) {
  SetColors(Blinking(PcColor::Yellow), PcColor::Grey);
  CenterText(19, text);
  Refresh();
}

void ProgressBox::Tick() {
  auto now = std::chrono::steady_clock::now();
  if (shown_ && now - lastShown_ < ClockInterval) return;
  shown_ = true;
  lastShown_ = now;
  // A long listing reads no keys: a request to end the program is asked for here.
  HonourEndRequest();
  ShowClock();
  Refresh();
}

void ProgressBox::Close(bool wholeWorkArea) {
  BlankRows(wholeWorkArea ? 8 : 18, wholeWorkArea ? 25 : 21, PcColor::Yellow, PcColor::Blue);
}

void PrinterErrorBox() {
  ShadowBox({20, 14, 60, 23}, PcColor::White, PcColor::Red, BoxShadow::On);
  SetColors(PcColor::White, PcColor::Red);
  CenterText(16, "<< ERROR  >>");
  CenterText(18, "Make sure your Printer is On Line");
  CenterText(19, "and try again!");
  CenterText(21, "Press any key to continue!");
  WaitKey();
}

void KeepScreenAliveWhilePrinterWaits(PrinterStream& printer) {
  printer.SetWaitHook([] {
    HonourEndRequest();
    ShowClock();
    Refresh();
  });
}

void RunListing(ListingBytes listing) {
  BlankRows(8, 25, PcColor::Yellow, PcColor::Blue);
  bool failed = false;
  {
    ProgressBox progress;
    try {
      std::unique_ptr<PrinterStream> printer = OpenPrinter();
      KeepScreenAliveWhilePrinterWaits(*printer);
      listing(DatabaseName, *printer, progress);
      printer->Finish();
    } catch (const std::exception&) {
      // The printer job and the catalogue files are closed by now.
      failed = true;
    }
  }
  if (failed) PrinterErrorBox();
}

void ListByDiskNumber() { RunListing(PrintListingByDiskNumber); }
void ListByDiskNumberWithFiles() { RunListing(PrintListingByDiskNumberWithFiles); }
void ListByFileName() { RunListing(PrintListingByFileName); }
void ListByDiskName() { RunListing(PrintListingByDiskName); }

}  // namespace calvo
