/*
 * Asks for a number range, then loops on three buttons until the user leaves or a job fails. Both
 * kinds of job go through PrintJob, which holds the printer from opening to Finish and turns an
 * exception into the error box and a false result. During a label run PreviewWatcher draws in the
 * panel on rows 14 to 18, which the error box and the finished message also use.
 */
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

// Boxes and zones give column before row, label positions row before column: {23, 8} is row 23,
// column 8, inside the box {5, 22, 25, 24}.
constexpr Button Buttons[] = {
    {.key = 'L',
     .box = {5, 22, 25, 24},
     .zone = {6, 23, 24, 23},
     .labels = {{{.at = {23, 8}, .text = "Print <L>abels"}}}},
    {.key = 'T',
     .box = {30, 22, 50, 24},
     .zone = {31, 23, 49, 23},
     .labels = {{{.at = {23, 34}, .text = "Print <T>est"}}}},
    {.key = 'M',
     .box = {55, 22, 75, 24},
     .zone = {56, 23, 74, 23},
     .labels = {{{.at = {23, 60}, .text = "Main <M>enu"}}}},
};

void ClearPreview() {
  // The 35 blanks cover columns 22 to 56, so the frame at columns 21 and 59 stays intact.
  for (int row = 14; row <= 18; ++row) WriteAt(row, 22, std::string(35, ' '), PcColor::Black, PcColor::Grey);
}

class PreviewWatcher : public LabelWatcher {
 public:
  // The qualified name reaches the free function; a bare ClearPreview() would call this method
  // again without end.
  void ClearPreview() override { calvo::ClearPreview(); }
  void Preview(const DiskLabel& label) override {
    for (int i = 0; i < 5; ++i) WriteAt(14 + i, 25, label[static_cast<std::size_t>(i)], PcColor::Black, PcColor::Grey);
  }
  void Printed() override { Pause(PreviewSeconds); }
};

void LabelErrorBox() {
  ClearPreview();
  SetColors(PcColor::Black, PcColor::Grey);
  CenterText(15, "<< ERROR >>");
  CenterText(16, "Check Printer and Try Again!");
  CenterText(17, "Press any key to continue");
  Bell();
  WaitKey();
}

void LeaveLabels() { BlankRows(8, 24, PcColor::Yellow, PcColor::Blue); }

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
    // Finish stays inside the try, so an error while closing the job also counts as a failed job.
    printer->Finish();
    return true;
  } catch (const std::exception&) {
    // Null here means OpenPrinter itself threw, so there are no modes to put back.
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
  // Asks for both ends again until the end is not below the start: 12 to 5 is refused, 7 to 7 is
  // accepted.
  do {
    start = EditField(10, 46, 5, PcColor::White, PcColor::Black, "").TextWithUpMark();
    end = EditField(10, 55, 5, PcColor::White, PcColor::Black, "").TextWithUpMark();
  } while (RangeValue(end) < RangeValue(start));
}

}  // namespace

void PrintLabels() {
  BlankRows(8, 12, PcColor::Yellow, PcColor::Blue);
  DrawBox({3, 8, 78, 11}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  SetColors(PcColor::Black, PcColor::Grey);
  CenterText(9, "<<  Print Labels  >>");
  WriteAt(10, 22, "Print Disk Labels from :", PcColor::Black, PcColor::Grey);
  WriteAt(10, 46, "     ", PcColor::Black, PcColor::Black);
  WriteAt(10, 51, " to ", PcColor::Black, PcColor::Grey);
  WriteAt(10, 55, "     ", PcColor::Black, PcColor::Black);
  std::string start, end;
  // Asked once per visit, so both buttons work with this range fixed until the screen is left.
  AskRange(start, end);
  DrawBox({21, 13, 59, 19}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  DrawBox({3, 21, 78, 25}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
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
        // The error box has already waited for its key, so the screen closes without another
        // prompt.
        if (!printed) return LeaveLabels();
        ClearPreview();
        SetColors(PcColor::Black, PcColor::Grey);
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
