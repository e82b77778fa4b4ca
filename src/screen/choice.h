// The one wait of every screen that offers buttons or a few keys: each pass
// polls the keyboard (the key upper-cased), redraws the clock, and, when
// there are buttons, shows the mouse pointer and reads the mouse, in that
// order. A held left button inside a button's hot zone chooses that button;
// otherwise the key chooses a button by its key, or is taken when it is one
// of the plain keys given. The mouse is tested first, so when a click and a
// key come in the same pass, the click wins. Every other key is ignored and
// the wait goes on; between passes the program sleeps until input comes or
// the clock's second changes.
//
//   Choice c = WaitForChoice(Buttons, "\x1b");   // buttons, or ESC
//   if (c.button != nullptr) ShowPress(*c.button);
//   switch (c.key) { case 'A': ...; case KeyEscape: ...; }
//
// With no buttons the mouse is not touched: WaitForChoice({}, "YN") is a
// question answered from the keyboard alone.
#pragma once

#include <span>
#include <string_view>

#include "screen/button.h"

namespace calvo {

struct Choice {
  // The chosen button's key, or the plain key taken (upper case).
  char key = 0;
  // The button chosen, by the mouse or by its key; null for a plain key.
  const Button* button = nullptr;
};

// plainKeys: single characters, upper case, that end the wait without a
// button (ESC, ENTER, the letters of a question).
Choice WaitForChoice(std::span<const Button> buttons, std::string_view plainKeys = {});

}  // namespace calvo
