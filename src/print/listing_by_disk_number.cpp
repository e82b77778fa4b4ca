#include <string>

#include "catalog/sort_texts.h"
#include "catalog/shared_state.h"
#include "print/listing_state.h"
#include "print/listings.h"
#include "catalog/record_layout.h"
#include "catalog/removal_rules.h"
#include "print/record_source.h"

namespace calvo {

namespace {
// Past this line counter a page is full: 18 disk blocks, or a disk block
// and file lines up to 60 lines with the header.
constexpr int LastDiskLine = 58;

// The disk block of a catalogued disk, on a page with its header; false
// for a record that is not a catalogued disk. The caller decides when the
// page is full.
bool PrintCataloguedDisk(PrinterLines& out, std::string_view databaseName, PageState& state, ListingProgress& progress,
                         std::int32_t recordNumber, std::string_view record) {
  progress.Tick();
  if (!IsCataloguedDisk(record, recordNumber)) return false;
  StartPageIfDue(out, databaseName, state, ColumnTitles::Disks);
  PrintDiskBlock(out, record);
  state.line += 3;
  return true;
}

}  // namespace

void PrintListingByDiskNumber(std::string_view databaseName, PrinterStream& printer, ListingProgress& progress) {
  PrinterLines out(printer);
  PageState state;
  progress.Open("PRINTING FILES!");
  EachRecord(databaseName, CatalogFile::Disks, [&](std::int32_t r, std::string_view record) {
    if (!PrintCataloguedDisk(out, databaseName, state, progress, r, record)) return;
    if (state.line >= LastDiskLine) EndPage(out, state);
  });
  EndListing(out, progress, ListingEnd::InOneGo);
}

void PrintListingByDiskNumberWithFiles(std::string_view databaseName, PrinterStream& printer,
                                       ListingProgress& progress) {
  PrinterLines out(printer);
  PageState state;
  CollectionGuard collection;
  RecordRuns files(databaseName, CatalogFile::Files);
  progress.Open("PRINTING FILES!");
  EachRecord(databaseName, CatalogFile::Disks, [&](std::int32_t r, std::string_view record) {
    if (!PrintCataloguedDisk(out, databaseName, state, progress, r, record)) return;
    if (state.line > LastDiskLine) EndPage(out, state);

    std::int64_t firstFile = LeadingNumber(RecordField(record, DiskRecordOffset::FirstFile));
    if (firstFile == 0) return;
    std::int64_t lastFile = LeadingNumber(RecordField(record, DiskRecordOffset::LastFile));
    std::int32_t m = 0;
    files.Each(firstFile, lastFile, [&](std::int32_t, std::string_view fileRecord) {
      if (FileEntryIsDeleted(fileRecord)) return;
      ++m;
      StoreCollected(m, "   ");
      AppendCollected(m, RecordField(fileRecord, FileRecordOffset::FileEntry));
      AppendCollected(m, "   ");
      AppendCollected(m, TrimmedBlanks(RecordField(fileRecord, FileRecordOffset::FileDiskNo)));
    });
    if (m == 0) return;
    SortCollected(1, m);
    // A page that already has its header gets the file titles here; on a
    // fresh page the header carries them.
    if (!state.headerNeeded) {
      PrintFileTitles(out);
      PrintRule(out);
      state.line += 2;
    }
    for (std::int32_t i = 1; i <= m; ++i) {
      StartPageIfDue(out, databaseName, state, ColumnTitles::Files);
      out.Line(CollectedText(i));
      ++state.line;
      if (state.line >= LastDiskLine) EndPage(out, state);
    }
    // No page-end test after the closing rule: after a page end above, it is
    // the first line of the next page, ahead of that page's header.
    PrintRule(out);
    ++state.line;
  });
  EndListing(out, progress, ListingEnd::InOneGo);
}

}  // namespace calvo
