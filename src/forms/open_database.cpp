#include "forms/open_database.h"

#include <string>
#include <string_view>

#include "catalog/catalog_change.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_names.h"
#include "catalog/catalog_tail.h"
#include "screen/button.h"
#include "screen/choice.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

void BlankDialog() { BlankRows(8, 13, PcColor::Yellow, PcColor::Blue); }

// Leaves no catalogue open and says why, in the usual error box below the
// (already blanked) dialog.
void Refuse(std::string_view message) {
  DatabaseName.clear();
  MessageBox({20, 20, 60, 22}, message, 3);
}

// Rows 10 and 11 of the inner box turn into the question; true for Y.
bool AskToCreate() {
  WriteAt(10, 21, std::string(39, ' '), PcColor::White, PcColor::Grey);
  WriteAt(11, 21, std::string(39, ' '), PcColor::White, PcColor::Grey);
  SetColors(PcColor::Black, PcColor::Grey);
  CenterText(10, "File Does Not Exist! Open It?");
  WriteHotLabel(11, 30, "<Y>es");
  WriteHotLabel(11, 35, "           <N>o");
  Locate(23, 1);
  return WaitForChoice({}, "YN").key == 'Y';
}

}  // namespace

CatalogWrite RecountCatalogue() {
  // Opening the catalogue makes a file that went missing again, empty.
  if (CatalogWrite opened = CreateCatalogFiles(DatabaseName); !opened) return opened;
  // What a change cut short by a crash left is put back before anything is
  // counted; a catalogue that cannot be written here is read as it is.
  (void)SettleCatalog(DatabaseName, 0);
  // File records are numbered past the end of the file list and past every
  // range a disk claims, so a file list cut short or lost never gives a
  // new disk the numbers of an old one. Both counters come from the one
  // reading of the two files' lengths.
  CatalogRead<CatalogTail> tail = ReadCatalogTail(DatabaseName);
  if (!tail.ok()) return CatalogWrite{false, tail.error};
  NextDiskRecord = NextRecordNumber(tail.value.diskBytes, DiskRecordLength);
  NextFileRecord = NextFileRecordNumber(tail.value.fileBytes, tail.value.highestClaimedFile);
  return {};
}

void OpenDatabase() {
  DrawBox({3, 8, 78, 13}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Double);
  DrawBox({20, 9, 61, 12}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Double);
  CenterText(10, "Enter Database Name To Open");
  // The previous catalogue is closed from here on, whatever is typed.
  DatabaseName = EditField(11, 36, 8, PcColor::Yellow, PcColor::Black, "").TextWithUpMark();
  if (DatabaseName.empty()) {
    BlankDialog();
    return;
  }
  if (!ValidCatalogName(DatabaseName)) {
    BlankDialog();
    Refuse("INVALID DATABASE NAME!!!");
    return;
  }
  if (DatabaseExists(DatabaseName)) {
    WriteAt(10, 22, std::string(38, ' '), PcColor::White, PcColor::Grey);
    WriteAt(11, 22, std::string(38, ' '), PcColor::White, PcColor::Grey);
  } else if (!AskToCreate()) {
    DatabaseName.clear();
    BlankDialog();
    return;
  }
  BlankDialog();
  if (!RecountCatalogue()) Refuse("CANNOT OPEN DATABASE FILES!!!");
}

bool EnsureDatabaseOpen() {
  if (DatabaseName.empty()) OpenDatabase();
  return !DatabaseName.empty();
}

}  // namespace calvo
