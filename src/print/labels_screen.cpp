#include "print/labels_screen.h"

#include <exception>
#include <memory>
#include <string>

#include "platform/printer_stream.h"
#include "print/label_run.h"
#include "print/listing_screen.h"
#include "screen/button.h"
#include "screen/choice.h"
#include "screen/field_editor.h"
#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// How long a label stays in the preview before the next one prints.
constexpr int PreviewSeconds = 4;

constexpr Button Buttons[] = {
    {'L', {5, 22, 25, 24}, {23, 6, 23, 24}, {{{23, 8, "Print <L>abels"}}}},
    {'T', {30, 22, 50, 24}, {23, 31, 23, 49}, {{{23, 34, "Print <T>est"}}}},
    {'M', {55, 22, 75, 24}, {23, 56, 23, 74}, {{{23, 60, "Main <M>enu"}}}},
};

void ClearPreview() {
  for (int row = 14; row <= 18; ++row) WriteAt(row, 22, std::string(35, ' '), 0, 7);
}

class PreviewWatcher : public LabelWatcher {
 public:
  void ClearPreview() override { calvo::ClearPreview(); }
  void Preview(const DiskLabel& label) override {
    for (int i = 0; i < 5; ++i) WriteAt(14 + i, 25, label[static_cast<std::size_t>(i)], 0, 7);
  }
  void Printed() override { Pause(PreviewSeconds); }
};

void LabelErrorBox() {
  ClearPreview();
  SetColors(0, 7);
  CenterText(15, "<< ERROR >>");
  CenterText(16, "Check Printer and Try Again!");
  CenterText(17, "Press any key to continue");
  Bell();
  WaitKey();
}

void LeaveLabels() { BlankRows(8, 24, 14, 1); }

// One printer job; false after a failure, the error shown. A failed run
// puts the printer modes back when the printer still takes bytes.
template <typename Job>
bool PrintJob(Job&& job) {
  std::unique_ptr<PrinterStream> printer;
  try {
    printer = OpenPrinter();
    // A printer that keeps the job waiting must not stop the clock.
    KeepScreenAliveWhilePrinterWaits(*printer);
    job(*printer);
    printer->Finish();
    return true;
  } catch (const std::exception&) {
    if (printer) {
      RestoreLabelModes(*printer);
      try {
        printer->Finish();
      } catch (const std::exception&) {
        // The job had failed already; the error box says so.
      }
    }
  }
  printer.reset();  // the job closed before the box waits for its key
  LabelErrorBox();
  return false;
}

void AskRange(std::string& start, std::string& end) {
  do {
    start = EditField(10, 46, 5, 15, 0, "");
    end = EditField(10, 55, 5, 15, 0, "");
  } while (RangeValue(end) < RangeValue(start));
}

}  // namespace

void PrintLabels() {
  BlankRows(8, 12, 14, 1);
  DrawBox(3, 8, 78, 11, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  SetColors(0, 7);
  CenterText(9, "<<  Print Labels  >>");
  WriteAt(10, 22, "Print Disk Labels from :", 0, 7);
  WriteAt(10, 46, "     ", 0, 0);
  WriteAt(10, 51, " to ", 0, 7);
  WriteAt(10, 55, "     ", 0, 0);
  std::string start, end;
  AskRange(start, end);
  DrawBox(21, 13, 59, 19, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  DrawBox(3, 21, 78, 25, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  DrawButtons(Buttons);

  for (;;) {
    Choice choice = WaitForChoice(Buttons);
    ShowPress(*choice.button);
    switch (choice.key) {
      case 'L': {
        ClearPreview();
        PreviewWatcher watcher;
        bool printed = PrintJob([&](PrinterStream& printer) {
          PrintLabelRun(DatabaseName, RangeValue(start), RangeValue(end), printer, watcher);
        });
        if (!printed) return LeaveLabels();
        ClearPreview();
        SetColors(0, 7);
        CenterText(16, "Finished Printing!");
        break;
      }
      case 'T':
        if (!PrintJob([](PrinterStream& printer) { PrintTestLabelJob(printer); })) return LeaveLabels();
        break;
      default:
        return LeaveLabels();
    }
  }
}

}  // namespace calvo
