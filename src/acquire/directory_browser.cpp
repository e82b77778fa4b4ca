#include <algorithm>
#include <cstdint>
#include <new>

#include "acquire/dir_entry_reader.h"
#include "acquire/line_fields.h"
#include "acquire/tree_scan.h"
#include "catalog/sort_texts.h"
#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace {

// The box is always this much wider than its left column.
constexpr int BoxWidthLess1 = 70;

struct Browser {
  int top, left, bottom, right;
  int foreground, background;
  std::string path;
  int pageSize;
  std::int32_t count = 0;
  std::int32_t topIndex = 1, bottomIndex = 1, highlight = 1;
};

const std::string& LineAt(std::int32_t i) {
  static const std::string none;
  return i >= 1 && i <= TextArrayLimit ? TextArray[static_cast<std::size_t>(i)] : none;
}

void ShowNoFiles() {
  MessageBox(10, 20, 70, 22, "NO FILES WERE FOUND ON THE DISK!!!", 3, MessageSound::Silent);
}

void ShowReadingError() {
  ShadowBox(20, 20, 60, 22, 14, 4, 1);
  SetColors(15, 4);
  CenterText(21, "READING DIRECTORY!");
  SetColors(0, 7);
}

// Reads the directory on show into TextArray, sorted. False when it gave
// not a single entry.
bool ReadListing(Browser& b) {
  b.right = b.left + BoxWidthLess1;
  for (std::size_t i = 1; i <= 200; ++i) TextArray[i].clear();
  b.highlight = 1;
  b.topIndex = 1;
  b.bottomIndex = b.pageSize;
  b.count = 0;

  std::string line = ReadDirEntry(b.path);
  if (LineName(line).empty()) return false;
  bool full = false;
  for (; !line.empty(); line = ReadDirEntry("")) {
    if (b.count >= TextArrayLimit) {
      full = true;  // the rest of the directory is not read
      break;
    }
    TextArray[static_cast<std::size_t>(++b.count)] = line;
  }
  if (full) MessageBox(10, 20, 70, 22, "TOO MANY FILES IN DIRECTORY, ONLY 10000 LISTED!!!", 3);
  SortTexts(1, b.count);
  return true;
}

void DrawListing(const Browser& b) {
  SetColors(14, 1);
  CenterText(25, "TO EXIT PRESS <ESC> KEY!! OR TO SEE SUBDIRECTORY PRESS ENTER ON SUB");
  std::size_t width = static_cast<std::size_t>(std::max(0, b.right - b.left - 3));
  for (std::int32_t i = 1; i <= b.count; ++i) TextArray[static_cast<std::size_t>(i)].resize(width, ' ');
  DrawBox(b.left, b.top, b.right, b.bottom, 1, 1, 1);
}

void RowColors(const Browser& b, std::int32_t i) {
  if (i == b.highlight)
    SetColors(b.background, b.foreground);
  else
    SetColors(b.foreground, b.background);
}

void DrawPage(const Browser& b) {
  for (std::int32_t i = b.topIndex; i <= b.bottomIndex; ++i) {
    Locate(b.top + 1 + (i - b.topIndex), b.left + 2);
    RowColors(b, i);
    WriteLine(LineAt(i));
  }
}

void MoveUp(Browser& b) {
  if (b.highlight == b.topIndex && b.topIndex > 1) {
    --b.topIndex, --b.bottomIndex, --b.highlight;
  } else if (b.highlight > b.topIndex) {
    --b.highlight;
  } else {
    return;
  }
  DrawPage(b);
}

void MoveDown(Browser& b) {
  if (b.highlight == b.bottomIndex && b.bottomIndex < b.count) {
    ++b.topIndex, ++b.bottomIndex, ++b.highlight;
  } else if (b.highlight < b.bottomIndex && b.highlight < b.count) {
    ++b.highlight;
  } else {
    return;
  }
  DrawPage(b);
}

void PageUp(Browser& b) {
  if (b.topIndex <= 1) return;
  if (b.topIndex - b.pageSize > 0) {
    b.topIndex -= b.pageSize;
    b.bottomIndex = b.topIndex + b.pageSize - 1;
  } else {
    b.topIndex = 1;
    b.bottomIndex = b.pageSize;
  }
  b.highlight = b.topIndex;
  DrawPage(b);
}

void PageDown(Browser& b) {
  if (b.count > b.bottomIndex + b.pageSize) {
    b.topIndex = b.bottomIndex + 1;
    b.bottomIndex += b.pageSize;
  } else if (b.count > b.bottomIndex) {
    b.bottomIndex = b.count;
    b.topIndex = b.count - b.pageSize + 1;
  } else {
    return;
  }
  b.highlight = b.topIndex;
  DrawPage(b);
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
  for (;;) {
    std::string key = InKey();
    if (key.empty()) {
      ShowClock();
    } else if (key == ExtendedKey(ScanUp)) {
      MoveUp(b);
    } else if (key == ExtendedKey(ScanDown)) {
      MoveDown(b);
    } else if (key == ExtendedKey(ScanPageUp)) {
      PageUp(b);
    } else if (key == ExtendedKey(ScanPageDown)) {
      PageDown(b);
    } else if (key[0] == KeyEnter) {
      return Enter(b.path, LineAt(b.highlight), next);
    } else if (key[0] == KeyEscape) {
      next.clear();
      return false;
    }
  }
}

void ShowWorking(const Browser& b) {
  Locate(b.top, (b.right - b.left) / 2 + b.left - 4);
  RowColors(b, b.bottomIndex);
  WriteText("WORKING");
}

std::string Browse(Browser& b) {
  for (;;) {
    if (!ReadListing(b)) {
      ShowNoFiles();
      return "";
    }
    DrawListing(b);
    DrawPage(b);
    std::string next;
    if (!ChooseOnPage(b, next)) return next;
    b.path = next;
    ShowWorking(b);
  }
}

}  // namespace

std::string BrowseDirectory(int top, int left, int bottom, int right, int foreground,
                            int background, std::string path) {
  NoticeBox(20, 20, 60, 22, "READING FILES!");
  SetColors(0, 7);
  Browser b{top, left, bottom, right, foreground, background, std::move(path), bottom - top - 1};
  try {
    return Browse(b);
  } catch (const std::bad_alloc&) {
    ShowReadingError();
    return "";
  }
}

void ScanDrive(const std::string& drive) {
  BrowseDirectory(16, 6, 23, 78, 0, 7, drive + ":\\*.*");
  ClearBottomLine();
  SetColors(14, 1);
  Locate(16, 1);
  WriteText(std::string(720, ' '));
}
