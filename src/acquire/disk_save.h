// Writing the disk of the form into the open catalogue: its file lines
// first, from NextFileRecord on, then its disk record at the record number
// equal to its disk number. So a save that fails half-way never leaves a
// disk record pointing at file records that are not on the disk.
#pragma once

#include "catalog/catalog_files.h"

// True when the file lines of the last probe fit below the highest file
// record number that FirstFile and LastFile can hold.
bool FileLinesFit();

// Saves the disk of the form: with the file lines of the last probe
// (TextArray 1 to FileLineCount) or without any.
CatalogWrite SaveCurrentDisk(bool withFiles);
