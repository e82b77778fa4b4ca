/*
 * Frames the list and the exit hint once, then leaves paging to the list pager, whose loop ends on
 * ESC ("\x1b").
 */
#include "search/view_list.h"

#include "screen/kit.h"
#include "screen/list_pager.h"
#include "screen/screen.h"

namespace calvo {

void ViewList(int top, int left, int bottom, int right, int foreground, int background,
              std::span<const std::string> list, std::int32_t count) {
  SetColors(14, 1);
  CenterText(25, "TO EXIT PRESS <ESC> KEY!!");
  DrawBox(left, top, right, bottom, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  ListBox box{top, left, bottom, right, foreground, background};
  // PageSize comes from the box, so the box is filled in first.
  ListPage page = FirstPage(count, box.PageSize());
  DrawListPage(box, page, list);
  PageUntilKey(box, page, list, "\x1b");
}

}  // namespace calvo
