#include "acquire/disk_form.h"

#include <string>

#include "forms/disk_record_form.h"
#include "screen/panel_button.h"
#include "screen/kit.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

constexpr Button Buttons[] = {
    PanelButton('A', 5, 13, 7, "DRIVE", 7, " <A>", 6, 12),
    PanelButton('B', 15, 23, 17, "DRIVE", 17, " <B>", 16, 22),
    PanelButton('E', 25, 39, 27, "  <E>NTER", 27, "INFORMATION", 26, 38),
    PanelButton('F', 41, 55, 44, "SAVE WITH", 43, "ALL <F>ILES", 42, 54),
    PanelButton('S', 57, 76, 59, " <S>AVE WITHOUT", 59, "      FILES", 58, 75),
};

std::string_view WithoutLeadingBlanks(std::string_view text) {
  auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

}  // namespace

std::span<const Button> DiskFormButtons() { return Buttons; }

const Button& DiskFormButton(char key) { return ButtonWithKey(Buttons, key); }

void DrawDiskFormButtons() {
  DrawBox(3, 8, 78, 14, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  SetColors(0, 7);
  CenterText(9, "<ESC> Key To Exit");
  DrawButtons(Buttons);
}

void DrawDiskFormFields() {
  DrawDiskRecordForm({CurrentDiskNo, CurrentDiskName, CurrentDescription, CurrentDiskType,
                      CurrentFreeSpace, CurrentSetPart, WithoutLeadingBlanks(CurrentSetTotal)});
  SetColors(0, 7);
  CenterText(16, "Disk Information");
  CenterText(17, "Type Information Or");
  CenterText(18, "<ENTER> To Change Fields");
}

void DrawDiskForm() {
  DrawDiskFormButtons();
  DrawDiskFormFields();
}

void ShowFormMessage(std::string_view text, MessageSound sound) { MessageBox(10, 20, 70, 22, text, 3, sound); }

}  // namespace calvo
