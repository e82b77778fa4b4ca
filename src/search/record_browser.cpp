#include "search/record_browser.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

#include "catalog/catalog_journal.h"
#include "forms/disk_record_form.h"
#include "catalog/catalog_change.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_in_use.h"
#include "catalog/record_layout.h"
#include "catalog/removal_rules.h"
#include "catalog/removal_mark.h"
#include "screen/button.h"
#include "screen/choice.h"
#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/mouse.h"
#include "screen/panel_button.h"
#include "screen/screen.h"
#include "search/catalog_alert.h"
#include "search/disk_file_lines.h"
#include "search/match_list.h"
#include "search/view_list.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

constexpr Button Buttons[] = {
    PanelButton(
        {.key = 'F', .box = {15, 27}, .mouse = {16, 26}, .line11 = {17, "<F>ORWARD"}, .line12 = {17, " SEARCH "}}),
    PanelButton(
        {.key = 'R', .box = {29, 41}, .mouse = {30, 40}, .line11 = {31, "<R>EVERSE"}, .line12 = {31, " SEARCH "}}),
    PanelButton({.key = 'E', .box = {43, 52}, .mouse = {44, 51}, .line11 = {44, " <E>DIT"}, .line12 = {44, "  INFO"}}),
    PanelButton({.key = 'S', .box = {54, 63}, .mouse = {55, 62}, .line11 = {56, "<S>HOW"}, .line12 = {56, " FILES"}}),
    PanelButton(
        {.key = 'D', .box = {65, 76}, .mouse = {66, 75}, .line11 = {66, " <D>ELETE"}, .line12 = {66, "  RECORD"}}),
};

const Button& ButtonOf(char key) { return ButtonWithKey(Buttons, key); }

// How the messages of a refused Edit and Delete end.
constexpr std::string_view ChangesNotSaved = " - CHANGES NOT SAVED!!!";
constexpr std::string_view DiskNotDeleted = " - DISK NOT DELETED!!!";
// How they start when another program held the catalogue past the wait.
constexpr std::string_view CatalogueInUseText = "CATALOGUE IN USE BY ANOTHER PROGRAM";

// The disk on show. Type, free space, set part and set total (and the
// number) are kept in the shared working values of the disk forms.
struct Browser {
  std::vector<std::string> matches;  // the copies on show, match 1 first
  std::int32_t count = 0;
  std::int32_t index = 1;
  std::string name, description;
  std::string firstFile, lastFile;  // 7 characters each, as stored
};

std::string& CopyOf(Browser& b) { return b.matches[static_cast<std::size_t>(b.index) - 1]; }

std::string Field(std::string_view record, FieldSpan span) {
  std::string text = FieldOf(record, span);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void TakeValues(Browser& b) {
  const std::string& copy = CopyOf(b);
  CurrentDiskNo = Field(copy, DiskRecordOffset::DiskNo);
  b.name = Field(copy, DiskRecordOffset::DiskName);
  b.description = Field(copy, DiskRecordOffset::Description);
  CurrentDiskType = Field(copy, DiskRecordOffset::DiskType);
  CurrentFreeSpace = Field(copy, DiskRecordOffset::FreeSpace);
  CurrentSetPart = Field(copy, DiskRecordOffset::SetPart);
  CurrentSetTotal = Field(copy, DiskRecordOffset::SetTotal);
  b.firstFile = FieldOf(copy, DiskRecordOffset::FirstFile);
  b.lastFile = FieldOf(copy, DiskRecordOffset::LastFile);
}

void ShowMatch(const Browser& b) {
  DrawDiskRecordForm(
      {CurrentDiskNo, b.name, b.description, CurrentDiskType, CurrentFreeSpace, CurrentSetPart, CurrentSetTotal});
  DrawButtons(Buttons);
}

// Blanks in black on grey over rows 16 to 18: what a small box in the form
// leaves when it goes.
void ClearFormTop(int column, int width) {
  for (int row = 16; row <= 18; ++row)
    WriteAt(row, column, std::string(static_cast<std::size_t>(width), ' '), PcColor::Black, PcColor::Grey);
}

void ShowNoMore() {
  DrawBox({30, 16, 50, 18}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Double);
  Bell();
  SetColors(PcColor::Black, PcColor::Grey);
  CenterText(17, "NO MORE!!");
  Pause(1);
  ClearFormTop(30, 25);
}

void Step(Browser& b, int by) {
  ShowPress(ButtonOf(by > 0 ? 'F' : 'R'));
  const std::int32_t next = b.index + by;
  if (next < 1 || next > b.count) return ShowNoMore();
  b.index = next;
  TakeValues(b);
  ShowMatch(b);
}

std::string DiskFileName() { return CatalogFileName(DatabaseName, CatalogFile::Disks); }
std::string FileListName() { return CatalogFileName(DatabaseName, CatalogFile::Files); }

// The number the DiskNo of the disk on show reads as, the record both
// writes below go to; 0 when it is no disk number (refused as NoDiskNumber).
std::int32_t ShownDiskNumber() {
  const std::int64_t number = LeadingNumber(CurrentDiskNo);
  return number < 1 || number > HighestDiskNumber ? 0 : static_cast<std::int32_t>(number);
}
CatalogWrite NoDiskNumber() { return CatalogWrite{false, "no disk number"}; }

// Rewrites the disk record of the disk on show, in its own place. A disk
// file that has gone since the search is not made again.
CatalogWrite WriteShownDisk(const DiskRecord& record) {
  CatalogRead<std::int64_t> length = CatalogFileLength(DatabaseName, CatalogFile::Disks);
  if (!length.ok()) return CatalogWrite{false, length.error};
  const std::int32_t number = ShownDiskNumber();
  if (number == 0) return NoDiskNumber();
  return WriteDiskRecord(DatabaseName, number, record);
}

std::int32_t RecordNumberOf(std::string_view field) {
  std::int64_t n = LeadingNumber(field);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, std::numeric_limits<std::int32_t>::max()));
}

