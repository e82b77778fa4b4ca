// The letter passes of the sorted listings, for catalogues too large to
// sort in one go: one pass per letter A to Z, the pass for A also taking
// everything below A (blank, digits, punctuation), and a last pass for
// everything above Z (the square bracket, the underscore, lower case,
// characters from 128 up) so that no text is left out. Each pass is sorted
// on its own and printed after the one before.
//
// The catalogue is first read once to count what each pass will collect;
// then as many consecutive passes as fit a fixed amount of memory are
// collected in one reading of the file, each into its own run of the collection.
// The printout is the same as with one reading per letter; the memory is
// bounded by the budget (or by the largest single pass), not by the
// catalogue.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_names.h"
#include "catalog/shared_state.h"
#include "catalog/sort_texts.h"
#include "print/listing_progress.h"
#include "print/listing_state.h"
#include "print/record_source.h"

namespace calvo {

// At this many records and more, the sorted listings no longer sort in one
// go but in passes of one first letter each.
constexpr int LetterPassThreshold = 10000;

constexpr int LetterPassCount = 27;
constexpr int NoPass = -1;

// The pass (0 for A ... 25 for Z, 26 above Z) that collects a text whose
// first character is `first`.
constexpr int LetterPassOf(unsigned char first) {
  if (first <= 'A') return 0;
  if (first > 'Z') return LetterPassCount - 1;
  return first - 'A';
}
constexpr int PassForD = 'D' - 'A';

// Consecutive passes collected in one reading: first..last.
struct PassGroup {
  int first;
  int last;
};

// Groups passes in order so that each group's bytes stay within budget; a
// pass larger than the budget is a group of its own. Passes that collect
// nothing join any group.
std::vector<PassGroup> GroupLetterPasses(const std::array<std::int64_t, LetterPassCount>& bytes, std::int64_t budget);

// Memory a collection may hold at once, beyond which passes are read apart.
constexpr std::int64_t LetterPassBudget = 24 * 1024 * 1024;
// The budget the passes use: LetterPassBudget, unless a test has set its
// own to read every pass apart (tests/support/print_seams.h).
std::int64_t LetterPassBudgetInUse();
// What one collected text costs beyond its characters (string and heap).
constexpr std::int64_t CollectedOverhead = 48;

// Runs the passes over every record of the file.
//   pass(r, record): the pass collecting this record, or NoPass;
//   build(record, text): the collected text (into text, cleared first);
//   print(low, high): prints collected elements low..high, already sorted.
template <typename Pass, typename Build, typename Print>
void RunLetterPasses(std::string_view base, CatalogFile file, ListingProgress& progress, Pass&& pass, Build&& build,
                     Print&& print, std::size_t textLength) {
  std::array<std::int64_t, LetterPassCount> counts{};
  EachRecord(base, file, [&](std::int32_t r, std::string_view record) {
    int p = pass(r, record);
    if (p != NoPass) ++counts[static_cast<std::size_t>(p)];
  });
  std::array<std::int64_t, LetterPassCount> bytes{};
  for (std::size_t p = 0; p < counts.size(); ++p)
    bytes[p] = counts[p] * (static_cast<std::int64_t>(textLength) + CollectedOverhead);

  std::string text;
  for (const PassGroup& group : GroupLetterPasses(bytes, LetterPassBudgetInUse())) {
    // Each pass of the group has its own run of elements, from start[p].
    std::array<std::int64_t, LetterPassCount> start{}, filled{};
    std::int64_t next = 1;
    for (int p = group.first; p <= group.last; ++p) {
      start[static_cast<std::size_t>(p)] = next;
      next += counts[static_cast<std::size_t>(p)];
    }
    progress.Stage("  READING IN FILES!  ");
    EachRecord(base, file, [&](std::int32_t r, std::string_view record) {
      int p = pass(r, record);
      if (p < group.first || p > group.last) return;
      auto at = static_cast<std::size_t>(p);
      // A record rewritten since the count (by another program) can only
      // be left out, never written over the next pass's run.
      if (filled[at] == counts[at]) return;
      text.clear();
      build(record, text);
      StoreCollected(static_cast<std::int32_t>(start[at] + filled[at]), text);
      ++filled[at];
    });
    for (int p = group.first; p <= group.last; ++p) {
      auto at = static_cast<std::size_t>(p);
      auto low = static_cast<std::int32_t>(start[at]);
      auto high = static_cast<std::int32_t>(start[at] + filled[at] - 1);
      progress.Tick();
      progress.Stage("    SORTING FILES!    ");
      SortCollected(low, high);
      progress.Stage("   PRINTING FILES!   ");
      print(low, high);
    }
  }
}

// A sorted listing of the records of `file`: inOneGo() below
// LetterPassThreshold records, inPasses(recordCount) from there. Both
// collect from element 1 (FileLineCount starts at 0), and the collection's
// memory is given back however the listing ends.
template <typename InOneGo, typename InPasses>
void RunSortedListing(std::string_view base, CatalogFile file, InOneGo&& inOneGo, InPasses&& inPasses) {
  CollectionGuard collection;
  FileLineCount = 0;
  const std::int32_t recordCount = CountRecords(base, file);
  if (recordCount < LetterPassThreshold) {
    inOneGo();
  } else {
    inPasses(recordCount);
  }
}

}  // namespace calvo
