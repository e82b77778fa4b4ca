// The form that shows one disk's record on rows 15 to 25, shared by the
// disk record editor and the record browser: the frame, a black field in a
// raised box for each value, the values in bright white, the field places
// for editing them, and the rule for the disk's place in its set.
//
//   DrawDiskRecordForm({CurrentDiskNo, name, description, CurrentDiskType,
//                       CurrentFreeSpace, CurrentSetPart, CurrentSetTotal});
//   name = EditFormField(FormDiskName, name).TextWithUpMark();
//   EditSetPosition(CurrentSetPart, CurrentSetTotal);
#pragma once

#include <string>
#include <string_view>

#include "screen/field_editor.h"
#include "screen/screen.h"

namespace calvo {

// Where a value is shown and edited: its first cell and how many it takes.
struct FormField {
  CellPosition at;
  int width;
};

constexpr FormField FormDiskNo{.at = {17, 12}, .width = 5};
constexpr FormField FormDiskName{.at = {20, 15}, .width = 40};
constexpr FormField FormDescription{.at = {23, 17}, .width = 40};
constexpr FormField FormDiskType{.at = {17, 68}, .width = 9};
constexpr FormField FormFreeSpace{.at = {20, 69}, .width = 8};
constexpr FormField FormSetPart{.at = {23, 67}, .width = 3};
constexpr FormField FormSetTotal{.at = {23, 74}, .width = 3};

// The values on show, each written as given and cut to its field.
struct DiskFormValues {
  std::string_view diskNo, diskName, description, diskType, freeSpace, setPart, setTotal;
};

// The frame (3,15 to 78,25), the seven boxes with their labels and black
// fields, and the values in them.
void DrawDiskRecordForm(const DiskFormValues& values);

// Writes a value into its field in bright white on black.
void ShowFormValue(const FormField& field, std::string_view value);
// EditField on the field in bright white on black, from value.
EditedField EditFormField(const FormField& field, std::string value);

// A set field holds one to three digits or nothing; a digit typed into the
// full field would make four, which SetPart/SetTotal cannot hold.
bool AcceptedSetField(std::string_view text);

// The set part and then the set total, each edited until it holds one to
// three digits or nothing (anything else empties it and asks again) and
// shown again; both asked again, from the values typed, while the part is
// above the total (an empty field counts as 0).
void EditSetPosition(std::string& setPart, std::string& setTotal);

}  // namespace calvo
