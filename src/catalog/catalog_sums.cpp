/*
 * Turns hashes, notes and matches into fixed-length text records and back. Each packer starts from
 * a blank record, fills its fields and seals it last; the reader steps through the bytes one
 * record at a time and stores those that pass its tests in maps by number, so a later record
 * replaces an earlier one of its kind. Both directions share the field positions of the header.
 * Appending runs inside a CatalogChange, while reading takes a missing sidecar for an empty one.
 */
#include "catalog/catalog_sums.h"

#include <algorithm>
#include <charconv>

#include "catalog/catalog_change.h"
#include "catalog/open_catalog_file.h"
#include "text/lower_hex.h"

namespace calvo {

namespace {

constexpr std::string_view DiskKind = "DSUM", FileKind = "FSUM", NoteKind = "NOTE", MatchKind = "MTCH";

// FNV-1a, 32 bits, over the record before its checksum.
std::uint32_t Checksum(std::string_view bytes) {
  std::uint32_t hash = 0x811c9dc5U;
  for (char c : bytes) {
    // Through unsigned char, a byte above 127 gives the same hash whether or not the platform's
    // char is signed.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x01000193U;
  }
  return hash;
}

std::string Hex8(std::uint32_t value) { return LowerHex(value, 8); }

// A text field: control characters (a newline would break the record)
// read as blanks; cut or blank-padded to the field.
void Put(std::string& record, FieldSpan span, std::string_view text) {
  std::string field = FitField(text, span.width);
  for (char& c : field)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  // Replaces as many characters as it puts in, so the offsets of the other fields hold.
  record.replace(static_cast<std::size_t>(span.offset), static_cast<std::size_t>(span.width), field);
}

// With known false the field is left blank, which Number() refuses, so a reader keeps its default.
void PutNumber(std::string& record, FieldSpan span, std::uint64_t value, bool known = true) {
  Put(record, span, known ? std::to_string(value) : std::string());
}

// Fields that are never put stay blank, which readers take as not known. A negative key is written
// as 0, a number ReadOne drops.
std::string NewRecord(std::string_view kind, std::int32_t key) {
  std::string record(SumRecordLength, ' ');
  Put(record, SumRecordOffset::Kind, kind);
  PutNumber(record, SumRecordOffset::Key, static_cast<std::uint64_t>(std::max(key, 0)));
  return record;
}

// Must come last: the checksum covers bytes 0 to 246, so a later Put would make the record
// unreadable. It fills bytes 247 to 254, and the newline is byte 255, outside the sum, which is
// why ReadOne tests it separately.
std::string Sealed(std::string record) {
  const auto check = SumRecordOffset::Check;
  record.replace(static_cast<std::size_t>(check.offset), static_cast<std::size_t>(check.width),
                 Hex8(Checksum(std::string_view(record).substr(0, static_cast<std::size_t>(check.offset)))));
  record.back() = '\n';
  return record;
}

std::string Text(std::string_view record, FieldSpan span) {
  return std::string(TrimmedBlanks(RecordField(record, span)));
}

// A whole decimal number in the field, blanks about it; false otherwise.
bool Number(std::string_view record, FieldSpan span, std::uint64_t& value) {
  const std::string_view text = TrimmedBlanks(RecordField(record, span));
  if (text.empty()) return false;
  // Parsing must end where the text ends: "12x" stops at the x and is refused, as are a minus sign
  // and a number too large. 'value' may have been set even then, so callers use it only on true.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Lower-case hex of exactly 'digits' digits, or blank (not known).
bool HexField(std::string_view record, FieldSpan span, std::size_t digits, std::string& value) {
  value = Text(record, span);
  if (value.empty()) return true;
  return value.size() == digits && std::all_of(value.begin(), value.end(),
                                               [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void PutDigests(std::string& record, const Digests& digests, FieldSpan size, FieldSpan crc, FieldSpan md5,
                FieldSpan sha1) {
  // Without a CRC the whole group stays blank, size included, so that a size of 0 is not written
  // as if it were known.
  if (!digests.Known()) return;
  PutNumber(record, size, digests.size);
  Put(record, crc, digests.crc32);
  Put(record, md5, digests.md5);
  Put(record, sha1, digests.sha1);
}

bool ReadDigests(std::string_view record, Digests& digests, FieldSpan size, FieldSpan crc, FieldSpan md5,
                 FieldSpan sha1) {
  if (!HexField(record, crc, 8, digests.crc32) || !HexField(record, md5, 32, digests.md5) ||
      !HexField(record, sha1, 40, digests.sha1))
    return false;
  // A blank CRC means no hashes and is accepted with size 0; with a CRC, an unreadable size
  // refuses the record.
  if (!digests.Known()) return true;
  return Number(record, size, digests.size);
}

void ReadOne(std::string_view record, CatalogSums& sums) {
  const auto check = static_cast<std::size_t>(SumRecordOffset::Check.offset);
  if (record.back() != '\n' || Hex8(Checksum(record.substr(0, check))) != RecordField(record, SumRecordOffset::Check))
    return;
  std::uint64_t key = 0;
  if (!Number(record, SumRecordOffset::Key, key) || key < 1) return;
  const std::string_view kind = RecordField(record, SumRecordOffset::Kind);
  // Handled before the disk number limit below, because the key here is a file record number with
  // a limit of its own. The range tests also make the casts to 32 bits exact.
  if (kind == FileKind) {
    std::uint64_t disk = 0;
    FileSums file;
    if (key > static_cast<std::uint64_t>(HighestFileRecordNumber) || !Number(record, FileSumOffset::DiskNo, disk) ||
        disk < 1 || disk > static_cast<std::uint64_t>(HighestDiskNumber) ||
        !HexField(record, FileSumOffset::Crc, 8, file.crc32) || file.crc32.empty() ||
        !HexField(record, FileSumOffset::Sha1, 40, file.sha1))
      return;
    file.fileRecord = static_cast<std::int32_t>(key);
    file.diskNumber = static_cast<std::int32_t>(disk);
    file.name = Text(record, FileSumOffset::Name);
    file.folder = Text(record, FileSumOffset::Folder);
    sums.files[file.fileRecord] = file;
    return;
  }
  if (key > static_cast<std::uint64_t>(HighestDiskNumber)) return;
  const auto number = static_cast<std::int32_t>(key);
  if (kind == DiskKind) {
    DiskSums disk;
    disk.diskNumber = number;
    std::uint64_t bad = 0;
    if (!ReadDigests(record, disk.raw, DiskSumOffset::RawSize, DiskSumOffset::RawCrc, DiskSumOffset::RawMd5,
                     DiskSumOffset::RawSha1) ||
        !ReadDigests(record, disk.source, DiskSumOffset::SourceSize, DiskSumOffset::SourceCrc, DiskSumOffset::SourceMd5,
                     DiskSumOffset::SourceSha1))
      return;
    // The count is optional: when it can't be read it stays 0 and the hashes are still kept.
    if (Number(record, DiskSumOffset::BadSectors, bad))
      disk.badSectors = static_cast<std::int32_t>(std::min<std::uint64_t>(bad, 999999));
    disk.sourceKind = Text(record, DiskSumOffset::SourceKind);
    sums.disks[number] = disk;
  } else if (kind == NoteKind) {
    // Filled by position: the order must match the members of DiskNote, all strings, so a swap
    // would compile unnoticed.
    DiskNote note{number,
                  Text(record, DiskNoteOffset::Box),
                  Text(record, DiskNoteOffset::Shelf),
                  Text(record, DiskNoteOffset::Position),
                  Text(record, DiskNoteOffset::Condition),
                  Text(record, DiskNoteOffset::Label),
                  Text(record, DiskNoteOffset::Text)};
    sums.notes[number] = note;
  } else if (kind == MatchKind) {
    DiskMatch match;
    match.diskNumber = number;
    match.title = Text(record, DiskMatchOffset::Title);
    match.year = Text(record, DiskMatchOffset::Year);
    match.publisher = Text(record, DiskMatchOffset::Publisher);
    match.list = Text(record, DiskMatchOffset::List);
    std::uint64_t part = 0, total = 0;
    if (Number(record, DiskMatchOffset::Part, part)) match.part = static_cast<std::int32_t>(part);
    if (Number(record, DiskMatchOffset::Total, total)) match.total = static_cast<std::int32_t>(total);
    // Only "B" marks a bad dump; a blank status reads as not bad.
    match.badDump = RecordField(record, DiskMatchOffset::Status) == "B";
    sums.matches[number] = match;
  }
}

}  // namespace

std::string SumsFileName(std::string_view base) { return std::string(base) + ".SUM"; }

std::string FileLineName(std::string_view line) {
  // 12 is the width of FileSumOffset::Name, so FileOf compares names cut alike.
  return std::string(TrimmedBlanks(line.substr(0, std::min<std::size_t>(line.size(), 12))));
}

const FileSums* CatalogSums::FileOf(std::int32_t fileRecord, std::string_view fileLine, std::int32_t diskNumber) const {
  const auto found = files.find(fileRecord);
  if (found == files.end() || found->second.diskNumber != diskNumber || found->second.name != FileLineName(fileLine))
    return nullptr;
  // Points into the map, so it is good only as long as that entry stays.
  return &found->second;
}

std::string PackDiskSums(const DiskSums& sums) {
  std::string record = NewRecord(DiskKind, sums.diskNumber);
  PutDigests(record, sums.raw, DiskSumOffset::RawSize, DiskSumOffset::RawCrc, DiskSumOffset::RawMd5,
             DiskSumOffset::RawSha1);
  PutDigests(record, sums.source, DiskSumOffset::SourceSize, DiskSumOffset::SourceCrc, DiskSumOffset::SourceMd5,
             DiskSumOffset::SourceSha1);
  PutNumber(record, DiskSumOffset::BadSectors, static_cast<std::uint64_t>(std::max(sums.badSectors, 0)));
  Put(record, DiskSumOffset::SourceKind, sums.sourceKind);
  return Sealed(std::move(record));
}

// The CRC is required: ReadOne drops a file record without one, while a blank SHA-1 is accepted.
std::string PackFileSums(const FileSums& sums) {
  std::string record = NewRecord(FileKind, sums.fileRecord);
  PutNumber(record, FileSumOffset::DiskNo, static_cast<std::uint64_t>(std::max(sums.diskNumber, 0)));
  Put(record, FileSumOffset::Crc, sums.crc32);
  Put(record, FileSumOffset::Sha1, sums.sha1);
  Put(record, FileSumOffset::Name, sums.name);
  Put(record, FileSumOffset::Folder, sums.folder);
  return Sealed(std::move(record));
}

// An empty note is packed too; once appended, it replaces the disk's earlier note when read.
std::string PackDiskNote(const DiskNote& note) {
  std::string record = NewRecord(NoteKind, note.diskNumber);
  Put(record, DiskNoteOffset::Box, note.box);
  Put(record, DiskNoteOffset::Shelf, note.shelf);
  Put(record, DiskNoteOffset::Position, note.position);
  Put(record, DiskNoteOffset::Condition, note.condition);
  Put(record, DiskNoteOffset::Label, note.label);
  Put(record, DiskNoteOffset::Text, note.text);
  return Sealed(std::move(record));
}

std::string PackDiskMatch(const DiskMatch& match) {
  std::string record = NewRecord(MatchKind, match.diskNumber);
  Put(record, DiskMatchOffset::Title, match.title);
  Put(record, DiskMatchOffset::Year, match.year);
  Put(record, DiskMatchOffset::Publisher, match.publisher);
  // Clamped to the three digits of the field: 1200 is written as 999 rather than cut to some other
  // number. 0 stands for not known and is left blank.
  PutNumber(record, DiskMatchOffset::Part, static_cast<std::uint64_t>(std::clamp(match.part, 0, 999)), match.part > 0);
  PutNumber(record, DiskMatchOffset::Total, static_cast<std::uint64_t>(std::clamp(match.total, 0, 999)),
            match.total > 0);
  // Without a title there is nothing to grade, so the status is blank even when badDump is set.
  Put(record, DiskMatchOffset::Status, match.title.empty() ? "" : match.badDump ? "B" : "G");
  Put(record, DiskMatchOffset::List, match.list);
  return Sealed(std::move(record));
}

CatalogSums ReadSumsText(std::string_view bytes) {
  CatalogSums sums;
  const auto length = static_cast<std::size_t>(SumRecordLength);
  // Records are found by position alone: 600 bytes give those at 0 and 256, and the last 88 are
  // ignored. A damaged record costs only itself, since the next still starts at a multiple of 256.
  for (std::size_t at = 0; at + length <= bytes.size(); at += length) ReadOne(bytes.substr(at, length), sums);
  return sums;
}

CatalogRead<CatalogSums> ReadCatalogSums(std::string_view base) {
  CatalogRead<CatalogSums> result;
  OpenFile file(SumsFileName(base), false);
  if (!file.IsOpen()) {
    // Only a missing file counts as an empty sidecar; one that can't be opened for another reason
    // is a failure, so hashes on the disk are not reported as absent.
    if (!file.Missing()) return ReadFailure<CatalogSums>(ReadOutcome::Failed, file.error());
    result.outcome = ReadOutcome::Read;
    return result;
  }
  std::int64_t length = 0;
  std::string bytes;
  // The limit is a multiple of 256, so a read stopped there ends on a whole record.
  if (!file.Length(length) || !file.ReadAt(0, static_cast<std::size_t>(std::min(length, LargestSumsFile)), bytes))
    return ReadFailure<CatalogSums>(ReadOutcome::Failed, file.error());
  result.value = ReadSumsText(bytes);
  result.outcome = ReadOutcome::Read;
  return result;
}

CatalogWrite AppendCatalogSums(std::string_view base, std::string_view packed) {
  if (packed.empty()) return {};
  CatalogChange change(base);
  // 'packed' must be whole records, or those appended later would start off the 256-byte steps of
  // the reader. The first step that fails skips the rest and undoes the change.
  if (!change.OpenSums() || !change.AppendSums(packed) || !change.SyncSums()) return change.Undo();
  return change.Finish();
}

}  // namespace calvo
