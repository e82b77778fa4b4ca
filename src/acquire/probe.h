// Probing a drive: every file of every directory, the free space, and the
// disk type from the boot sector.
#pragma once

#include <string>

#include "acquire/disk_services.h"

// Free bytes of the drive ("A" ... "G"; only the first letter counts) as
// digits without a leading blank, or "ERROR" after a message box.
std::string FreeSpaceText(const std::string& drive);

// Walks the disk in drive "A" or "B" into TextArray, FileLineCount and
// SubDirCount, and sets CurrentFreeSpace and CurrentDiskType ("ERROR" when
// the disk cannot be read). Leaves its notice box on the screen.
void ProbeDrive(const std::string& drive);

// Cylinder 0, head 0, sector 1 of drive "A" (BIOS drive 0) or "B" (1).
SectorAddress BootSectorAddress(const std::string& drive);
