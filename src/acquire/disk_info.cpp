/*
 * Reads a drive's boot sector and shows its parameters beside the results the probe left in the
 * shared state, then waits for a key and blanks the area. The boot sector comes first, since
 * reading it may run the probe again and so change the counts and texts the panel shows. Without a
 * free space figure no panel is drawn and no key is awaited.
 */
#include "acquire/disk_info.h"

#include <cstdint>

#include "acquire/boot_sector.h"
#include "acquire/disk_messages.h"
#include "acquire/probe.h"
#include "screen/kit.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// A number as the screen's write operation puts it: a blank before a
// number of zero or more, and a blank after it.
std::string ScreenNumber(std::int64_t n) { return (n >= 0 ? " " : "") + std::to_string(n) + " "; }

void WriteLineAt(int row, int column, const std::string& text, PcColor foreground) {
  Locate(row, column);
  SetColors(foreground, PcColor::Grey);
  WriteLine(text);
}

struct ParameterRow {
  const char* leftLabel;
  std::string leftValue;
  const char* rightLabel;
  std::string rightValue;
};

void DrawParameters(const BootSectorFields& f) {
  auto n = [](int value) { return std::to_string(value); };
  const ParameterRow rows[] = {
      {"FORMATTED UNDER    :", f.formattedUnder, "NUMBER OF SECTORS    :", n(f.totalSectors)},
      {"BYTES PER SECTOR   :", n(f.bytesPerSector), "MEDIA BYTE           :", n(f.mediaByte)},
      {"SECTORS IN CLUSTER :", n(f.sectorsPerCluster), "NUMBER OF FAT SECTORS:", n(f.sectorsPerFat)},
      {"RESERVED SECTORS   :", n(f.reservedSectors), "SECTORS PER TRACK    :", n(f.sectorsPerTrack)},
      {"NUMBER OF FATS     :", n(f.numberOfFats), "NUMBER OF HEADS      :", n(f.heads)},
      {"MAX ENTRIES IN ROOT:", n(f.rootEntries), "HIDDEN SECTORS       :", n(f.hiddenSectors)},
  };
  // Six rows from 17 put the last on 22, just above the labelled lines that DrawPanel writes on 23
  // and 24.
  int row = 17;
  for (const ParameterRow& r : rows) {
    WriteLineAt(row, 5, r.leftLabel, PcColor::Black);
    WriteLineAt(row, 26, r.leftValue, PcColor::Yellow);
    WriteLineAt(row, 40, r.rightLabel, PcColor::Black);
    WriteLineAt(row, 64, r.rightValue, PcColor::Yellow);
    ++row;
  }
}

// The value starts where the label ends, so the spacing lies in the texts: "# OF FILES:" has no
// blank of its own and relies on the one ScreenNumber puts before 12.
void WriteLabelled(int row, int column, const std::string& label, const std::string& value) {
  Locate(row, column);
  SetColors(PcColor::Black, PcColor::Grey);
  WriteText(label);
  SetColors(PcColor::Yellow, PcColor::Grey);
  WriteText(value);
}

void DrawPanel(const BootSectorFields& boot) {
  DrawBox({3, 15, 78, 25}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  SetColors(PcColor::Black, PcColor::Grey);
  CenterText(16, "Disk Information");
  DrawParameters(boot);

  std::int32_t total = TotalBytes(boot);
  DiskClass diskClass = ClassOfTotalBytes(total);
  // A size of no known class leaves the type as it was, either the probe's or the "INVALID" set by
  // DiskInfoScreen.
  if (diskClass != DiskClass::Invalid) CurrentDiskType = DiskTypeText(diskClass);
  WriteLabelled(23, 5, "DISK TYPE: ", DiskTypeShown(diskClass));
  WriteLabelled(23, 34, "TOTAL BYTES: ", ScreenNumber(total));
  WriteLabelled(23, 57, "FREESPACE : ", CurrentFreeSpace);
  WriteLabelled(24, 5, "# OF FILES:", ScreenNumber(FileLineCount));
  WriteLabelled(24, 57, "# OF SUB DIRS:", ScreenNumber(SubDirCount));
}

void BlankInfoArea() {
  SetColors(PcColor::Yellow, PcColor::Blue);
  Locate(15, 1);
  // 800 blanks cover ten rows of 80 columns, 15 to 24; the panel's bottom border on row 25 is not
  // among them.
  WriteText(std::string(800, ' '));
}

}  // namespace

void DiskInfoScreen(const std::string& drive) {
  // A boot sector that reads as zeros sends the whole probe round again.
  BootSectorRead read = ReadBootSectorRetrying(drive, [&drive] { ShowProbe(ProbeDrive(drive)); });
  CurrentFreeSpace = read.freeSpace.value_or(UnreadDiskText);
  // The unread text is already in CurrentFreeSpace here, so the caller still finds the failure
  // after the return.
  if (!read.freeSpace) {
    BlankInfoArea();
    return;
  }
  const BootSectorFields& boot = read.boot;
  bool possibleBootDisk = boot.bytesPerSector != 512;
  // Set before DrawPanel, which replaces it when the total bytes still match a known class.
  if (possibleBootDisk) CurrentDiskType = "INVALID";

  DrawPanel(boot);
  // Comes after the panel because the box lies over its parameter rows 20 to 22.
  if (possibleBootDisk) DiskNotice("POSSIBLE BOOT DISK!!!");
  SetColors(Blinking(PcColor::Black), PcColor::Grey);
  CenterText(24, "< PRESS ENTER TO EXIT >");
  WaitKey();
  ClearBottomLine();
  BlankInfoArea();
}

}  // namespace calvo
