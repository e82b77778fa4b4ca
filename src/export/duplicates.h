// calvodir --duplicates: the files that lie on more than one disk, the
// answer to "which of my disks are copies of each other".
//
// Two file lines are the same file when name, size, date and time are the
// same as stored (the attributes may differ). Volume labels are not files
// and never count. A file found twice on one disk (in two directories) is
// one disk, not a duplicate. The files are those the export gives: the
// file lines of catalogued disks.
//
// Output, largest file first (then by name, date and time), one group a
// file, a blank line after each:
//   54619 bytes  COMMAND.COM  05-31-1994  06:22:00  on 3 disks
//     00001  SYSTEM DISK
//     00004  DOS 6.22 BACKUP
//     00017  BOOT
// Disks in number order; text in UTF-8. Nothing at all when no file is on
// two disks. A disk that holds the file inside an archive names it:
//     00023  SHAREWARE 7  (in DOSUTIL.ZIP)
#pragma once

#include <string>
#include <string_view>

#include "text/text_output.h"

namespace calvo {

// An empty result, or the reason it failed.
std::string ListDuplicates(std::string_view base, TextOutput& out);

}  // namespace calvo
