// calvodir-scan: one scan of a catalogue in the current directory, as a
// process of its own so that the scripts time and measure it the same way
// as the line-based peer programs beside it.
//
//   calvodir-scan records BASE       every file record through the scanner
//   calvodir-scan files BASE WORD    the file search
//   calvodir-scan disks BASE WORD    the disk search
//   calvodir-scan idle               nothing: the size of the bare process
//
// Prints a count (records, or matches; the limit shows as 1000).
#include <cstdio>
#include <string>

#include "catalog/record_scanner.h"
#include "search/search_scan.h"

int main(int argc, char** argv) {
  using namespace calvo;
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "idle") return 0;
  if (mode == "records" && argc == 3) {
    long long nonBlank = 0;
    ScanResult result = ScanRecords(argv[2], CatalogFile::Files, [&](std::int32_t, std::string_view record) {
      nonBlank += record[0] != ' ';
      return true;
    });
    if (!result.ok()) {
      std::fprintf(stderr, "%s\n", result.error.c_str());
      return 1;
    }
    std::printf("%d %lld\n", result.recordsVisited, nonBlank);
    return 0;
  }
  if ((mode == "files" || mode == "disks") && argc == 4) {
    SearchResult result = mode == "files" ? FileSearch(argv[2], argv[3]) : DiskSearch(argv[2], argv[3]);
    if (result.end == SearchEnd::Failed) {
      std::fprintf(stderr, "%s\n", result.error.c_str());
      return 1;
    }
    std::printf("%d\n", result.end == SearchEnd::LimitReached ? MatchLimit : static_cast<int>(result.matches.size()));
    return 0;
  }
  std::fprintf(stderr, "usage: calvodir-scan records BASE | files BASE WORD | disks BASE WORD | idle\n");
  return 2;
}
