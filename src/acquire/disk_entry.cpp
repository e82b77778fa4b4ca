#include "acquire/disk_entry.h"

#include <string>

#include "acquire/disk_form.h"
#include "acquire/disk_number.h"
#include "catalog/record_layout.h"
#include "forms/disk_record_form.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// Edits the disk number until it is one the catalogue can hold. A
// non-digit (the Up arrow's mark included) empties the field silently;
// digits that name no disk are refused with a message.
void EditDiskNumber() {
  for (;;) {
    CurrentDiskNo = EditFormField(FormDiskNo, CurrentDiskNo).TextWithUpMark();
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
    // The name is kept with the Up arrow's mark, and a name that ends in
    // the mark goes back to the disk number without it, as a name typed
    // with the mark at its end always has: the kept text cannot tell them
    // apart.
    CurrentDiskName = EditFormField(FormDiskName, CurrentDiskName).TextWithUpMark();
    if (!CurrentDiskName.ends_with(UpMark)) return;
    CurrentDiskName.pop_back();
    EditDiskNumber();
  }
}

}  // namespace

void EnterDiskInformation() {
  EditName();
  CurrentDescription = EditFormField(FormDescription, CurrentDescription).TextWithUpMark();
  CurrentDiskType = EditFormField(FormDiskType, CurrentDiskType).TextWithUpMark();
  CurrentFreeSpace = EditFormField(FormFreeSpace, CurrentFreeSpace).TextWithUpMark();
  // A disk is never placed beyond the size of its set; empty counts as 0.
  EditSetPosition(CurrentSetPart, CurrentSetTotal);
}

}  // namespace calvo
