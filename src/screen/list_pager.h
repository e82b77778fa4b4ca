// The one list of the screens: texts 1 to count shown a page at a time in
// a raised box, one per row, with a highlight bar that Up, Down, PgUp and
// PgDn move. The moves are pure functions over ListPage (top, bottom and
// highlight index); drawing and the key loop sit on top.
//
//   ListBox box{.frame = {3, 16, 78, 23}};           // rows 17-22, text column 5
//   ListPage page = FirstPage(count, box.PageSize());
//   DrawBox(box.frame, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
//   DrawListPage(box, page, texts);                   // texts[1..count]
//   KeyEvent key = PageUntilKey(box, page, texts, "\x1b");  // ESC ends
//
// Indices are 1-based, as the texts are: element 0 of texts is never shown.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/pc_keys.h"
#include "screen/screen.h"

namespace calvo {

struct ListPage {
  std::int32_t count = 0;      // elements 1 to count belong to the list
  std::int32_t pageSize = 1;   // rows inside the box
  std::int32_t top = 1;        // element on the first row
  std::int32_t bottom = 1;     // element on the last row: top + pageSize - 1
  std::int32_t highlight = 1;  // element under the bar, top..bottom, never past count
};

enum class PageMove { Up, Down, PageUp, PageDown };

// The first page: top 1, bottom pageSize, bar on 1.
ListPage FirstPage(std::int32_t count, std::int32_t pageSize);

// Moves the bar or the page; false (and page unchanged) when nothing moves.
//   Up:     bar one row up; on the top row, with earlier elements, the page
//           scrolls back one element with it.
//   Down:   bar one row down, never past count; on the bottom row, with
//           later elements, the page scrolls on one element with it.
//   PageUp: the previous page (the first at the least), bar on its top.
//   PageDown: the next page, or the last full page, bar on its top;
//           nothing when the last element is already on show.
bool MovePage(ListPage& page, PageMove move);

// The move an extended key stands for (Up, Down, PgUp, PgDn), if any.
std::optional<PageMove> PageMoveForKey(KeyEvent key);

// The box of a list: DrawBox corners and the list's normal colours. The
// rows inside are top + 1 to bottom - 1; texts start at column left + 2.
struct ListBox {
  Rect frame;
  PcColor foreground = PcColor::Black, background = PcColor::Grey;
  std::int32_t PageSize() const { return frame.bottom - frame.top - 1; }
};

// Writes elements top..bottom of texts on the box's rows, each unchanged and
// followed by the end of the line: the highlighted one in the normal colours
// swapped, the others in the normal colours. Rows past count (or past the
// end of texts) are not written, so they stay as the box left them.
void DrawListPage(const ListBox& box, const ListPage& page, std::span<const std::string> texts);

// Waits for keys, the clock running: Up, Down, PgUp and PgDn move by
// MovePage and redraw the page when something moved. Returns the first key
// that is one of the characters of exitKeys; every other key is ignored.
KeyEvent PageUntilKey(const ListBox& box, ListPage& page, std::span<const std::string> texts,
                      std::string_view exitKeys);

}  // namespace calvo
