// Disks that several acquire tests read.
#pragma once

#include "support/fat_image_builder.h"

namespace calvo {

// A folder holding HELLO.TXT, in drive A: for the life of the object.
struct HelloFolderInA {
  HelloFolderInA();
  TempDir folder;
  DriveVariable drive;
};

// Whether the boot sector of the drive gives 0 bytes per sector, as that
// of a folder does when the device mounted there cannot be read.
bool BootSectorReadsAsZeros(char drive);

}  // namespace calvo
