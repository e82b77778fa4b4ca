#include <algorithm>
#include <array>
#include <string>

#include "catalog/sort_texts.h"
#include "print/collected_disks.h"
#include "print/letter_passes.h"
#include "print/listing_state.h"
#include "print/listings.h"
#include "catalog/record_layout.h"
#include "catalog/removal_rules.h"
#include "print/record_source.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// Name (40), set part (3), set total (3), disk number (5): equal names sort
// by their set fields as text, then by disk number.
constexpr std::size_t KeyLength = 51;
constexpr int SingleSortLastLine = 58;
constexpr int PassPageEnd = 60;
// How many blocks ahead of the one printed the letter passes ask for a
// record: enough to cover the wait for memory, within what the cache holds.
constexpr std::size_t PrefetchAhead = 8;

// The key, and after it the record it was made from, so that the disk
// block is printed from the record that was collected. The disk number in
// the key makes every key unique, so what follows it never changes the
// order.
void CollectInto(std::string_view record, std::string& text) {
  text += RecordField(record, DiskRecordOffset::DiskName);
  text += RecordField(record, DiskRecordOffset::SetPart);
  text += RecordField(record, DiskRecordOffset::SetTotal);
  text += RecordField(record, DiskRecordOffset::DiskNo);
  text += record;
}

std::string_view CollectedRecord(std::int32_t index) {
  return std::string_view(CollectedText(index)).substr(KeyLength);
}

void SingleSort(std::string_view databaseName, PrinterLines& out, ListingProgress& progress) {
  PageState state;
  std::string text;
  progress.Open("READING IN FILES!");
  EachRecord(databaseName, CatalogFile::Disks, [&](std::int32_t r, std::string_view record) {
    if (!IsCataloguedDisk(record, r)) return;
    ++FileLineCount;
    text.clear();
    CollectInto(record, text);
    StoreCollected(FileLineCount, text);
  });
  progress.Stage("   SORTING FILES!   ");
  SortCollected(1, FileLineCount);
  progress.Stage("  PRINTING FILES!  ");
  for (std::int32_t i = 1; i <= FileLineCount; ++i) {
    progress.Tick();
    StartPageIfDue(out, databaseName, state, ColumnTitles::Disks);
    PrintDiskBlock(out, CollectedRecord(i));
    state.line += 3;
    if (state.line >= SingleSortLastLine) EndPage(out, state);
  }
  EndListing(out, progress, ListingEnd::InOneGo);
}

// The letter passes, A (and everything below it) to Z and then above Z,
// each sorted on its own and printed after the one before. The catalogue
// is read once: each collected disk is kept in one arena and grouped by its
// pass, so the passes print exactly what reading the file once per pass
// would, without a text per disk.
void LetterPassSort(std::string_view databaseName, std::int32_t recordCount, PrinterLines& out,
                    ListingProgress& progress) {
  PageState state;
  progress.Open("READING IN FILES!");
  progress.Stage("  READING IN FILES!  ");
  CollectedDisks disks;
  disks.Reserve(static_cast<std::size_t>(std::min(recordCount, HighestDiskNumber)));
  EachRecord(databaseName, CatalogFile::Disks, [&](std::int32_t r, std::string_view record) {
    // Every pass tests validity: a never-written record (first byte 0)
    // falls in the pass for A, and a record whose number is not its own
    // can start with any letter. The removal mark is the whole trimmed
    // name, as in the single sort: a disk whose name only starts with
    // DELETED is a real disk.
    if (IsCataloguedDisk(record, r)) disks.Add(record);
  });
  // Where each pass's disks will lie once sorted: the passes follow the
  // order of the first character, so one sort of everything puts each
  // pass's disks together, in order, where a sort per pass would.
  std::array<std::size_t, LetterPassCount + 1> starts{};
  for (std::size_t i = 0; i < disks.Size(); ++i)
    ++starts[static_cast<std::size_t>(LetterPassOf(disks.FirstKeyByte(i))) + 1];
  for (std::size_t p = 0; p < LetterPassCount; ++p) starts[p + 1] += starts[p];
  for (std::size_t p = 0; p < LetterPassCount; ++p) {
    progress.Tick();
    progress.Stage("    SORTING FILES!    ");
    if (p == 0) disks.Sort();
    progress.Stage("   PRINTING FILES!   ");
    for (std::size_t i = starts[p]; i < starts[p + 1]; ++i) {
      progress.Tick();
      if (state.line >= PassPageEnd || state.headerNeeded) {
        if (!state.headerNeeded) PrintPageEnd(out);
        PrintPageHeader(out, databaseName, state.page, ColumnTitles::Disks);
        // This method counts from 5 after a header: 19 blocks a page.
        state.line = 5;
        ++state.page;
        state.headerNeeded = false;
      }
      disks.Prefetch(i + PrefetchAhead);
      PrintDiskBlock(out, disks.Record(i));
      state.line += 3;
    }
  }
  EndListing(out, progress, ListingEnd::AfterLetterPasses);
}

}  // namespace

void PrintListingByDiskName(std::string_view databaseName, PrinterStream& printer, ListingProgress& progress) {
  PrinterLines out(printer);
  RunSortedListing(
      databaseName, CatalogFile::Disks, [&] { SingleSort(databaseName, out, progress); },
      [&](std::int32_t recordCount) { LetterPassSort(databaseName, recordCount, out, progress); });
}

}  // namespace calvo
