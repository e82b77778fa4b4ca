#include <string>

#include "catalog/sort_texts.h"
#include "print/letter_passes.h"
#include "print/listing_state.h"
#include "print/listings.h"
#include "print/record_rules.h"
#include "print/record_source.h"
#include "catalog/shared_state.h"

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
void CollectInto(std::string_view record, std::string& text) {
  text += RecordField(record, DiskColumns::DiskName);
  text += RecordField(record, DiskColumns::SetPart);
  text += RecordField(record, DiskColumns::SetTotal);
  text += RecordField(record, DiskColumns::DiskNo);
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
    if (!IsListedDisk(record, r)) return;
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

void LetterPassSort(std::string_view databaseName, PrinterLines& out, ListingProgress& progress) {
  PageState state;
  progress.Open("READING IN FILES!");
  auto pass = [](std::int32_t r, std::string_view record) {
    std::string_view name = RecordField(record, DiskColumns::DiskName);
    // Every pass tests validity: a never-written record (first byte 0)
    // falls in the pass for A, and a record whose number is not its own
    // can start with any letter.
    if (!HoldsOwnNumber(record, r)) return NoPass;
    int p = LetterPassOf(static_cast<unsigned char>(name[0]));
    if (p == PassForD && StartsDeleted(name)) return NoPass;
    return p;
  };
  auto build = [](std::string_view record, std::string& text) { CollectInto(record, text); };
  auto print = [&](std::int32_t low, std::int32_t high) {
    for (std::int32_t i = low; i <= high; ++i) {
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
  };
  RunLetterPasses(databaseName, CatalogFile::Disks, progress, pass, build, print, KeyLength + DiskRecordLength);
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
