// Writing the disk of the form into the open catalogue through
// SaveNewDisks (catalog/save_disks.h): what an unfinished save left is cut
// first, then its file lines go after the last file record and the last
// claimed one, then its disk record at the record number equal to its disk
// number. A save that fails leaves both files as they were.
#pragma once

#include "catalog/catalog_files.h"
#include "catalog/record_layout.h"

namespace calvo {

// True when the file lines of the last probe fit below the highest file
// record number that FirstFile and LastFile can hold.
bool FileLinesFit();

// The disk of the form as it would be saved (FirstFile and LastFile
// blank).
DiskRecord FormDiskRecord();

// Saves the disk of the form: with the file lines of the last probe
// (TextArray 1 to FileLineCount) or without any. numberIsNew: the form
// shows the number it proposed as new; when another program saved a disk
// under it meanwhile, the disk goes past it instead of over it, and
// CurrentDiskNo (and NextDiskRecord) follow to the number used. A number
// typed, or over an existing disk, overwrites that disk.
CatalogWrite SaveCurrentDisk(bool withFiles, bool numberIsNew);

}  // namespace calvo
