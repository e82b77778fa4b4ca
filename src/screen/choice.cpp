/*
 * Loops until a click or key yields a Choice; what ShowClock and the mouse change in one pass
 * appears when UpperKey refreshes in the next.
 */
#include "screen/choice.h"

#include <string>

#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/mouse.h"

namespace calvo {

// The returned pointer leads into the caller's table, so that table must outlive the Choice.
Choice WaitForChoice(std::span<const Button> buttons, std::string_view plainKeys) {
  for (;;) {
    std::string key = UpperKey();
    ShowClock();
    if (!buttons.empty()) {
      MouseClick mouse = PollMouse();
      if (const Button* clicked = ButtonUnderMouse(buttons, mouse))
        return Choice{clicked->key, clicked};
    }
    if (const Button* pressed = ButtonForKey(buttons, key)) return Choice{pressed->key, pressed};
    if (key.size() == 1 && key[0] != 0 && plainKeys.find(key[0]) != std::string_view::npos)
      return Choice{key[0], nullptr};
  }
}

}  // namespace calvo
