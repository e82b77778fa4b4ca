// The Open dialog: asks for a catalogue name, offers to create a missing
// catalogue, and sets DatabaseName, NextDiskRecord and NextFileRecord.
#pragma once

#include "catalog/catalog_files.h"

namespace calvo {

// Draws the dialog in rows 8 to 13 of the work area and blanks them again.
// Afterwards DatabaseName is the name typed (its files exist) or empty.
void OpenDatabase();

// The guard the Add, Search and Print screens run first: opens a catalogue
// when none is open. True when one is open afterwards.
bool EnsureDatabaseOpen();

// Opens both files of the open catalogue (a missing one is made empty) and
// sets NextDiskRecord from the disk file's length and NextFileRecord past
// both the file list's end and the highest file record a disk claims
// (NextFileRecordNumber); on failure the counters are left as they were.
CatalogWrite RecountCatalogue();

}  // namespace calvo