// Under the hold taken for a write to the disk on show: whether its
// record is still the one shown, since another program may have removed,
// saved again or edited it since the search. Empty when the write may go
// ahead; else the message (ending in 'notDone') to show once the hold is
// let go, and nothing may be written. The copy of a changed disk then
// holds what the catalogue now holds, for the form to show.
std::string RefusalUnder(const CatalogHold& hold, Browser& b, std::string_view notDone) {
  if (!hold.Held())
    return (CatalogueInUse(hold.error()) ? std::string(CatalogueInUseText) : "CANNOT WRITE " + DiskFileName()) +
           std::string(notDone);
  const std::int32_t number = ShownDiskNumber();
  if (number == 0) return {};  // no disk number: the write says so
  CatalogRead<std::string> now = ReadRecordText(DatabaseName, CatalogFile::Disks, number);
  // A disk file that has gone (or cannot be read) takes no write either.
  if (now.outcome == ReadOutcome::Failed) return "CANNOT WRITE " + DiskFileName() + std::string(notDone);
  if (now.ok() && now.value == CopyOf(b)) return {};
  if (now.ok()) CopyOf(b) = std::move(now.value);
  return "DISK CHANGED BY ANOTHER PROGRAM" + std::string(notDone);
}

// A refused write: the message, and the form as the copy now holds it.
void ShowRefusal(Browser& b, std::string_view message) {
  CatalogAlert(16, message);
  TakeValues(b);
  ShowMatch(b);
}

void Edit(Browser& b) {
  ShowPress(ButtonOf('E'));
  // Each value is kept as the screens keep it, the Up arrow's mark included.
  std::string name = EditFormField(FormDiskName, b.name).TextWithUpMark();
  std::string description = EditFormField(FormDescription, b.description).TextWithUpMark();
  CurrentDiskType = EditFormField(FormDiskType, CurrentDiskType).TextWithUpMark();
  CurrentFreeSpace = EditFormField(FormFreeSpace, CurrentFreeSpace).TextWithUpMark();
  EditSetPosition(CurrentSetPart, CurrentSetTotal);
  DiskRecord record{CurrentDiskNo,   name,        description, CurrentDiskType, CurrentFreeSpace, CurrentSetPart,
                    CurrentSetTotal, b.firstFile, b.lastFile};
  // Saved so, the disk would read as removed and its files be lost to
  // every reader.
  if (ReadsAsRemoved(record)) return ShowRefusal(b, "DELETED IS RESERVED" + std::string(ChangesNotSaved));
  CatalogWrite written;
  std::string refusal;
  {
    const CatalogHold hold(DatabaseName);
    refusal = RefusalUnder(hold, b, ChangesNotSaved);
    if (refusal.empty()) written = WriteShownDisk(record);
  }
  if (!refusal.empty()) return ShowRefusal(b, refusal);
  if (!written) {
    // The form goes back to what the catalogue still holds.
    CatalogAlert(16, CatalogueInUse(written)
                         ? std::string(CatalogueInUseText) + std::string(ChangesNotSaved)
                         : "CANNOT WRITE " + DiskFileName() +
                               (written.restored ? std::string(ChangesNotSaved) : " - DISK RECORD DAMAGED!!!"));
    TakeValues(b);
    return ShowMatch(b);
  }
  ShadowBox({30, 16, 50, 18}, PcColor::White, PcColor::Red, BoxShadow::Off);
  SetColors(PcColor::White, PcColor::Red);
  CenterText(17, "SAVING CHANGES!!");
  Pause(1);
  ClearFormTop(30, 25);
  CopyOf(b) = PackDiskRecord(record);
  b.name = std::move(name);
  b.description = std::move(description);
}

