#include <string>

#include "catalog/sort_texts.h"
#include "print/letter_passes.h"
#include "print/listing_state.h"
#include "print/listings.h"
#include "print/record_rules.h"
#include "print/record_source.h"
#include "shell/globals.h"

namespace {

// The single sort fills 55 file lines a page (counter 6 to 60).
constexpr int SingleSortPageEnd = 61;
// The letter passes break before the line that finds the counter at 60.
constexpr int PassPageEnd = 60;

void PrintFileLineHeader(PrinterLines& out, std::string_view databaseName, PageState& state) {
  PrintPageHeader(out, databaseName, state.page, ColumnTitles::Files);
  state.line = 6;
  state.headerNeeded = false;
}

void SingleSort(std::string_view databaseName, PrinterLines& out, ListingProgress& progress) {
  PageState state;
  progress.Open("READING IN FILES!");
  EachRecord(databaseName, CatalogFile::Files, [&](std::int32_t, std::string_view record) {
    if (FileEntryIsDeleted(record)) return;
    ++FileLineCount;
    // The 67-character line, two blanks, the disk number as stored.
    StoreCollected(FileLineCount, RecordField(record, FileColumns::FileEntry));
    AppendCollected(FileLineCount, "  ");
    AppendCollected(FileLineCount, RecordField(record, FileColumns::FileDiskNo));
  });
  progress.Tick();
  progress.Stage("   SORTING FILES!   ");
  SortTexts(1, FileLineCount);
  progress.Stage("  PRINTING FILES!  ");
  for (std::int32_t i = 1; i <= FileLineCount; ++i) {
    progress.Tick();
    if (state.headerNeeded) PrintFileLineHeader(out, databaseName, state);
    out.At(4, TextArray[static_cast<std::size_t>(i)]);
    out.EndLine();
    ++state.line;
    if (state.line >= SingleSortPageEnd) EndPage(out, state);
  }
  PrintPageEnd(out);
  out.Flush();
  progress.Close(false);
}

void PrintPass(std::string_view databaseName, PrinterLines& out, ListingProgress& progress,
               PageState& state, std::int32_t count) {
  for (std::int32_t i = 1; i <= count; ++i) {
    progress.Tick();
    if (state.line == PassPageEnd || state.headerNeeded) {
      if (!state.headerNeeded) PrintPageEnd(out);
      // The page number moves on after its header here, not at the page end.
      PrintFileLineHeader(out, databaseName, state);
      ++state.page;
    }
    out.Line(TextArray[static_cast<std::size_t>(i)]);
    ++state.line;
  }
}

void LetterPassSort(std::string_view databaseName, PrinterLines& out, ListingProgress& progress) {
  PageState state;
  progress.Open("READING IN FILES!");
  for (const LetterPass& pass : LetterPasses) {
    progress.Stage("  READING IN FILES!  ");
    std::int32_t collected = 0;
    EachRecord(databaseName, CatalogFile::Files, [&](std::int32_t, std::string_view record) {
      std::string_view entry = RecordField(record, FileColumns::FileEntry);
      auto first = static_cast<unsigned char>(entry.empty() ? ' ' : entry[0]);
      if (!pass.Takes(first)) return;
      if (pass.IsPassForD() && StartsDeleted(entry)) return;
      ++collected;
      StoreCollected(collected, "   ");
      AppendCollected(collected, entry);
      AppendCollected(collected, "  ");
      AppendCollected(collected, TrimmedBlanks(RecordField(record, FileColumns::FileDiskNo)));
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

void PrintListingByFileName(std::string_view databaseName, PrinterStream& printer,
                            ListingProgress& progress) {
  PrinterLines out(printer);
  CollectionGuard collection;
  FileLineCount = 0;
  if (CountRecords(databaseName, CatalogFile::Files) < LetterPassThreshold) {
    SingleSort(databaseName, out, progress);
  } else {
    LetterPassSort(databaseName, out, progress);
  }
}
