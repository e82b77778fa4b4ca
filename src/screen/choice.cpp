/*
 * Polls without a time limit until a button or plain key is chosen.
 */
#include "screen/choice.h"

#include <optional>

#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/mouse.h"

namespace calvo {

Choice WaitForChoice(std::span<const Button> buttons, std::string_view plainKeys) {
  for (;;) {
    std::optional<KeyEvent> key = UpperKey();
    ShowClock();
    if (!buttons.empty()) {
      MouseClick mouse = PollMouse();
      if (const Button* clicked = ButtonUnderMouse(buttons, mouse)) return Choice{clicked->key, clicked};
    }
    if (!key) continue;
    // Buttons come before plainKeys, and otherKey reports the button's main key: with key 'Q' and
    // otherKey ESC, ESC returns 'Q'.
    if (const Button* pressed = ButtonForKey(buttons, *key)) return Choice{pressed->key, pressed};
    if (IsOneOf(*key, plainKeys)) return Choice{key->Character(), nullptr};
  }
}

}  // namespace calvo
