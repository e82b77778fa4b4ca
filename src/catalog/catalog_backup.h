// The copies of a catalogue's files that a repair makes before it mends
// anything: "<base>.DSK.bak" and "<base>.FIL.bak" in the current folder.
//
// A copy is there whole or not at all: it is written under a temporary
// name beside it ("<base>.DSK.bak.part"), synced, renamed to its name
// (never over a file of that name) and the folder synced. A program
// stopped part way leaves at most the temporary, which the next copy
// replaces. A backup is never written over: the next repair keeps one that
// still holds everything the catalogue holds (catalog/catalog_repair.h).
#pragma once

#include <string>
#include <string_view>

#include "catalog/catalog_files.h"
#include "catalog/catalog_names.h"

namespace calvo {

std::string BackupFileName(std::string_view base, CatalogFile file);
// The name a backup is written under until it is whole.
std::string BackupTemporaryName(std::string_view base, CatalogFile file);

enum class BackupState {
  Missing,   // no file of the backup's name
  HoldsAll,  // the file is the backup, or the backup cut shorter and with
             // file records marked removed: a repair of it loses nothing
             // the backup does not hold
  Other,     // anything else (an older backup, a file of the user's)
};

// The backup of one file of catalogue 'base', judged against the file as
// it is. Failed only when the file cannot be read; a backup that cannot be
// read (a link, a folder) is Other.
CatalogRead<BackupState> JudgeBackup(std::string_view base, CatalogFile file);

// Copies the file to its backup, whole or not at all (above). Refused,
// with nothing written, when a file of the backup's name exists.
CatalogWrite MakeBackup(std::string_view base, CatalogFile file);

}  // namespace calvo