void ShowFiles(Browser& b) {
  ShowPress(ButtonOf('S'));
  BlankRows(15, 25, PcColor::Black, PcColor::Blue);
  if (!DiskHasFileRecords(b.firstFile, b.lastFile)) {
    AlertBox({20, 18, 60, 20}, "NO FILES SAVED FOR THIS DISK!!", 1);
    SetColors(PcColor::Black, PcColor::Grey);
    return ShowMatch(b);
  }
  NoticeBox({20, 18, 60, 20}, "SEARCHING FOR FILES!!");
  Pause(1);
  SetColors(PcColor::Black, PcColor::Grey);
  DiskFileLines files = ReadDiskFileLines(DatabaseName, LeadingNumber(b.firstFile), LeadingNumber(b.lastFile));
  const std::int64_t expected = std::min<std::int64_t>(files.asked, DiskFileLinesLimit);
  if (!files.ok) {
    CatalogAlert(18, "CANNOT READ " + FileListName() + " - NO FILES SHOWN!!!");
  } else if (files.Count() == 0) {
    CatalogAlert(18, "THE FILES OF THIS DISK ARE MISSING FROM " + FileListName() + "!!!");
  } else {
    if (files.Count() < expected)
      CatalogAlert(18, "SOME FILES OF THIS DISK ARE MISSING FROM " + FileListName() + "!!!");
    else if (files.cut)
      CatalogAlert(18, "ONLY THE FIRST 10000 FILES OF THIS DISK ARE LISTED!!!");
    MatchList = std::move(files.lines);
    ViewList({.frame = {3, 16, 78, 23}}, MatchList, static_cast<std::int32_t>(MatchList.size()) - 1);
  }
  ShowMatch(b);
}

// The name of the catalogue file that would refuse Delete's writes, empty
// when both would take them. The file list is asked only for a disk with
// file records to mark.
std::string FileRefusingDelete(const Browser& b) {
  if (!CatalogFileWritable(DatabaseName, CatalogFile::Disks)) return DiskFileName();
  if (DiskHasFileRecords(b.firstFile, b.lastFile) && !CatalogFileWritable(DatabaseName, CatalogFile::Files))
    return FileListName();
  return {};
}

// The catalogue file a failed write names first (errors start with it):
// one of the two, or the journal that a change writes before them.
std::string FailedFileName(std::string_view error) {
  for (std::string name : {DiskFileName(), FileListName(), JournalFileName(DatabaseName)})
    if (error.starts_with(name + ":")) return name;
  return DatabaseName;
}

// The disk record is written first, then its file records are marked, in
// one change: a failure anywhere puts both files back as they were, so the
// disk is either gone with all its files or still there whole. Both files
// are asked first whether they take writes at all, so a read-only one
// changes nothing and shows no deleting box.
void Delete(Browser& b) {
  ShowPress(ButtonOf('D'));
  if (std::string refusing = FileRefusingDelete(b); !refusing.empty()) {
    CatalogAlert(16, "CANNOT WRITE " + refusing + std::string(DiskNotDeleted));
    return ShowMatch(b);
  }
  CatalogWrite removed;
  std::string refusal;
  {
    const CatalogHold hold(DatabaseName);
    refusal = RefusalUnder(hold, b, DiskNotDeleted);
    if (refusal.empty()) {
      DrawBox({20, 16, 55, 18}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Double);
      WriteAt(17, 25, "DELETING DISK AND FILES!!", Blinking(PcColor::Yellow), PcColor::Grey);
      Refresh();
      const std::int32_t number = ShownDiskNumber();
      removed = number == 0 ? NoDiskNumber()
                            : RemoveDisk(DatabaseName, number, CurrentDiskNo, RecordNumberOf(b.firstFile),
                                         RecordNumberOf(b.lastFile));
    }
  }
  if (!refusal.empty()) return ShowRefusal(b, refusal);
  ClearFormTop(19, 37);
  if (!removed) {
    CatalogAlert(16, CatalogueInUse(removed)
                         ? std::string(CatalogueInUseText) + std::string(DiskNotDeleted)
                         : "CANNOT WRITE " + FailedFileName(removed.error) +
                               (removed.restored ? std::string(DiskNotDeleted) : " - DISK PARTLY DELETED!!!"));
    return ShowMatch(b);
  }
  CopyOf(b) = PackDiskRecord(RemovedDiskRecord(CurrentDiskNo));
  b.name = "DELETED";
  b.description.clear();
  CurrentDiskType.clear();
  CurrentFreeSpace.clear();
  CurrentSetPart.clear();
  CurrentSetTotal.clear();
  b.firstFile.clear();
  b.lastFile.clear();
  ShowMatch(b);
}

}  // namespace

void RecordBrowser(std::vector<std::string> matches) {
  Browser b;
  b.matches = std::move(matches);
  b.count = static_cast<std::int32_t>(std::min<std::size_t>(b.matches.size(), TextArrayLimit));
  if (b.count < 1) return;
  TakeValues(b);
  ShowMatch(b);
  for (;;) {
    switch (WaitForChoice(Buttons, "\x1b").key) {
      case 'F':
        Step(b, 1);
        break;
      case 'R':
        Step(b, -1);
        break;
      case 'E':
        Edit(b);
        break;
      case 'S':
        ShowFiles(b);
        break;
      case 'D':
        Delete(b);
        break;
      case KeyEscape:
        MouseHide();
        BlankRows(8, 25, PcColor::Black, PcColor::Blue);
        return;
    }
  }
}

}  // namespace calvo
