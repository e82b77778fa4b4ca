#include "search/command_line_search.h"

#include <optional>

#include "screen/keyboard.h"
#include "screen/screen.h"
#include "catalog/record_layout.h"
#include "search/command_line_bars.h"
#include "search/command_line_matches.h"
#include "search/command_line_query.h"
#include "search/command_line_scan.h"
#include "screen/title.h"

namespace calvo {

namespace {

constexpr int FirstResultRow = 9;
constexpr int LastResultRow = 24;
constexpr int ResultRows = LastResultRow - FirstResultRow + 1;  // 16: eight disks or 16 files
constexpr char KeyCtrlC = 3;

// The error bar ends the search wherever it comes, over what is shown.
int ShowError(const std::string& tail) {
  WriteBar(BottomBarRow, ErrorBarText(tail));
  SetColors(PcColor::Grey, PcColor::Black);
  return SearchFailed;
}

// Polls until a key comes; the banner's clock is not redrawn meanwhile.
KeyEvent AwaitKey() {
  for (;;) {
    if (std::optional<KeyEvent> key = InKey()) return *key;
  }
}

void WriteLinePart(int row, const MatchLine& line, int firstColumn, int lastColumn) {
  Locate(row, firstColumn);
  WriteText(line.View().substr(static_cast<std::size_t>(firstColumn - 1),
                               static_cast<std::size_t>(lastColumn - firstColumn + 1)));
}

// Writes one match at the line counter and pages when the region is full.
// False when the user ended the search at the paging prompt.
class ResultPages {
 public:
  explicit ResultPages(CatalogFile kind) : disks_(kind == CatalogFile::Disks) {}

  bool Show(std::string_view record) {
    listed_ = true;
    MatchLine line;
    SetColors(PcColor::Grey, PcColor::Blue);
    int row = FirstResultRow + counter_;
    if (disks_) {
      DiskNameLine(record, line);
      WriteLinePart(row, line, DiskNoColumn, DiskRecordOffset::DiskNo.width);
      WriteLinePart(row, line, DiskLineColumn, line.length);
      DiskDescriptionLine(record, line);
      WriteLinePart(row + 1, line, DiskLineColumn, line.length);
      counter_ += 2;
    } else {
      FileMatchLine(record, line);
      WriteLinePart(row, line, FileLineColumn, line.length);
      counter_ += 1;
    }
    if (counter_ < ResultRows) return true;
    counter_ = 0;
    return NextPage();
  }
  bool Listed() const { return listed_; }

 private:
  bool NextPage() {
    WriteBar(BottomBarRow, PagingPromptText);
    KeyEvent key = AwaitKey();
    // Ctrl-C reaches the program as a key; here it ends the search as
    // Escape does, the terminal then restored like at every end.
    if (key.Is(KeyEscape) || key.Is(KeyCtrlC)) {
      Locate(BottomBarRow, 1);
      SetColors(PcColor::Grey, PcColor::Black);
      return false;
    }
    SetColors(PcColor::Grey, PcColor::Blue);
    ClearScreen();  // the results region only
    return true;
  }

  bool disks_;
  bool listed_ = false;
  int counter_ = 0;
};

void StartResults(const CommandLineQuery& query) {
  DrawTitle();
  WriteBar(HeaderBarRow, HeaderBarText(query.searchWord));
  SetScrollRegion(FirstResultRow, LastResultRow);
}

}  // namespace

int CommandLineSearch(const std::string& tail) {
  SetColors(PcColor::Grey, PcColor::Black);
  SetScrollRegion(1, ScreenRows);
  ClearScreen();
  std::optional<CommandLineQuery> query = ParseCommandTail(tail);
  if (!query) return ShowError(tail);

  // The disk file is opened under the banner, the file file before it: a
  // file file that cannot be opened leaves the screen black.
  bool disks = query->kind == CatalogFile::Disks;
  if (disks) StartResults(*query);
  CommandLineScan scan(*query);
  if (!scan.IsOpen()) return ShowError(tail);
  if (!disks) StartResults(*query);

  ResultPages pages(query->kind);
  bool ended = false;
  bool read = scan.ForEachListed([&](std::string_view record) {
    ended = !pages.Show(record);
    return !ended;
  });
  if (!read) return ShowError(tail);
  if (ended) return SearchListedSomething;

  WriteBar(BottomBarRow, EndOfSearchText);
  SetColors(PcColor::Grey, PcColor::Black);
  AwaitKey();
  SetScrollRegion(1, ScreenRows);
  SetColors(PcColor::Yellow, PcColor::Blue);
  ClearScreen();
  DrawTitle();
  SetColors(PcColor::Grey, PcColor::Black);
  Locate(24, 1);
  return pages.Listed() ? SearchListedSomething : SearchListedNothing;
}

}  // namespace calvo
