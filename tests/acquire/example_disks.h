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

// A folder that holds DOS's system files, IO.SYS and MSDOS.SYS, in drive
// A: a boot disk, whose boot sector reads as zeros where no device mounted
// there can be read.
struct BootFolderInA {
  BootFolderInA();
  TempDir folder;
  DriveVariable drive;
};

// Whether the boot sector of the drive gives 0 bytes per sector, as that
// of a folder does when the device mounted there cannot be read.
bool BootSectorReadsAsZeros(char drive);
// Whether the drive is a folder whose mounted device the program reads.
bool MountedDeviceIsReadable(char drive);

}  // namespace calvo
