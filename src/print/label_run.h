// A run of disk labels for a range of disk numbers, as printer bytes, with
// the screen told about each label so it can preview it.
#pragma once

#include <stdexcept>
#include <string_view>

#include "platform/printer_stream.h"
#include "print/disk_label.h"

namespace calvo {

class LabelWatcher {
 public:
  virtual ~LabelWatcher() = default;
  virtual void ClearPreview() = 0;
  virtual void Preview(const DiskLabel& label) = 0;
  // The label has been sent to the printer.
  virtual void Printed() = 0;
};

// A range starting at 0 or below: there is no such record to read.
struct LabelRangeFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Labels of the disks numbered start to end that the catalogue holds
// (numbers past its last record are passed over), between the label modes
// on and off. Disks that are not catalogued, or whose name contains
// "DELETED", get no label. Throws on any failure, the label modes left on.
void PrintLabelRun(std::string_view databaseName, long long start, long long end, PrinterStream& printer,
                   LabelWatcher& watcher);
// The alignment label.
void PrintTestLabelJob(PrinterStream& printer);
// Puts the printer modes back after a failed run, when the printer still
// takes bytes; a printer that does not is left alone.
void RestoreLabelModes(PrinterStream& printer) noexcept;

}  // namespace calvo
