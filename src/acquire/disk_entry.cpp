#include "acquire/disk_entry.h"

#include <string>

#include "acquire/disk_form.h"
#include "acquire/disk_number.h"
#include "catalog/record_layout.h"
#include "forms/disk_record_form.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

bool EndsWithCaret(const std::string& text) { return !text.empty() && text.back() == '^'; }

// Edits the disk number until it is one the catalogue can hold. A
// non-digit (the Up arrow's caret included) empties the field silently;
// digits that name no disk are refused with a message.
void EditDiskNumber() {
  for (;;) {
    CurrentDiskNo = EditFormField(FormDiskNo, CurrentDiskNo);
    if (!AllDigits(CurrentDiskNo)) {
      CurrentDiskNo.clear();
      continue;
    }
    std::string accepted = AcceptedDiskNumber(CurrentDiskNo);
    if (!accepted.empty()) {
      CurrentDiskNo = accepted;
      ShowFormValue(FormDiskNo, CurrentDiskNo);
      return;
    }
    CurrentDiskNo.clear();
    ShowFormMessage("DISK NUMBER MUST BE FROM 00001 TO 99999!!!");
    DrawDiskFormFields();
  }
}

void EditName() {
  for (;;) {
    CurrentDiskName = EditFormField(FormDiskName, CurrentDiskName);
    if (!EndsWithCaret(CurrentDiskName)) return;
    CurrentDiskName.pop_back();
    EditDiskNumber();
  }
}

}  // namespace

void EnterDiskInformation() {
  EditName();
  CurrentDescription = EditFormField(FormDescription, CurrentDescription);
  CurrentDiskType = EditFormField(FormDiskType, CurrentDiskType);
  CurrentFreeSpace = EditFormField(FormFreeSpace, CurrentFreeSpace);
  // A disk is never placed beyond the size of its set; empty counts as 0.
  EditSetPosition(CurrentSetPart, CurrentSetTotal);
}

}  // namespace calvo
