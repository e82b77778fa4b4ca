// Writing the disk of the form into the open catalogue through
// SaveNewDisks (catalog/save_disks.h): what an unfinished save left is cut
// first, then its file lines go after the last file record and the last
// claimed one, then its disk record at the record number equal to its disk
// number. A save that fails leaves both files as they were.
#pragma once

#include "catalog/catalog_files.h"

namespace calvo {

// True when the file lines of the last probe fit below the highest file
// record number that FirstFile and LastFile can hold.
bool FileLinesFit();

// Saves the disk of the form: with the file lines of the last probe
// (TextArray 1 to FileLineCount) or without any.
CatalogWrite SaveCurrentDisk(bool withFiles);

}  // namespace calvo
