#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "acquire/archive_walk.h"
#include "acquire/dir_entry_reader.h"
#include "acquire/line_fields.h"
#include "acquire/tree_scan.h"
#include "catalog/sort_texts.h"
#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/list_pager.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// The box is always this much wider than its left column.
constexpr int BoxWidthLess1 = 70;

struct Browser {
  ListBox box;
  std::string path;
  ListPage page;
};

const std::string& LineAt(std::int32_t i) {
  static const std::string none;
  return i >= 1 && i <= TextArrayLimit ? TextArray[static_cast<std::size_t>(i)] : none;
}

void ShowNoFiles() { MessageBox({10, 20, 70, 22}, "NO FILES WERE FOUND ON THE DISK!!!", 3, MessageSound::Silent); }

void ShowReadingError() {
  NoticeBox({20, 20, 60, 22}, "READING DIRECTORY!");
  SetColors(PcColor::Black, PcColor::Grey);
}

// After each archive's line of the sorted listing, the lines of the files
// inside it (which sorting would have parted from it); 'full' when they do
// not all fit. Gives the new count.
std::int32_t InsertArchiveMembers(const std::string& path, std::int32_t count, bool& full) {
  std::vector<std::string> sorted(TextArray.begin() + 1, TextArray.begin() + 1 + count);
  std::int32_t at = 0;
  for (std::string& line : sorted) {
    const bool file = !IsDotLine(line) && !IsDirectoryLine(line);
    const std::vector<std::string> members = file ? ArchiveMemberLines(path, line) : std::vector<std::string>{};
    TextArray[static_cast<std::size_t>(++at)] = std::move(line);
    for (const std::string& member : members) {
      if (at == TextArrayLimit) {
        full = true;
        return at;
      }
      TextArray[static_cast<std::size_t>(++at)] = member;
    }
  }
  return at;
}

// Reads the directory on show into TextArray, sorted. False when it gave
// not a single entry.
bool ReadListing(Browser& b) {
  b.box.frame.right = b.box.frame.left + BoxWidthLess1;
  for (std::size_t i = 1; i <= 200; ++i) TextArray[i].clear();
  std::int32_t count = 0;
  b.page = FirstPage(count, b.box.PageSize());

  std::string line = ReadDirEntry(b.path);
  if (LineName(line).empty()) return false;
  bool full = false;
  for (; !line.empty(); line = ReadDirEntry("")) {
    if (count >= TextArrayLimit) {
      full = true;  // the rest of the directory is not read
      break;
    }
    TextArray[static_cast<std::size_t>(++count)] = line;
  }
  SortTexts(1, count);
  if (WalkListsArchives()) {
    ArchiveBudget archiveBudget;
    count = InsertArchiveMembers(b.path, count, full);
  }
  if (full) MessageBox({10, 20, 70, 22}, "TOO MANY FILES IN DIRECTORY, ONLY 10000 LISTED!!!", 3);
  b.page.count = count;
  return true;
}

void DrawListing(const Browser& b) {
  SetColors(PcColor::Yellow, PcColor::Blue);
  CenterText(25, "TO EXIT PRESS <ESC> KEY!! OR TO SEE SUBDIRECTORY PRESS ENTER ON SUB");
  std::size_t width = static_cast<std::size_t>(std::max(0, b.box.frame.right - b.box.frame.left - 3));
  for (std::int32_t i = 1; i <= b.page.count; ++i) TextArray[static_cast<std::size_t>(i)].resize(width, ' ');
  DrawBox(b.box.frame, BoxMode::Raised, BoxShadow::On, BoxStyle::Single);
}

std::string WithoutWildcard(const std::string& path) {
  return path.substr(0, path.size() - std::min<std::size_t>(3, path.size()));
}

// ENTER on line: true with the path of the directory to list next, or
// false with what the browser gives back.
bool Enter(const std::string& path, const std::string& line, std::string& next) {
  if (line.find("..") != std::string::npos) {
    std::string dir = WithoutWildcard(path);  // "A:\GAMES\DOOM\"
    if (dir.size() >= 2) {
      std::size_t slash = dir.rfind('\\', dir.size() - 2);
      if (slash != std::string::npos) {
        next = dir.substr(0, slash + 1) + "*.*";
        return true;
      }
    }
  }
  if (line.find(".     ") != std::string::npos) {
    next = path.substr(0, 2) + "\\*.*";
    return true;
  }
  if (line.find("<DIR>") != std::string::npos) {
    next = WithoutWildcard(path) + LineName(line) + "\\*.*";
    return true;
  }
  std::size_t cut = path.find_last_of("\\:");
  next = path.substr(0, cut == std::string::npos ? 0 : cut + 1) + line;
  return false;
}

// Waits for keys on the page on show. True with the next path to list, or
// false with the browser's result.
bool ChooseOnPage(Browser& b, std::string& next) {
  KeyEvent key = PageUntilKey(b.box, b.page, TextArray, "\r\x1b");
  if (key.Is(KeyEnter)) return Enter(b.path, LineAt(b.page.highlight), next);
  next.clear();
  return false;
}

// "WORKING" on the top border, in the colours of the page's bottom row.
void ShowWorking(const Browser& b) {
  const Rect& frame = b.box.frame;
  Locate(frame.top, (frame.right - frame.left) / 2 + frame.left - 4);
  if (b.page.bottom == b.page.highlight)
    SetColors(b.box.background, b.box.foreground);
  else
    SetColors(b.box.foreground, b.box.background);
  WriteText("WORKING");
}

std::string Browse(Browser& b) {
  for (;;) {
    if (!ReadListing(b)) {
      ShowNoFiles();
      return "";
    }
    DrawListing(b);
    DrawListPage(b.box, b.page, TextArray);
    std::string next;
    if (!ChooseOnPage(b, next)) return next;
    b.path = next;
    ShowWorking(b);
  }
}

}  // namespace

std::string BrowseDirectory(const ListBox& box, std::string path) {
  NoticeBox({20, 20, 60, 22}, "READING FILES!");
  SetColors(PcColor::Black, PcColor::Grey);
  Browser b{box, std::move(path), {}};
  try {
    return Browse(b);
  } catch (const std::bad_alloc&) {
    ShowReadingError();
    return "";
  }
}

void ScanDrive(const std::string& drive) {
  BrowseDirectory({.frame = {6, 16, 78, 23}}, drive + ":\\*.*");
  ClearBottomLine();
  SetColors(PcColor::Yellow, PcColor::Blue);
  Locate(16, 1);
  WriteText(std::string(720, ' '));
}

}  // namespace calvo
