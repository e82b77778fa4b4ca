#include "acquire/disk_editor.h"

#include <string>

#include "acquire/disk_entry.h"
#include "acquire/disk_form.h"
#include "acquire/disk_number.h"
#include "acquire/disk_save.h"
#include "acquire/probe.h"
#include "catalog/catalog_in_use.h"
#include "catalog/removal_mark.h"
#include "forms/open_database.h"
#include "screen/button.h"
#include "screen/choice.h"
#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

constexpr const char* MissingDisk = "CHECK DISK DRIVE FOR POSSIBLE MISSING DISK!!!";
constexpr const char* NoDrive = "YOU MUST CHOOSE A DISK DRIVE TO SAVE BEFORE USING SAVE!!!";
constexpr const char* OpenFailed = "ERROR OPENING CATALOGUE FILES!!!";
constexpr const char* WriteFailed = "ERROR WRITING CATALOGUE - DISK NOT SAVED!!!";
// A failed save whose undo failed too: the files may hold part of it.
constexpr const char* WriteNotUndone = "ERROR WRITING CATALOGUE - IT MAY HOLD PART OF THE DISK!!!";
constexpr const char* FileListFull = "FILE LIST FULL - DISK NOT SAVED!!!";
constexpr const char* NumbersUsedUp = "CATALOGUE FULL - NO DISK NUMBER LEFT!!!";
// "DELETED" anywhere in the record would make every reader take the disk
// for a removed one and lose its files.
constexpr const char* MarkReserved = "DELETED IS RESERVED - DISK NOT SAVED!!!";
// Another program held the catalogue past the wait; nothing was written.
constexpr const char* InUse = "CATALOGUE IN USE BY ANOTHER PROGRAM - DISK NOT SAVED!!!";

// What the form proposed when it opened: a disk saved under it is new,
// and goes past the disks another program saved meanwhile.
struct FormNumbers {
  std::string proposed;
  // The disk number as it stood when ENTER INFORMATION was last chosen; a
  // save with all files goes through only when the form still shows it.
  std::string confirmed;
  bool ProposedKept() const { return !proposed.empty() && CurrentDiskNo == proposed; }
};

// Proposes the next disk number; false when there is none to propose.
bool ProposeDiskNumber() {
  if (!RecountCatalogue()) {
    ShowFormMessage(OpenFailed);
    return false;
  }
  CurrentDiskNo = ProposedDiskNumber(NextDiskRecord);
  if (CurrentDiskNo.empty()) {
    ShowFormMessage(NumbersUsedUp);
    return false;
  }
  return true;
}

void ShowPressOf(char key) { ShowPress(DiskFormButton(key)); }

// The form's type is that of a disk the last probe could not read (or was
// typed so over it): the save is refused for what the form shows.
bool FormShowsUnreadDisk() { return CurrentDiskType == UnreadDiskText; }

// Shows why the save did not happen and the form again; always false.
bool Refuse(const char* message) {
  ShowFormMessage(message);
  DrawDiskForm();
  return false;
}

// Refuses after a failed save, saying whether its undo put the catalogue
// back as it was.
bool RefuseFailedSave(const CatalogWrite& saved) {
  if (CatalogueInUse(saved)) return Refuse(InUse);
  return Refuse(saved.restored ? WriteFailed : WriteNotUndone);
}

// The save, once everything the form shows has been found fit; says so
// when the disk had to go past a number another program took meanwhile.
bool Save(bool withFiles, const FormNumbers& numbers) {
  if (ReadsAsRemoved(FormDiskRecord())) return Refuse(MarkReserved);
  const std::string shown = CurrentDiskNo;
  if (CatalogWrite saved = SaveCurrentDisk(withFiles, numbers.ProposedKept()); !saved) return RefuseFailedSave(saved);
  if (CurrentDiskNo != shown)
    ShowFormMessage("DISK " + shown + " WAS TAKEN - SAVED AS DISK " + CurrentDiskNo + "!!!", MessageSound::Silent);
  return true;
}

void ProbeChosenDrive(char drive) {
  ShowPressOf(drive);
  CurrentDrive = std::string(1, drive);
  ShowProbe(ProbeDrive(CurrentDrive));
  DrawDiskForm();
}

void EnterInformation(FormNumbers& numbers) {
  ShowPressOf('E');
  numbers.confirmed = CurrentDiskNo;
  EnterDiskInformation();
}

// True when the disk was saved.
bool SaveWithAllFiles(FormNumbers& numbers) {
  CatalogWrite counted = RecountCatalogue();
  ShowPressOf('F');
  if (!counted) return Refuse(WriteFailed);
  if (FormShowsUnreadDisk()) return Refuse(MissingDisk);
  if (CurrentDrive.empty() || numbers.confirmed != CurrentDiskNo) {
    // Refused once: the next "F" saves the number now on show.
    numbers.confirmed = CurrentDiskNo;
    return Refuse(NoDrive);
  }
  // The file list saved is that of the disk in the drive now, whatever
  // this probe finds.
  ShowProbe(ProbeDrive(CurrentDrive));
  if (!FileLinesFit()) return Refuse(FileListFull);
  return Save(true, numbers);
}

bool SaveWithoutFiles(const FormNumbers& numbers) {
  CatalogWrite counted = RecountCatalogue();
  ShowPressOf('S');
  if (!counted) return Refuse(WriteFailed);
  if (FormShowsUnreadDisk()) return Refuse(MissingDisk);
  if (CurrentDrive.empty()) return Refuse(NoDrive);
  return Save(false, numbers);
}

void Leave() {
  CurrentDiskType.clear();
  CurrentFreeSpace.clear();
  CurrentDrive.clear();
  BlankRows(15, 25, PcColor::Yellow, PcColor::Blue);
}

}  // namespace

void DiskEditor() {
  if (DatabaseName.empty()) return;
  if (!ProposeDiskNumber()) return;
  CurrentDiskName.clear();
  CurrentDescription.clear();
  FormNumbers numbers{CurrentDiskNo, {}};
  DrawDiskForm();
  for (;;) {
    // A mouse-chosen button, or the key's choice; ESC comes back as 27.
    switch (WaitForChoice(DiskFormButtons(), "\x1b").key) {
      case 'A':
        ProbeChosenDrive('A');
        break;
      case 'B':
        ProbeChosenDrive('B');
        break;
      case 'E':
        EnterInformation(numbers);
        break;
      case 'F':
        if (SaveWithAllFiles(numbers)) return Leave();
        break;
      case 'S':
        if (SaveWithoutFiles(numbers)) return Leave();
        break;
      case KeyEscape:
        MouseHide();
        return Leave();
    }
  }
}

}  // namespace calvo
