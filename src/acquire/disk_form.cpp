#include "acquire/disk_form.h"

#include <array>
#include <string>

#include "screen/kit.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace {

constexpr std::array<PanelButton, 5> Buttons = {{
    {'A', 5, 13, 7, 7, "DRIVE", " <A>", nullptr, 6, 12},
    {'B', 15, 23, 17, 17, "DRIVE", " <B>", nullptr, 16, 22},
    {'E', 25, 39, 27, 27, "  <E>NTER", "INFORMATION", nullptr, 26, 38},
    {'F', 41, 55, 44, 43, "SAVE WITH", "ALL <F>ILES", nullptr, 42, 54},
    {'S', 57, 76, 59, 59, " <S>AVE WITHOUT", "      FILES", nullptr, 58, 75},
}};

constexpr int Raised = 1, NoShadow = 0, SingleLined = 1, DoubleLined = 2;

// A value in its black field, in bright white, never wider than what the
// record keeps of it.
void ShowValue(int row, int column, const std::string& value, std::size_t width) {
  WriteAt(row, column, value.substr(0, width), 15, 0);
}

void DrawLabelledField(int left, int top, int right, int labelColumn, const char* label,
                       int fieldColumn, int fieldWidth) {
  DrawBox(left, top, right, top + 2, Raised, NoShadow, DoubleLined);
  WriteAt(top + 1, labelColumn, label, 0, 7);
  WriteAt(top + 1, fieldColumn, std::string(fieldWidth, ' '), 0, 0);
}

void DrawSetBox() {
  DrawBox(59, 22, 77, 24, Raised, NoShadow, DoubleLined);
  WriteAt(23, 60, "DISK #:", 0, 7);
  WriteAt(23, 67, "   ", 0, 0);
  WriteAt(23, 70, " OF ", 0, 7);
  WriteAt(23, 74, "   ", 0, 0);
}

std::string WithoutLeadingBlanks(const std::string& text) {
  auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}

}  // namespace

std::span<const PanelButton> DiskFormButtons() { return Buttons; }

const PanelButton& DiskFormButton(char key) {
  for (const PanelButton& button : Buttons)
    if (button.key == key) return button;
  return Buttons[0];
}

void DrawDiskFormButtons() {
  DrawBox(3, 8, 78, 14, Raised, NoShadow, SingleLined);
  SetColors(0, 7);
  CenterText(9, "<ESC> Key To Exit");
  for (const PanelButton& button : Buttons) DrawPanelButton(button);
}

void DrawDiskFormFields() {
  DrawBox(3, 15, 78, 25, Raised, NoShadow, SingleLined);
  SetColors(0, 7);
  CenterText(16, "Disk Information");
  CenterText(17, "Type Information Or");
  CenterText(18, "<ENTER> To Change Fields");
  DrawLabelledField(4, 16, 18, 5, "DISK #:", 12, 6);
  DrawLabelledField(4, 19, 55, 5, "DISK NAME:", 15, 40);
  ShowValue(20, 15, CurrentDiskName, 40);
  DrawLabelledField(4, 22, 57, 5, "DESCRIPTION:", 17, 40);
  ShowValue(23, 17, CurrentDescription, 40);
  DrawLabelledField(57, 16, 77, 58, "DISK TYPE:", 68, 9);
  DrawLabelledField(58, 19, 77, 59, "FREESPACE:", 69, 8);
  DrawSetBox();
  ShowValue(23, 67, CurrentSetPart, 3);
  ShowValue(23, 74, WithoutLeadingBlanks(CurrentSetTotal), 3);
  ShowValue(17, 12, CurrentDiskNo, 5);
  ShowValue(17, 68, CurrentDiskType, 9);
  ShowValue(20, 69, CurrentFreeSpace, 8);
}

void DrawDiskForm() {
  DrawDiskFormButtons();
  DrawDiskFormFields();
}

void ShowFormMessage(std::string_view text) { MessageBox(10, 20, 70, 22, text, 3); }
