// Disks that several acquire tests read.
#pragma once

#include "drives/image_builder.h"

// The tree of the breadth-first example: root A.TXT, B.TXT ("bb"), X, Y;
// X holds C.TXT and Z; Y holds D.TXT; Z holds E.TXT. Added in that order,
// so the directories list in it.
void AddBreadthFirstTree(FatImage& image);

// A folder holding HELLO.TXT, in drive A: for the life of the object.
struct HelloFolderInA {
  HelloFolderInA();
  TempDir folder;
  DriveVariable drive;
};

// Whether the boot sector of the drive gives 0 bytes per sector, as that
// of a folder does when the device mounted there cannot be read.
bool BootSectorReadsAsZeros(char drive);
