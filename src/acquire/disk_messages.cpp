#include "acquire/disk_messages.h"

#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/screen.h"

void DiskErrorBox(std::string_view text, int seconds) {
  ShadowBox(20, 20, 60, 22, 14, 4, 1);
  SetColors(15, 4);
  Bell();
  CenterText(21, text);
  Pause(seconds);
}

void DiskNotice(std::string_view text) {
  NoticeBox(20, 20, 60, 22, text);
  SetColors(0, 7);
}
