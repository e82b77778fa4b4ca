// The plain form of a search from the shell: the lines the screen would
// show, and nothing else, for a pipe or a file.
#include <cstdio>
#include <optional>

#include "catalog/record_layout.h"
#include "text/cp437.h"
#include "text/text_output.h"
#include "search/command_line_bars.h"
#include "search/command_line_matches.h"
#include "search/command_line_query.h"
#include "search/command_line_scan.h"
#include "search/command_line_search.h"

namespace calvo {

namespace {

// The bar's text, as the screen would show it, and why when known.
int Fail(std::FILE* err, const std::string& tail, const std::string& reason) {
  std::fprintf(err, "%s\n", Cp437ToUtf8(ErrorBarText(tail)).c_str());
  if (!reason.empty()) std::fprintf(err, "calvodir: %s\n", reason.c_str());
  return SearchFailed;
}

bool ShowsBlank(char code) { return code == ' ' || code == '\0' || code == '\xFF'; }

// Without the blanks it ends in (0x20, and the codes 0x00 and 0xFF that
// show as one).
std::string_view WithoutTrailingBlanks(std::string_view cp437) {
  while (!cp437.empty() && ShowsBlank(cp437.back())) cp437.remove_suffix(1);
  return cp437;
}

// The line without the blanks it ends in, every byte as its glyph's
// UTF-8, then "\n".
void PutLine(TextOutput& out, std::string_view cp437) {
  out.AppendCp437(WithoutTrailingBlanks(cp437));
  out.text() += '\n';
}

// The line FileMatchLine makes, put straight into the output: three
// blanks, the FileEntry, two blanks and FileDiskNo, without the blanks it
// ends in (so a record of blanks gives an empty line).
void PutFileLine(TextOutput& out, std::string_view record) {
  std::string_view entry = RecordField(record, FileRecordOffset::FileEntry);
  const std::string_view diskNo = WithoutTrailingBlanks(RecordField(record, FileRecordOffset::FileDiskNo));
  if (diskNo.empty()) entry = WithoutTrailingBlanks(entry);
  std::string& text = out.text();
  if (!entry.empty() || !diskNo.empty()) {
    text.append(FileLineColumn - 1, ' ');
    out.AppendCp437(entry);
  }
  if (!diskNo.empty()) {
    // Up to the end of the entry's columns (a short record reads as
    // blanks there), then the two blanks before the number.
    text.append(static_cast<std::size_t>(FileRecordOffset::FileEntry.width) - entry.size() + 2, ' ');
    out.AppendCp437(diskNo);
  }
  text += '\n';
}

}  // namespace

int PlainCommandLineSearch(const std::string& tail, int outFd, std::FILE* err) {
  std::optional<CommandLineQuery> query = ParseCommandTail(tail);
  if (!query) return Fail(err, tail, "");
  CommandLineScan scan(*query);
  if (!scan.IsOpen()) return Fail(err, tail, scan.error());

  TextOutput out(outFd);
  MatchLine line;
  bool listed = false;
  bool disks = query->kind == CatalogFile::Disks;
  bool read = scan.ForEachListed([&](std::string_view record) {
    listed = true;
    if (disks) {
      DiskNameLine(record, line);
      PutLine(out, line.View());
      DiskDescriptionLine(record, line);
      PutLine(out, line.View());
    } else {
      PutFileLine(out, record);
    }
    out.Written();
    return !out.Failed();  // nobody reads the rest
  });
  if (!read) {
    out.Finish();
    return Fail(err, tail, scan.error());
  }
  if (!out.Finish()) return Fail(err, tail, "cannot write the results: " + out.error());
  return listed ? SearchListedSomething : SearchListedNothing;
}

}  // namespace calvo
