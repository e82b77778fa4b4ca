/*
 * Paints a disk's record as a form and edits the disk's place in its set. A full draw puts down
 * the frame, then boxes with blanked fields, then the values, since each layer overwrites the one
 * below. Showing and editing take their cells from the same FormField constants, so those must
 * agree with the columns drawn here. Nothing is kept between calls; edited text goes back through
 * the caller's strings.
 */
#include "forms/disk_record_form.h"

#include "catalog/record_layout.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/screen.h"

namespace calvo {

namespace {

// Boxes are given column first, WriteAt row first: top 16 puts label and field on row 17, inside
// the border.
void DrawLabelledField(int left, int top, int right, int labelColumn, const char* label, int fieldColumn,
                       int fieldWidth) {
  DrawBox({left, top, right, top + 2}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Double);
  WriteAt(top + 1, labelColumn, label, PcColor::Black, PcColor::Grey);
  WriteAt(top + 1, fieldColumn, std::string(static_cast<std::size_t>(fieldWidth), ' '), PcColor::Black, PcColor::Black);
}

void DrawSetBox() {
  DrawBox({59, 22, 77, 24}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Double);
  WriteAt(23, 60, "DISK #:", PcColor::Black, PcColor::Grey);
  // "DISK #:" fills columns 60 to 66, so this field starts at 67, where FormSetPart points.
  WriteAt(23, 67, "   ", PcColor::Black, PcColor::Black);
  WriteAt(23, 70, " OF ", PcColor::Black, PcColor::Grey);
  WriteAt(23, 74, "   ", PcColor::Black, PcColor::Black);
}

std::string EditSetField(const FormField& field, std::string value) {
  for (;;) {
    value = EditFormField(field, value).TextWithUpMark();
    if (AcceptedSetField(value)) break;
    // Without this the next round would start from the rejected text.
    value.clear();
  }
  WriteAt(field.at.row, field.at.column, value, PcColor::White, PcColor::Black);
  return value;
}

}  // namespace

bool AcceptedSetField(std::string_view text) {
  if (text.size() > 3) return false;
  // Empty text passes, as the loop never runs; "007" passes, "-1" does not.
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

void ShowFormValue(const FormField& field, std::string_view value) {
  // Cuts but never pads: a shorter value leaves the old cells to its right.
  WriteAt(field.at.row, field.at.column, value.substr(0, static_cast<std::size_t>(field.width)), PcColor::White,
          PcColor::Black);
}

EditedField EditFormField(const FormField& field, std::string value) {
  return EditField(field.at.row, field.at.column, field.width, PcColor::White, PcColor::Black, std::move(value));
}

void DrawDiskRecordForm(const DiskFormValues& values) {
  DrawBox({3, 15, 78, 25}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  DrawLabelledField(4, 16, 18, 5, "DISK #:", 12, 6);
  DrawLabelledField(4, 19, 55, 5, "DISK NAME:", 15, 40);
  ShowFormValue(FormDiskName, values.diskName);
  DrawLabelledField(4, 22, 57, 5, "DESCRIPTION:", 17, 40);
  ShowFormValue(FormDescription, values.description);
  DrawLabelledField(57, 16, 77, 58, "DISK TYPE:", 68, 9);
  DrawLabelledField(58, 19, 77, 59, "FREESPACE:", 69, 8);
  DrawSetBox();
  ShowFormValue(FormSetPart, values.setPart);
  ShowFormValue(FormSetTotal, values.setTotal);
  ShowFormValue(FormDiskNo, values.diskNo);
  ShowFormValue(FormDiskType, values.diskType);
  ShowFormValue(FormFreeSpace, values.freeSpace);
}

void EditSetPosition(std::string& setPart, std::string& setTotal) {
  // Compared as numbers, so 10 of 9 is asked again, as is 3 of nothing; two empty fields pass.
  do {
    setPart = EditSetField(FormSetPart, setPart);
    setTotal = EditSetField(FormSetTotal, setTotal);
  } while (LeadingNumber(setPart) > LeadingNumber(setTotal));
}

}  // namespace calvo
