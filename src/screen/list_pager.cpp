/*
 * Moves a page and its highlight bar over a 1-based list and draws the result. PageUntilKey reads
 * keys through InKey, turns them into moves, lets MovePage change the caller's ListPage and
 * redraws only when that reports a change. It does not draw the page on entry, so DrawListPage has
 * to come first.
 */
#include "screen/list_pager.h"

#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/screen.h"

namespace calvo {

// bottom is pageSize even for a shorter list: 3 elements on 6 rows give bottom 6, which is why
// Down and DrawListPage also test count.
ListPage FirstPage(std::int32_t count, std::int32_t pageSize) { return ListPage{count, pageSize, 1, pageSize, 1}; }

namespace {

bool Up(ListPage& p) {
  // Shifting all three by one keeps the page height and leaves the bar on the same row.
  if (p.highlight == p.top && p.top > 1) {
    --p.top, --p.bottom, --p.highlight;
  } else if (p.highlight > p.top) {
    --p.highlight;
  } else {
    return false;
  }
  return true;
}

bool Down(ListPage& p) {
  if (p.highlight == p.bottom && p.bottom < p.count) {
    ++p.top, ++p.bottom, ++p.highlight;
  } else if (p.highlight < p.bottom && p.highlight < p.count) {
    ++p.highlight;
  } else {
    return false;
  }
  return true;
}

bool PageUp(ListPage& p) {
  if (p.top <= 1) return false;
  // With pageSize 6, top 8 goes back to 2..7; top 4 has no full page before it and goes to 1..6.
  if (p.top - p.pageSize > 0) {
    p.top -= p.pageSize;
    p.bottom = p.top + p.pageSize - 1;
  } else {
    p.top = 1;
    p.bottom = p.pageSize;
  }
  p.highlight = p.top;
  return true;
}

bool PageDown(ListPage& p) {
  // With count 20 and pageSize 6, 7..12 is followed by 13..18. From there only two elements
  // remain, so the page becomes 15..20, full but overlapping the one before.
  if (p.count > p.bottom + p.pageSize) {
    p.top = p.bottom + 1;
    p.bottom += p.pageSize;
  } else if (p.count > p.bottom) {
    p.bottom = p.count;
    p.top = p.count - p.pageSize + 1;
  } else {
    return false;
  }
  p.highlight = p.top;
  return true;
}

}  // namespace

bool MovePage(ListPage& page, PageMove move) {
  switch (move) {
    case PageMove::Up:
      return Up(page);
    case PageMove::Down:
      return Down(page);
    case PageMove::PageUp:
      return PageUp(page);
    case PageMove::PageDown:
      return PageDown(page);
  }
  return false;
}

std::optional<PageMove> PageMoveForKey(KeyEvent key) {
  if (key.IsExtended(ScanUp)) return PageMove::Up;
  if (key.IsExtended(ScanDown)) return PageMove::Down;
  if (key.IsExtended(ScanPageUp)) return PageMove::PageUp;
  if (key.IsExtended(ScanPageDown)) return PageMove::PageDown;
  return std::nullopt;
}

void DrawListPage(const ListBox& box, const ListPage& page, std::span<const std::string> texts) {
  for (std::int32_t i = page.top; i <= page.bottom; ++i) {
    // Element 0 takes a place in texts, so showing element 6 needs at least 7 entries.
    if (i < 1 || i > page.count || static_cast<std::size_t>(i) >= texts.size()) continue;
    Locate(box.frame.top + 1 + (i - page.top), box.frame.left + 2);
    if (i == page.highlight)
      SetColors(box.background, box.foreground);
    else
      SetColors(box.foreground, box.background);
    // Nothing pads the text, so a shorter one leaves the end of a longer one standing; texts of
    // equal width cover each other.
    WriteLine(texts[static_cast<std::size_t>(i)]);
  }
}

KeyEvent PageUntilKey(const ListBox& box, ListPage& page, std::span<const std::string> texts,
                      std::string_view exitKeys) {
  for (;;) {
    std::optional<KeyEvent> key = InKey();
    if (!key) {
      ShowClock();
    } else if (std::optional<PageMove> move = PageMoveForKey(*key)) {
      if (MovePage(page, *move)) DrawListPage(box, page, texts);
    } else if (IsOneOf(*key, exitKeys)) {
      return *key;
    }
  }
}

}  // namespace calvo
