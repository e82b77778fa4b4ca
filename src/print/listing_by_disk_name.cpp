#include <string>

#include "catalog/sort_texts.h"
#include "print/letter_passes.h"
#include "print/listing_state.h"
#include "print/listings.h"
#include "print/record_rules.h"
#include "print/record_source.h"
#include "shell/globals.h"

namespace {

// Name (40), set part (3), set total (3), disk number (5): equal names sort
// by their set fields as text, then by disk number.
constexpr std::size_t KeyLength = 51;
constexpr int SingleSortLastLine = 58;
constexpr int PassPageEnd = 60;

// The key, and after it the record it was made from, so that the disk
// block is printed from the record that was collected. The disk number in
// the key makes every key unique, so what follows it never changes the
// order.
void Collect(std::int32_t index, std::string_view record) {
  StoreCollected(index, RecordField(record, DiskColumns::DiskName));
  AppendCollected(index, RecordField(record, DiskColumns::SetPart));
  AppendCollected(index, RecordField(record, DiskColumns::SetTotal));
  AppendCollected(index, RecordField(record, DiskColumns::DiskNo));
  AppendCollected(index, record);
}

std::string_view CollectedRecord(std::int32_t index) {
  return std::string_view(TextArray[static_cast<std::size_t>(index)]).substr(KeyLength);
}

void SingleSort(std::string_view databaseName, PrinterLines& out, ListingProgress& progress) {
  PageState state;
  progress.Open("READING IN FILES!");
  EachRecord(databaseName, CatalogFile::Disks, [&](std::int32_t r, std::string_view record) {
    if (!IsListedDisk(record, r)) return;
    ++FileLineCount;
    Collect(FileLineCount, record);
  });
  progress.Stage("   SORTING FILES!   ");
  SortTexts(1, FileLineCount);
  progress.Stage("  PRINTING FILES!  ");
  for (std::int32_t i = 1; i <= FileLineCount; ++i) {
    progress.Tick();
    if (state.headerNeeded) {
      PrintPageHeader(out, databaseName, state.page, ColumnTitles::Disks);
      state.line = 6;
      state.headerNeeded = false;
    }
    PrintDiskBlock(out, CollectedRecord(i));
    state.line += 3;
    if (state.line >= SingleSortLastLine) EndPage(out, state);
  }
  PrintPageEnd(out);
  out.Flush();
  progress.Close(false);
}

void PrintPass(std::string_view databaseName, PrinterLines& out, ListingProgress& progress,
               PageState& state, std::int32_t count) {
  for (std::int32_t i = 1; i <= count; ++i) {
    progress.Tick();
    if (state.line >= PassPageEnd || state.headerNeeded) {
      if (!state.headerNeeded) PrintPageEnd(out);
      PrintPageHeader(out, databaseName, state.page, ColumnTitles::Disks);
      // This method counts from 5 after a header: 19 blocks a page.
      state.line = 5;
      ++state.page;
      state.headerNeeded = false;
    }
    PrintDiskBlock(out, CollectedRecord(i));
    state.line += 3;
  }
}

void LetterPassSort(std::string_view databaseName, PrinterLines& out, ListingProgress& progress) {
  PageState state;
  progress.Open("READING IN FILES!");
  for (const LetterPass& pass : LetterPasses) {
    progress.Stage("  READING IN FILES!  ");
    std::int32_t collected = 0;
    EachRecord(databaseName, CatalogFile::Disks, [&](std::int32_t r, std::string_view record) {
      std::string_view name = RecordField(record, DiskColumns::DiskName);
      auto first = static_cast<unsigned char>(name.empty() ? ' ' : name[0]);
      if (!pass.Takes(first)) return;
      // Every pass tests validity: a never-written record (first byte 0)
      // falls in the pass for A, and a record whose number is not its own
      // can start with any letter.
      if (!HoldsOwnNumber(record, r)) return;
      if (pass.IsPassForD() && StartsDeleted(name)) return;
      ++collected;
      Collect(collected, record);
    });
    progress.Tick();
    progress.Stage("    SORTING FILES!    ");
    SortTexts(1, collected);
    progress.Stage("   PRINTING FILES!   ");
    PrintPass(databaseName, out, progress, state, collected);
  }
  progress.Stage("    SORTING FILES!    ");
  progress.Stage("   PRINTING FILES!   ");
  PrintPageEnd(out);
  out.Flush();
  progress.Close(true);
}

}  // namespace

void PrintListingByDiskName(std::string_view databaseName, PrinterStream& printer,
                            ListingProgress& progress) {
  PrinterLines out(printer);
  CollectionGuard collection;
  FileLineCount = 0;
  if (CountRecords(databaseName, CatalogFile::Disks) < LetterPassThreshold) {
    SingleSort(databaseName, out, progress);
  } else {
    LetterPassSort(databaseName, out, progress);
  }
}
