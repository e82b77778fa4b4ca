// The buttons of a panel across the work area (the add-disks panel, the
// disk form, the record browser): the kit's button with its box on rows 10
// to 13, a two-line label on rows 11 and 12, and a held left button choosing
// it on rows 11 and 12 within its mouse columns.
#pragma once

#include "screen/button.h"

namespace calvo {

constexpr Button PanelButton(char key, int left, int right, int column11, const char* line11,
                             int column12, const char* line12, int mouseLeft, int mouseRight,
                             const char* line12AfterPress = nullptr, char otherKey = 0) {
  return Button{key,
                {left, 10, right, 13},
                {11, mouseLeft, 12, mouseRight},
                {{{11, column11, line11},
                  {12, column12, line12, line12AfterPress, line12AfterPress}}},
                1,
                otherKey};
}

}  // namespace calvo
