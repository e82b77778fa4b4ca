// The export as JSON lines: one object per disk on a line of its own,
//   {"number":12,"name":"...","description":"...","type":"3 1/2 HD",
//    "free_space":"1457664","set_part":"","set_total":"",
//    "files":[{"name":"COMMAND.COM","size":1234,"date":"03-07-1993",
//              "time":"14:05:08","attributes":"A"}, ...]}
// Texts are the fields as stored, padding removed, in UTF-8; the size is a
// number, null where the line holds none (a volume label). A file inside
// an archive adds "member":true and "archive", its archive's name; one the
// sidecar holds, "path", "crc32" and "sha1". The keys are those of
// export/export_columns.h, in its order; what the sidecar holds of the
// disk follows its own fields as the objects "image", "source", "note"
// and "match".
#pragma once

#include <string>
#include <string_view>

#include "export/catalog_walk.h"
#include "export/export_columns.h"
#include "export/file_line_fields.h"
#include "text/text_output.h"

namespace calvo {

// A JSON string of UTF-8 text, quotes included: '"', '\' and the control
// characters escaped, everything else as it is.
void AppendJsonString(std::string& out, std::string_view utf8);

// A column's key and value in its form (export/export_columns.h), after a
// comma unless it is the object's first; nothing where the form leaves a
// value not known out. scratch is the writer's to reuse.
void AppendJsonValue(std::string& out, bool& first, std::string_view key, ExportForm form, const ColumnValue& value,
                     std::string& scratch);

class JsonLines : public CatalogVisitor {
 public:
  explicit JsonLines(TextOutput& out) : out_(out) {}
  void Sums(const CatalogSums& sums) override { sums_ = &sums; }
  void BeginDisk(std::int32_t number, std::string_view diskRecord) override;
  void FileLineAt(std::int32_t record, std::string_view fileEntry) override;
  void FileLine(std::string_view fileEntry) override { FileLineAt(0, fileEntry); }
  void EndDisk() override;

 private:
  TextOutput& out_;
  const CatalogSums* sums_ = nullptr;
  std::int32_t diskNumber_ = 0;
  std::string value_, text_;
  bool firstFile_ = true;
  MemberArchive archive_;
};

}  // namespace calvo
