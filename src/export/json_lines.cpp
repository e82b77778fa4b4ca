#include "export/json_lines.h"

#include <nlohmann/json.hpp>

#include "catalog/file_line.h"
#include "catalog/record_layout.h"
#include "export/file_line_fields.h"
#include "export/sum_columns.h"
#include "text/cp437.h"

namespace calvo {

namespace {

std::string Text(std::string_view record, FieldSpan span) {
  std::string text;
  AppendUtf8Trimmed(text, RecordField(record, span));
  return text;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8) {
  static constexpr char Hex[] = "0123456789abcdef";
  out.push_back('"');
  for (char c : utf8) {
    auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (code < 0x20) {
      out += "\\u00";
      out.push_back(Hex[code >> 4]);
      out.push_back(Hex[code & 15]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

// The disk's own fields go through the JSON library, once a disk; the file
// lines, a million in a large catalogue, are written straight into the
// buffer without building a document for each.
void JsonLines::BeginDisk(std::int32_t number, std::string_view diskRecord) {
  nlohmann::ordered_json disk;
  disk["number"] = number;
  disk["name"] = Text(diskRecord, DiskRecordOffset::DiskName);
  disk["description"] = Text(diskRecord, DiskRecordOffset::Description);
  disk["type"] = Text(diskRecord, DiskRecordOffset::DiskType);
  disk["free_space"] = Text(diskRecord, DiskRecordOffset::FreeSpace);
  disk["set_part"] = Text(diskRecord, DiskRecordOffset::SetPart);
  disk["set_total"] = Text(diskRecord, DiskRecordOffset::SetTotal);
  diskNumber_ = number;
  // What the sidecar holds of the disk, only where it holds something.
  if (sums_ != nullptr) {
    if (const auto found = sums_->disks.find(number); found != sums_->disks.end()) {
      const DiskSums& d = found->second;
      if (d.raw.Known())
        disk["image"] = {{"size", d.raw.size},
                         {"crc32", d.raw.crc32},
                         {"md5", d.raw.md5},
                         {"sha1", d.raw.sha1},
                         {"bad_sectors", d.badSectors}};
      if (d.source.Known())
        disk["source"] = {{"kind", d.sourceKind},
                          {"size", d.source.size},
                          {"crc32", d.source.crc32},
                          {"md5", d.source.md5},
                          {"sha1", d.source.sha1}};
    }
    if (const auto found = sums_->notes.find(number); found != sums_->notes.end()) {
      const DiskNote& n = found->second;
      disk["note"] = {{"box", Cp437ToUtf8(n.box)},           {"shelf", Cp437ToUtf8(n.shelf)},
                      {"position", Cp437ToUtf8(n.position)}, {"condition", Cp437ToUtf8(n.condition)},
                      {"label_text", Cp437ToUtf8(n.label)},  {"text", Cp437ToUtf8(n.text)}};
    }
    if (const auto found = sums_->matches.find(number); found != sums_->matches.end() && !found->second.title.empty()) {
      const DiskMatch& m = found->second;
      disk["match"] = {{"title", Cp437ToUtf8(m.title)},
                       {"year", Cp437ToUtf8(m.year)},
                       {"publisher", Cp437ToUtf8(m.publisher)},
                       {"part", m.part},
                       {"total", m.total},
                       {"dump", m.badDump ? "bad" : "good"},
                       {"list", Cp437ToUtf8(m.list)}};
    }
  }
  std::string text = disk.dump();
  text.pop_back();  // the closing brace: the files follow
  out_.text() += text;
  out_.text() += ",\"files\":[";
  firstFile_ = true;
  archive_.Reset();
}

void JsonLines::String(std::string_view cp437) {
  scratch_.clear();
  AppendUtf8(scratch_, cp437);
  AppendJsonString(out_.text(), scratch_);
}

void JsonLines::FileLineAt(std::int32_t record, std::string_view fileEntry) {
  FileLineFields line = SplitFileLine(fileEntry);
  const std::string_view archive = archive_.Next(fileEntry);
  std::string& out = out_.text();
  out += firstFile_ ? "{\"name\":" : ",{\"name\":";
  firstFile_ = false;
  String(line.name);
  out += ",\"size\":";
  if (line.size.empty()) {
    out += "null";
  } else {
    out += line.size;  // digits without leading zeros: a JSON number
  }
  out += ",\"date\":";
  String(line.date);
  out += ",\"time\":";
  String(line.time);
  out += ",\"attributes\":";
  char letters[6];
  String(PresentLetters(line.attributes, letters));
  // Only a member says so: the line of a file on the disk is as it was.
  // and the archive it came from.
  if (line.member) {
    out += ",\"member\":true,\"archive\":";
    String(archive);
  }
  if (const FileSums* file = sums_ != nullptr ? sums_->FileOf(record, fileEntry, diskNumber_) : nullptr) {
    out += ",\"path\":";
    AppendJsonString(out, FilePath(*file));
    out += ",\"crc32\":\"" + file->crc32 + "\"";
    if (!file->sha1.empty()) out += ",\"sha1\":\"" + file->sha1 + "\"";
  }
  out += '}';
  out_.Written();
}

void JsonLines::EndDisk() {
  out_.text() += "]}\n";
  out_.Written();
}

}  // namespace calvo
