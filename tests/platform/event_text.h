// Decoded events as short texts, so tables of cases read at a glance:
// "k13" a key code, "x72" an extended key (code 0, scan 72),
// "press 0 at 11,35" / "release -1 at 3,4" / "motion 0 at 5,6" mouse reports.
#pragma once

#include <string>
#include <vector>

#include "platform/key_decoder.h"

namespace calvo {

inline std::string EventText(const InputEvent& e) {
  if (e.kind == InputEvent::Kind::Key) {
    if (e.key.code == 0) return "x" + std::to_string(e.key.scan);
    return "k" + std::to_string(e.key.code);
  }
  const char* action = e.mouse.action == MouseReport::Action::Press     ? "press"
                       : e.mouse.action == MouseReport::Action::Release ? "release"
                                                                        : "motion";
  return std::string(action) + " " + std::to_string(e.mouse.button) + " at " + std::to_string(e.mouse.row) + "," +
         std::to_string(e.mouse.column);
}

inline std::string EventsText(const std::vector<InputEvent>& events) {
  std::string text;
  for (const InputEvent& e : events) text += (text.empty() ? "" : " | ") + EventText(e);
  return text;
}

}  // namespace calvo
