/*
 * Prints labels for a range of disk records and tells a watcher about each one. The label modes go
 * on first and off only after a run that completes; when one throws, RestoreLabelModes is there to
 * turn them off.
 */
#include "print/label_run.h"

#include <algorithm>
#include <string>

#include "catalog/record_layout.h"
#include "catalog/removal_rules.h"
#include "print/record_source.h"

namespace calvo {

namespace {

bool GetsLabel(std::string_view record, std::int32_t r) {
  return HoldsOwnNumber(record, r) && !ContainsDeleted(RecordField(record, DiskRecordOffset::DiskName));
}

}  // namespace

void PrintLabelRun(std::string_view databaseName, long long start, long long end, PrinterStream& printer,
                   LabelWatcher& watcher) {
  PrinterLines out(printer);
  watcher.ClearPreview();
  StartLabelModes(out);
  RecordRuns disks(databaseName, CatalogFile::Disks);
  std::int32_t n = disks.RecordTotal();
  // Only a range that is not empty can throw: 0 to 5 does, while 0 to -1 passes and prints no
  // label.
  if (start <= end && start <= n && start < 1) {
    out.Flush();
    throw LabelRangeFault("no disk record " + std::to_string(start));
  }
  disks.Each(start, std::min<long long>(end, n), [&](std::int32_t r, std::string_view record) {
    watcher.ClearPreview();
    if (!GetsLabel(record, r)) return;
    DiskLabel label = BuildDiskLabel(record);
    watcher.Preview(label);
    PrintDiskLabel(out, label);
    // Flushed before Printed, so the watcher hears of a label only once its bytes have been passed
    // on.
    out.Flush();
    watcher.Printed();
  });
  watcher.ClearPreview();
  EndLabelModes(out);
  out.Flush();
}

void PrintTestLabelJob(PrinterStream& printer) {
  PrinterLines out(printer);
  PrintTestLabel(out);
  out.Flush();
}

void RestoreLabelModes(PrinterStream& printer) noexcept {
  try {
    PrinterLines out(printer);
    EndLabelModes(out);
    out.Flush();
  } catch (...) {
    // The printer no longer takes bytes; there is nothing more to do.
  }
}

}  // namespace calvo
