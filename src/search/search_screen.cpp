#include "search/search_screen.h"

#include <cstddef>
#include <string>

#include "catalog/catalog_names.h"
#include "forms/open_database.h"
#include "catalog/record_layout.h"
#include "screen/button.h"
#include "screen/choice.h"
#include "screen/field_editor.h"
#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/screen.h"
#include "search/catalog_alert.h"
#include "search/match_list.h"
#include "search/record_browser.h"
#include "search/search_scan.h"
#include "search/view_list.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

constexpr Button Buttons[] = {
    {.key = 'D',
     .box = {42, 9, 52, 13},
     .zone = {43, 10, 51, 12},
     .labels = {{{.at = {10, 43}, .text = " SEARCH"},
                 {.at = {11, 43}, .text = "  FOR"},
                 {.at = {12, 43}, .text = " <D>ISK"}}}},
    {.key = 'F',
     .box = {54, 9, 64, 13},
     .zone = {55, 10, 63, 12},
     .labels = {{{.at = {10, 55}, .text = " SEARCH"},
                 {.at = {11, 55}, .text = "  FOR"},
                 {.at = {12, 55}, .text = " <F>ILE"}}}},
    {.key = 'M',
     .box = {66, 10, 76, 13},
     .zone = {67, 11, 75, 12},
     .labels = {{{.at = {11, 68}, .text = "<M>AIN"}, {.at = {12, 68}, .text = " MENU"}}}},
};

constexpr std::string_view HeaderStart = "SEARCHING FOR [ ";
constexpr std::string_view HeaderEnd = "PRESS <ESC> KEY TO EXIT!!";
constexpr std::size_t HeaderGap = 4;  // blanks between "]" and "PRESS"

// "SEARCHING FOR [ text ]    PRESS <ESC> KEY TO EXIT!!", centred. The
// longest texts would make it longer than a row: the gap before "PRESS"
// gives way first, so the whole text is still shown and nothing wraps onto
// the next row.
void ShowHeader() {
  std::string header = std::string(HeaderStart) + SearchText + " ]";
  std::size_t room = ScreenColumns - std::min<std::size_t>(ScreenColumns, header.size() + HeaderEnd.size());
  header += std::string(std::min(HeaderGap, room), ' ');
  header += HeaderEnd;
  header.resize(std::min<std::size_t>(header.size(), ScreenColumns));
  SetColors(PcColor::Black, PcColor::Grey);
  CenterText(9, header);
}

void ShowCountBox() {
  DrawBox({5, 10, 13, 13}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  WriteAt(11, 6, " FOUND", PcColor::Black, PcColor::Grey);
  WriteAt(12, 7, "     ", PcColor::Black, PcColor::Black);
}

// The panel a search runs in: its header and the count of matches so far.
void ShowScanPanel() {
  DrawBox({3, 8, 78, 14}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  ShowHeader();
  ShowCountBox();
}

void ShowCount(int count) {
  WriteAt(12, 7, NumberText(count), PcColor::White, PcColor::Black);
  Refresh();  // the count is seen growing while the scan runs
}

void ShowMatchLimit(int seconds) {
  ShadowBox({20, 19, 60, 22}, PcColor::Yellow, PcColor::Red, BoxShadow::On);
  SetColors(PcColor::White, PcColor::Red);
  CenterText(20, "MORE THAN 1000 MATCHES FOUND!!");
  CenterText(21, "PLEASE TRY ANOTHER SEARCH STRING!!");
  Bell();
  Pause(seconds);
  BlankRows(19, 23, PcColor::Yellow, PcColor::Blue);
}

void ShowReadFailure(CatalogFile file) {
  CatalogAlert(19, "CANNOT READ " + CatalogFileName(DatabaseName, file) + " - SEARCH STOPPED!!!");
}

// The panel and its input field; the text typed.
std::string AskSearchText() {
  ResetMatchList();
  SearchText.clear();
  DrawBox({3, 8, 78, 14}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  WriteAt(9, 21, "ENTER", PcColor::Black, PcColor::Grey);
  WriteAt(10, 18, "SEARCH FOR ?", PcColor::Black, PcColor::Grey);
  DrawBox({5, 11, 40, 13}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  WriteAt(12, 6, std::string(34, ' '), PcColor::Black, PcColor::Black);
  return EditField(12, 6, 34, PcColor::White, PcColor::Black, "").TextWithUpMark();
}

void BlankPanel() { BlankRows(8, 15, PcColor::Black, PcColor::Blue); }
// Rows 15 to 25, where the file search shows its box and its list.
void BlankBelowPanel() { BlankRows(15, 25, PcColor::Black, PcColor::Blue); }

// True when the screen goes back to the main menu afterwards.
bool RunDiskSearch() {
  ShowScanPanel();
  SearchResult result = DiskSearch(DatabaseName, SearchText, ShowCount);
  switch (result.end) {
    case SearchEnd::LimitReached:
      ShowMatchLimit(3);
      return false;
    case SearchEnd::Failed:
      ShowReadFailure(CatalogFile::Disks);
      return false;
    case SearchEnd::NoMatches:
      AlertBox({20, 20, 60, 22}, "NO MATCHES WERE FOUND!!!", 3);
      BlankRows(20, 23, PcColor::Yellow, PcColor::Blue);
      BlankPanel();
      return true;
    case SearchEnd::Found:
      break;
  }
  RecordBrowser(std::move(result.matches));
  return true;
}

void RunFileSearch() {
  BlankBelowPanel();
  DrawBox({20, 19, 60, 21}, BoxMode::Raised, BoxShadow::On, BoxStyle::Double);
  SetColors(PcColor::Black, PcColor::Grey);
  CenterText(20, "SEARCHING FOR FILES!!");
  ShowScanPanel();
  SearchResult result = FileSearch(DatabaseName, SearchText, ShowCount);
  switch (result.end) {
    case SearchEnd::LimitReached:
      ShowMatchLimit(5);
      return;
    case SearchEnd::Failed:
      ShowReadFailure(CatalogFile::Files);
      BlankBelowPanel();
      return;
    case SearchEnd::NoMatches:
      AlertBox({20, 19, 60, 21}, "NO MATCHES WERE FOUND!!", 3);
      BlankBelowPanel();
      return;
    case SearchEnd::Found:
      break;
  }
  const auto found = static_cast<std::int32_t>(result.matches.size());
  for (std::int32_t i = 0; i < found; ++i) MatchList[static_cast<std::size_t>(i) + 1] = std::move(result.matches[i]);
  ViewList({.frame = {3, 15, 78, 24}}, MatchList, found);
  BlankBelowPanel();
}

}  // namespace

void SearchScreen() {
  CurrentDiskNo.clear();
  if (!EnsureDatabaseOpen()) return;
  for (;;) {
    SearchText = AskSearchText();
    if (SearchText.empty()) return BlankPanel();
    DrawButtons(Buttons);
    Choice choice = WaitForChoice(Buttons);  // no plain keys: ESC is ignored
    if (choice.button != nullptr) ShowPress(*choice.button);
    switch (choice.key) {
      case 'M':
        return BlankPanel();
      case 'D':
        if (RunDiskSearch()) return;
        break;
      case 'F':
        RunFileSearch();
        break;
    }
  }
}

}  // namespace calvo
