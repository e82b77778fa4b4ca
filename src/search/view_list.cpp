/*
 * Paints the frame and the first page of the caller's list, then leaves the keys to the shared
 * pager, whose only ending key here is ESC.
 */
#include "search/view_list.h"

#include "screen/kit.h"
#include "screen/list_pager.h"
#include "screen/screen.h"

namespace calvo {

void ViewList(const ListBox& box, std::span<const std::string> list, std::int32_t count) {
  SetColors(PcColor::Yellow, PcColor::Blue);
  CenterText(25, "TO EXIT PRESS <ESC> KEY!!");
  DrawBox(box.frame, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  ListPage page = FirstPage(count, box.PageSize());
  DrawListPage(box, page, list);
  PageUntilKey(box, page, list, "\x1b");
}

}  // namespace calvo
