/*
 * Writes a catalogue as JSON, a line a disk, while the catalogue is walked. BeginDisk leaves the
 * disk's object and its "files" array open, FileLineAt adds one object to that array, and EndDisk
 * closes both, so the calls must come in that order. BeginDisk also sets the state the file lines
 * rely on: the disk number, the comma flag and the archive tracker. Sums, where there are any,
 * must be given before the disks they describe.
 */
#include "export/json_lines.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "export/export_columns.h"
#include "export/file_line_fields.h"
#include "text/cp437.h"

namespace calvo {

void AppendJsonString(std::string& out, std::string_view utf8) {
  static constexpr char Hex[] = "0123456789abcdef";
  out.push_back('"');
  // The runs between the characters escaped go in whole.
  std::size_t run = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    // Unsigned, because bytes of UTF-8 from 0x80 up would be negative in a signed char and be
    // escaped as control characters.
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && c != '"' && c != '\\') continue;
    out.append(utf8.substr(run, i - run));
    run = i + 1;
    if (code >= 0x20) {
      out.push_back('\\');
      out.push_back(c);
    } else {
      out += "\\u00";
      out.push_back(Hex[code >> 4]);
      out.push_back(Hex[code & 15]);
    }
  }
  // When the last character was escaped, run equals the size and this adds nothing.
  out.append(utf8.substr(run));
  out.push_back('"');
}

void AppendJsonValue(std::string& out, bool& first, std::string_view key, ExportForm form, const ColumnValue& value,
                     std::string& scratch) {
  // A TrueOnly value other than "1" counts as not known, so its key is left out instead of being
  // written as false.
  const bool known = value.known && !(form == ExportForm::TrueOnly && value.text != "1");
  if (!known && form != ExportForm::TrimmedOrNull) return;
  // ,"key": in one piece: a million lines write ten keys each.
  const std::size_t at = out.size();
  // The 3 is two quotes and a colon, and !first adds 1 for the comma: "size" takes 7 characters as
  // the first key and 8 after another. The key is copied unescaped, so it must hold nothing that
  // needs escaping.
  out.resize(at + !first + key.size() + 3);
  char* head = out.data() + at;
  if (!first) *head++ = ',';
  *head++ = '"';
  head = std::copy(key.begin(), key.end(), head);
  *head++ = '"';
  *head = ':';
  // Set only once a key is written, so a column left out before it causes no stray comma.
  first = false;
  if (!known) {
    out += "null";
  } else if (form == ExportForm::Number) {
    out += value.text.empty() ? std::string_view("null") : value.text;  // digits without leading zeros
  } else if (form == ExportForm::Flag || form == ExportForm::TrueOnly) {
    out += value.text == "1" ? "true" : "false";
  } else {
    scratch.clear();
    AppendColumnText(scratch, form, value);
    AppendJsonString(out, scratch);
  }
}

// The disk's own fields and the file lines, a million in a large
// catalogue, are written straight into the buffer; the sidecar's objects
// of the disk go through the JSON library, once a disk.
void JsonLines::BeginDisk(std::int32_t number, std::string_view diskRecord) {
  const DiskRow row = DiskRowOf(number, diskRecord, sums_);
  std::string& out = out_.text();
  out += '{';
  bool first = true;
  for (const DiskColumn& column : DiskColumns())
    if (!column.json.name.empty())
      AppendJsonValue(out, first, column.json.name, column.json.form, column.value(row, value_), text_);
  diskNumber_ = number;
  // The ordered kind keeps the keys as inserted; the library's plain object would sort them.
  nlohmann::ordered_json disk = nlohmann::ordered_json::object();
  // What the sidecar holds of the disk, only where it holds something.
  if (const DiskSums* d = row.sums) {
    if (d->raw.Known())
      disk["image"] = {{"size", d->raw.size},
                       {"crc32", d->raw.crc32},
                       {"md5", d->raw.md5},
                       {"sha1", d->raw.sha1},
                       {"bad_sectors", d->badSectors}};
    if (d->source.Known())
      disk["source"] = {{"kind", d->sourceKind},
                        {"size", d->source.size},
                        {"crc32", d->source.crc32},
                        {"md5", d->source.md5},
                        {"sha1", d->source.sha1}};
  }
  if (const DiskNote* n = row.note)
    disk["note"] = {{"box", Cp437ToUtf8(n->box)},           {"shelf", Cp437ToUtf8(n->shelf)},
                    {"position", Cp437ToUtf8(n->position)}, {"condition", Cp437ToUtf8(n->condition)},
                    {"label_text", Cp437ToUtf8(n->label)},  {"text", Cp437ToUtf8(n->text)}};
  if (const DiskMatch* m = row.match)
    disk["match"] = {{"title", Cp437ToUtf8(m->title)},
                     {"year", Cp437ToUtf8(m->year)},
                     {"publisher", Cp437ToUtf8(m->publisher)},
                     {"part", m->part},
                     {"total", m->total},
                     {"dump", m->badDump ? "bad" : "good"},
                     {"list", Cp437ToUtf8(m->list)}};
  // The object is spliced into the one already open by dropping its outer braces: {"a":1} gives
  // "a":1. An empty one is skipped, since its comma would have nothing after it. This comma and
  // the one before "files" count on a disk column having been written above.
  if (!disk.empty()) {
    const std::string text = disk.dump();
    out += ',';
    out.append(text, 1, text.size() - 2);  // without its braces
  }
  out += ",\"files\":[";
  firstFile_ = true;
  // Keeps a member line from being given an archive of the previous disk.
  archive_.Reset();
}

void JsonLines::FileLineAt(std::int32_t record, std::string_view fileEntry) {
  // Next has to see non-member lines too, as they name the archive of the members after them.
  FileRow file{SplitFileLine(fileEntry), archive_.Next(fileEntry)};
  if (sums_ != nullptr) file.sums = sums_->FileOf(record, fileEntry, diskNumber_);
  std::string& out = out_.text();
  out += firstFile_ ? "{" : ",{";
  firstFile_ = false;
  bool first = true;
  for (const FileColumn& column : FileColumns())
    if (!column.json.name.empty())
      AppendJsonValue(out, first, column.json.name, column.json.form, column.value(file, value_), text_);
  out += '}';
  out_.Written();
}

void JsonLines::EndDisk() {
  // A disk without file lines ends up with an empty array.
  out_.text() += "]}\n";
  out_.Written();
}

}  // namespace calvo
