// The screen of the disk record editor: the button panel on rows 8 to 14
// and the disk record form with the disk's values on rows 15 to 25.
#pragma once

#include <span>
#include <string_view>

#include "screen/button.h"
#include "screen/kit.h"

namespace calvo {

// The five buttons: A, B, E, F and S.
std::span<const Button> DiskFormButtons();
const Button& DiskFormButton(char key);

void DrawDiskFormButtons();
// The form, showing the current values.
void DrawDiskFormFields();
// Both, as every redraw of the editor does.
void DrawDiskForm();

// The form's message box: yellow on red over rows 20 to 22, the bell (a
// report that is no error passes Silent), three seconds that a key ends
// early, rows 20 to 23 blanked again.
void ShowFormMessage(std::string_view text, MessageSound sound = MessageSound::Bell);

}  // namespace calvo
