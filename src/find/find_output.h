// The lines --find writes, in UTF-8, one for each file found:
//   text: the file line as stored, two blanks, the disk number, two
//         blanks, the disk name and, when there is one, " - " and the
//         description; then, from the catalogue's sidecar, two blanks and
//         the file's path ("\GAMES\DOOM\DOOM.WAD") when known, and where
//         the disk is kept ("[box 3, shelf B]") when its notes say:
//         README.TXT      1234 Bytes   03-07-1993     14:05:08  [A     ]  00012  GAMES - shareware
//         and for a file inside an archive, "  (in " its archive's name ")"
//   csv:  a header row, then one row a file (RFC 4180, CR LF), in the
//         columns --find has in export/export_columns.cpp: the disk's
//         number, name and description, the file line's fields, member
//         (0 or 1) and archive, the sidecar's path and hashes of the file
//         and where its disk is kept:
//         disk_number,disk_name,description,file_name,size,date,time,attributes,member,archive,
//         path,crc32,sha1,box,shelf,position,note
//   json: one object a line, the fields of the CSV row (those of the
//         sidecar only where it holds the file, or notes on the disk):
//         {"disk_number":12,"disk_name":"GAMES","description":"shareware",
//          "file_name":"README.TXT","size":1234,"date":"03-07-1993",
//          "time":"14:05:08","attributes":"A","member":false,"archive":null}
// The archive is the name of the archive a member came from (empty in CSV,
// null in JSON, for the other lines).
// Texts are trimmed of their padding; the size is a number, empty (CSV)
// or null (JSON) for a line without one; the date and time as stored.
#pragma once

#include <string>

#include "text/text_output.h"
#include "find/find_files.h"
#include "find/find_query.h"

namespace calvo {

class FindWriter {
 public:
  FindWriter(FindFormat format, TextOutput& out);
  void Write(const FoundFile& file);

 private:
  void Text(const FoundFile& file);
  void Csv(const FoundFile& file);
  void Json(const FoundFile& file);
  FindFormat format_;
  TextOutput& out_;
  std::string scratch_, text_;
};

}  // namespace calvo
