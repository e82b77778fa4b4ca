#include "acquire/disk_editor.h"

#include <string>

#include "acquire/disk_entry.h"
#include "acquire/disk_form.h"
#include "acquire/disk_number.h"
#include "acquire/disk_save.h"
#include "acquire/probe.h"
#include "catalog/screens/open_database.h"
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
bool RefuseFailedSave(const CatalogWrite& saved) { return Refuse(saved.restored ? WriteFailed : WriteNotUndone); }

void ProbeChosenDrive(char drive) {
  ShowPressOf(drive);
  CurrentDrive = std::string(1, drive);
  ShowProbe(ProbeDrive(CurrentDrive));
  DrawDiskForm();
}

// confirmedDiskNo: the disk number as it stood when ENTER INFORMATION was
// last chosen; a save with all files goes through only when the form still
// shows it.
void EnterInformation(std::string& confirmedDiskNo) {
  ShowPressOf('E');
  confirmedDiskNo = CurrentDiskNo;
  EnterDiskInformation();
}

// True when the disk was saved.
bool SaveWithAllFiles(std::string& confirmedDiskNo) {
  CatalogWrite counted = RecountCatalogue();
  ShowPressOf('F');
  if (!counted) return Refuse(WriteFailed);
  if (FormShowsUnreadDisk()) return Refuse(MissingDisk);
  if (CurrentDrive.empty() || confirmedDiskNo != CurrentDiskNo) {
    // Refused once: the next "F" saves the number now on show.
    confirmedDiskNo = CurrentDiskNo;
    return Refuse(NoDrive);
  }
  // The file list saved is that of the disk in the drive now, whatever
  // this probe finds.
  ShowProbe(ProbeDrive(CurrentDrive));
  if (!FileLinesFit()) return Refuse(FileListFull);
  if (CatalogWrite saved = SaveCurrentDisk(true); !saved) return RefuseFailedSave(saved);
  return true;
}

bool SaveWithoutFiles() {
  CatalogWrite counted = RecountCatalogue();
  ShowPressOf('S');
  if (!counted) return Refuse(WriteFailed);
  if (FormShowsUnreadDisk()) return Refuse(MissingDisk);
  if (CurrentDrive.empty()) return Refuse(NoDrive);
  if (CatalogWrite saved = SaveCurrentDisk(false); !saved) return RefuseFailedSave(saved);
  return true;
}

void Leave() {
  CurrentDiskType.clear();
  CurrentFreeSpace.clear();
  CurrentDrive.clear();
  BlankRows(15, 25, 14, 1);
}

}  // namespace

void DiskEditor() {
  if (DatabaseName.empty()) return;
  if (!ProposeDiskNumber()) return;
  CurrentDiskName.clear();
  CurrentDescription.clear();
  std::string confirmedDiskNo;
  DrawDiskForm();
  for (;;) {
    // A mouse-chosen button, or the key's choice; ESC comes back as 27.
    switch (WaitForChoice(DiskFormButtons(), "\x1b").key) {
      case 'A': ProbeChosenDrive('A'); break;
      case 'B': ProbeChosenDrive('B'); break;
      case 'E': EnterInformation(confirmedDiskNo); break;
      case 'F':
        if (SaveWithAllFiles(confirmedDiskNo)) return Leave();
        break;
      case 'S':
        if (SaveWithoutFiles()) return Leave();
        break;
      case KeyEscape:
        MouseHide();
        return Leave();
    }
  }
}

}  // namespace calvo
