// The scan of --find: every file line of every catalogued disk, in the
// order the catalogue holds them (the order the disks were saved), tested
// against the query.
//
// A file line is a candidate by the rules of the export (export/catalog_walk.h):
// its disk, the one its FileDiskNo names, is catalogued (DiskNo reads as
// its record number, the disk not removed), the line lies in the disk's
// FirstFile..LastFile and is not a removed record. So removed disks and records are never listed, and the
// lines of an earlier save of the same disk number (no longer its
// contents) are not either. Directory lines are candidates like files
// (--attr D takes only them); the disk's label line only with --attr V.
// Neither holds a size, so a size filter leaves them out. A member's
// archive is the line before it that is no member (export/file_line_fields.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "catalog/catalog_sums.h"
#include "export/export_columns.h"
#include "find/dos_wildcard.h"
#include "find/find_query.h"

namespace calvo {

struct FoundFile {
  DiskRow disk;                    // its record and what the sidecar holds of it
  std::string_view fileEntry;      // the 67 bytes of the line, as stored
  bool member = false;             // a member of an archive on the disk
  std::string_view archive;        // the name of a member's archive; empty otherwise
  const FileSums* sums = nullptr;  // what the sidecar holds of the file; null for nothing
};

struct [[nodiscard]] FindResult {
  bool ok = false;
  std::string error;  // file name and reason when not ok
  std::int64_t found = 0;
};

// Reads "<base>.DSK", "<base>.FIL" and "<base>.SUM" of the current directory, calling
// found for each line the query takes; the views last for the call.
FindResult FindFiles(std::string_view base, const FindQuery& query, const std::function<void(const FoundFile&)>& found);

// Whether one line passes the query's pattern and filters (all but the
// disk range, which is the disk's).
class FindFilter {
 public:
  explicit FindFilter(const FindQuery& query) : query_(query), pattern_(query.pattern) {}
  bool Takes(std::string_view fileEntry) const;

 private:
  const FindQuery& query_;
  DosWildcard pattern_;
};

}  // namespace calvo
