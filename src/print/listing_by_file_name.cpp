#include <string>

#include "catalog/sort_texts.h"
#include "print/letter_passes.h"
#include "print/listing_state.h"
#include "print/listings.h"
#include "catalog/record_layout.h"
#include "catalog/removal_rules.h"
#include "print/record_source.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// The single sort fills 55 file lines a page (counter 6 to 60).
constexpr int SingleSortPageEnd = 61;
// The letter passes break before the line that finds the counter at 60.
constexpr int PassPageEnd = 60;

// A letter pass's text: three blanks, the 67-character line, two blanks and
// the disk number (FileDiskNo, trimmed, at most its width).
constexpr std::string_view PassTextIndent = "   ";
constexpr std::string_view DiskNoGap = "  ";
constexpr std::size_t PassTextLength =
    PassTextIndent.size() + FileLineLength + DiskNoGap.size() + FileRecordOffset::FileDiskNo.width;

// The header now, whatever the state says: the letter passes decide by
// their own counter when a page starts.
void PrintFileLineHeader(PrinterLines& out, std::string_view databaseName, PageState& state) {
  state.headerNeeded = true;
  StartPageIfDue(out, databaseName, state, ColumnTitles::Files);
}

void SingleSort(std::string_view databaseName, PrinterLines& out, ListingProgress& progress) {
  PageState state;
  std::string text;
  progress.Open("READING IN FILES!");
  EachRecord(databaseName, CatalogFile::Files, [&](std::int32_t, std::string_view record) {
    if (FileEntryIsDeleted(record)) return;
    ++FileLineCount;
    // The 67-character line, two blanks, the disk number as stored.
    text.assign(RecordField(record, FileRecordOffset::FileEntry));
    text += "  ";
    text += RecordField(record, FileRecordOffset::FileDiskNo);
    StoreCollected(FileLineCount, text);
  });
  progress.Tick();
  progress.Stage("   SORTING FILES!   ");
  SortCollected(1, FileLineCount);
  progress.Stage("  PRINTING FILES!  ");
  for (std::int32_t i = 1; i <= FileLineCount; ++i) {
    progress.Tick();
    if (state.headerNeeded) PrintFileLineHeader(out, databaseName, state);
    out.At(4, CollectedText(i));
    out.EndLine();
    ++state.line;
    if (state.line >= SingleSortPageEnd) EndPage(out, state);
  }
  EndListing(out, progress, ListingEnd::InOneGo);
}

void LetterPassSort(std::string_view databaseName, PrinterLines& out, ListingProgress& progress) {
  PageState state;
  progress.Open("READING IN FILES!");
  auto pass = [](std::int32_t, std::string_view record) {
    std::string_view entry = RecordField(record, FileRecordOffset::FileEntry);
    // The removal mark is the whole trimmed line, as in the single sort:
    // a file whose name only starts with DELETED (DELETED.TXT) is a real
    // file and is listed whatever the size of the catalogue.
    if (FileEntryIsDeleted(record)) return NoPass;
    return LetterPassOf(static_cast<unsigned char>(entry[0]));
  };
  auto build = [](std::string_view record, std::string& text) {
    text += PassTextIndent;
    text += RecordField(record, FileRecordOffset::FileEntry);
    text += DiskNoGap;
    text += TrimmedBlanks(RecordField(record, FileRecordOffset::FileDiskNo));
  };
  auto print = [&](std::int32_t low, std::int32_t high) {
    for (std::int32_t i = low; i <= high; ++i) {
      progress.Tick();
      if (state.line == PassPageEnd || state.headerNeeded) {
        if (!state.headerNeeded) PrintPageEnd(out);
        // The page number moves on after its header here, not at the page end.
        PrintFileLineHeader(out, databaseName, state);
        ++state.page;
      }
      out.Line(CollectedText(i));
      ++state.line;
    }
  };
  RunLetterPasses(databaseName, CatalogFile::Files, progress, pass, build, print, PassTextLength);
  EndListing(out, progress, ListingEnd::AfterLetterPasses);
}

}  // namespace

void PrintListingByFileName(std::string_view databaseName, PrinterStream& printer, ListingProgress& progress) {
  PrinterLines out(printer);
  RunSortedListing(
      databaseName, CatalogFile::Files, [&] { SingleSort(databaseName, out, progress); },
      [&](std::int32_t) { LetterPassSort(databaseName, out, progress); });
}

}  // namespace calvo
