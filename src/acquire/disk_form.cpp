/*
 * Puts the disk record editor's screen together from one table of buttons and the shared Current
 * values. The same table is drawn here and handed to the editor's wait for a choice, so the
 * buttons on show and those that can be chosen stay in step. The fields take the shared values as
 * they stand at the call, so a later change needs another drawing.
 */
#include "acquire/disk_form.h"

#include <string>

#include "forms/disk_record_form.h"
#include "screen/panel_button.h"
#include "screen/kit.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// Each key has its case in DiskEditor's switch; a button added here without one could be chosen
// but would do nothing.
constexpr Button Buttons[] = {
    PanelButton({.key = 'A', .box = {5, 13}, .mouse = {6, 12}, .line11 = {7, "DRIVE"}, .line12 = {7, " <A>"}}),
    PanelButton({.key = 'B', .box = {15, 23}, .mouse = {16, 22}, .line11 = {17, "DRIVE"}, .line12 = {17, " <B>"}}),
    PanelButton(
        {.key = 'E', .box = {25, 39}, .mouse = {26, 38}, .line11 = {27, "  <E>NTER"}, .line12 = {27, "INFORMATION"}}),
    PanelButton(
        {.key = 'F', .box = {41, 55}, .mouse = {42, 54}, .line11 = {44, "SAVE WITH"}, .line12 = {43, "ALL <F>ILES"}}),
    PanelButton({.key = 'S',
                 .box = {57, 76},
                 .mouse = {58, 75},
                 .line11 = {59, " <S>AVE WITHOUT"},
                 .line12 = {59, "      FILES"}}),
};

// Text of blanks alone gives an empty view, and "  3" gives "3". The result points into the
// caller's text, which must outlive it.
std::string_view WithoutLeadingBlanks(std::string_view text) {
  auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

}  // namespace

std::span<const Button> DiskFormButtons() { return Buttons; }

const Button& DiskFormButton(char key) { return ButtonWithKey(Buttons, key); }

void DrawDiskFormButtons() {
  DrawBox({3, 8, 78, 14}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  SetColors(PcColor::Black, PcColor::Grey);
  CenterText(9, "<ESC> Key To Exit");
  DrawButtons(Buttons);
}

void DrawDiskFormFields() {
  DrawDiskRecordForm({CurrentDiskNo, CurrentDiskName, CurrentDescription, CurrentDiskType, CurrentFreeSpace,
                      CurrentSetPart, WithoutLeadingBlanks(CurrentSetTotal)});
  SetColors(PcColor::Black, PcColor::Grey);
  CenterText(16, "Disk Information");
  CenterText(17, "Type Information Or");
  CenterText(18, "<ENTER> To Change Fields");
}

void DrawDiskForm() {
  DrawDiskFormButtons();
  DrawDiskFormFields();
}

void ShowFormMessage(std::string_view text, MessageSound sound) { MessageBox({10, 20, 70, 22}, text, 3, sound); }

}  // namespace calvo
