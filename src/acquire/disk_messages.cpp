/*
 * Puts the error and the notice in the same rectangle, so a later box covers an earlier one.
 */
#include "acquire/disk_messages.h"

#include "screen/kit.h"
#include "screen/screen.h"

namespace calvo {

void DiskErrorBox(std::string_view text, int seconds) { AlertBox({20, 20, 60, 22}, text, seconds); }

void DiskNotice(std::string_view text) {
  NoticeBox({20, 20, 60, 22}, text);
  SetColors(PcColor::Black, PcColor::Grey);
}

}  // namespace calvo
