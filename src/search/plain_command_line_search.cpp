// The plain form of a search from the shell: the lines the screen would
// show, and nothing else, for a pipe or a file.
#include <cstdio>
#include <optional>

#include "text/cp437.h"
#include "search/command_line_bars.h"
#include "search/command_line_matches.h"
#include "search/command_line_query.h"
#include "search/command_line_scan.h"
#include "search/command_line_search.h"
#include "search/plain_output.h"

namespace {

// The bar's text, as the screen would show it, and why when known.
int Fail(std::FILE* err, const std::string& tail, const std::string& reason) {
  std::fprintf(err, "%s\n", Cp437ToUtf8(ErrorBarText(tail)).c_str());
  if (!reason.empty()) std::fprintf(err, "calvodir: %s\n", reason.c_str());
  return SearchFailed;
}

}  // namespace

int PlainCommandLineSearch(const std::string& tail, int outFd, std::FILE* err) {
  std::optional<CommandLineQuery> query = ParseCommandTail(tail);
  if (!query) return Fail(err, tail, "");
  CommandLineScan scan(*query);
  if (!scan.IsOpen()) return Fail(err, tail, scan.error());

  PlainOutput out(outFd);
  MatchLine line;
  bool listed = false;
  bool disks = query->Kind == CatalogFile::Disks;
  bool read = scan.ForEachListed([&](std::string_view record) {
    listed = true;
    if (disks) {
      DiskNameLine(record, line);
      out.Line(line.View());
      DiskDescriptionLine(record, line);
    } else {
      FileMatchLine(record, line);
    }
    out.Line(line.View());
    return !out.Failed();  // nobody reads the rest
  });
  if (!read) {
    out.Flush();
    return Fail(err, tail, scan.error());
  }
  if (!out.Flush()) return Fail(err, tail, out.error());
  return listed ? SearchListedSomething : SearchListedNothing;
}
