#include "acquire/disk_entry.h"

#include <string>

#include "acquire/disk_form.h"
#include "acquire/disk_number.h"
#include "catalog/records.h"
#include "screen/field_editor.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace {

constexpr int White = 15, Black = 0;

bool EndsWithCaret(const std::string& text) { return !text.empty() && text.back() == '^'; }

// Edits the disk number until it is one the catalogue can hold. A
// non-digit (the Up arrow's caret included) empties the field silently;
// digits that name no disk are refused with a message.
void EditDiskNumber() {
  for (;;) {
    CurrentDiskNo = EditField(17, 12, 5, White, Black, CurrentDiskNo);
    if (!AllDigits(CurrentDiskNo)) {
      CurrentDiskNo.clear();
      continue;
    }
    std::string accepted = AcceptedDiskNumber(CurrentDiskNo);
    if (!accepted.empty()) {
      CurrentDiskNo = accepted;
      WriteAt(17, 12, CurrentDiskNo, White, Black);
      return;
    }
    CurrentDiskNo.clear();
    ShowFormMessage("DISK NUMBER MUST BE FROM 00001 TO 99999!!!");
    DrawDiskFormFields();
  }
}

void EditName() {
  for (;;) {
    CurrentDiskName = EditField(20, 15, 40, White, Black, CurrentDiskName);
    if (!EndsWithCaret(CurrentDiskName)) return;
    CurrentDiskName.pop_back();
    EditDiskNumber();
  }
}

std::string EditSetField(int column, std::string value) {
  for (;;) {
    value = EditField(23, column, 3, White, Black, value);
    if (AcceptedSetField(value)) break;
    value.clear();
  }
  WriteAt(23, column, value, White, Black);
  return value;
}

}  // namespace

void EnterDiskInformation() {
  EditName();
  CurrentDescription = EditField(23, 17, 40, White, Black, CurrentDescription);
  CurrentDiskType = EditField(17, 68, 9, White, Black, CurrentDiskType);
  CurrentFreeSpace = EditField(20, 69, 8, White, Black, CurrentFreeSpace);
  // A disk is never placed beyond the size of its set; empty counts as 0.
  do {
    CurrentSetPart = EditSetField(67, CurrentSetPart);
    CurrentSetTotal = EditSetField(74, CurrentSetTotal);
  } while (LeadingNumber(CurrentSetPart) > LeadingNumber(CurrentSetTotal));
}
