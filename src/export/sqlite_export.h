// calvodir --export CAT --format sqlite OUT.db: the catalogue as an SQLite
// database, for the questions a collector asks in SQL:
//
//   disks(number INTEGER PRIMARY KEY, name, description, type TEXT,
//         free_space, set_part, set_total INTEGER, then the sidecar's:
//         disk_size, disk_crc32, ... dump)
//   files(id INTEGER PRIMARY KEY, disk INTEGER REFERENCES disks(number),
//         name, extension TEXT, size INTEGER, date, time, attributes TEXT,
//         member INTEGER, archive, then the sidecar's: path, crc32, sha1)
//   indexes files_name ON files(name), files_disk ON files(disk)
//
// The columns, their order and their types are the SQLite slots of
// export/export_columns.cpp; the sidecar's texts are NULL where it holds
// nothing.
//
// One row a catalogued disk and one a file line of it, as --export gives
// them (removed disks and records left out). Texts are UTF-8 without their
// padding; name is the whole name as the line shows it ("README.TXT"),
// extension what follows its dot ("TXT", "" for none); size is NULL for a
// directory or label line; date is ISO 8601 (1993-03-07), time hh:mm:ss;
// attributes the letters present ("AH"); member 1 for a member of an
// archive on the disk. A number field that holds no number (a blank set)
// is NULL. id is the order of the lines within the export.
//
//   select name, size, disk from files order by size desc limit 10;
//   select * from files where date like '1993-%';
//   select * from disks where set_total = 3 order by set_part;
#pragma once

#include <string>
#include <string_view>

namespace calvo {

// Writes the database to a new file in the folder of out, in one
// transaction, and renames it to out (replacing a file there) only when
// all of it is written; an empty result, or the reason it failed (and out
// is then as it was).
std::string ExportSqlite(std::string_view base, const std::string& out);

}  // namespace calvo
