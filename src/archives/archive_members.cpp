#include "archives/archive_members.h"

#include <algorithm>
#include <map>

#include "archives/arc_headers.h"
#include "archives/arj_headers.h"
#include "archives/ha_headers.h"
#include "archives/lbr_headers.h"
#include "archives/lzh_headers.h"
#include "archives/sqz_hyp_headers.h"
#include "archives/tar_headers.h"
#include "archives/zip_headers.h"
#include "archives/zoo_headers.h"
#include "bytes/byte_order.h"
#include "sandbox/container_child.h"
#include "media/gzip_image.h"
#include "archives/libarchive_entries.h"
#include "text/fd_write.h"
#include "fat/short_names.h"
#include "text/ascii_case.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace calvo {

namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text) {
  if (!FieldFits(bytes.size(), at, text.size())) return false;
  return std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// An LZH header names its method at byte 2: "-lh5-", "-lz4-", "-lhd-".
bool IsLzhHead(std::span<const std::uint8_t> head) {
  return (StartsWith(head, 2, "-lh") || StartsWith(head, 2, "-lz")) && StartsWith(head, 6, "-");
}

// What the child sends back for each entry: the path's length (16 bits)
// and bytes, the size (64 bits), date, time, attributes and whether it is
// a directory.
namespace AnswerOffset {
constexpr std::size_t PathLength = 0;
constexpr std::size_t Path = 2;
}  // namespace AnswerOffset
// The fixed fields after the path.
namespace AnswerTailOffset {
constexpr std::size_t Size = 0;
constexpr std::size_t Date = 8;
constexpr std::size_t Time = 10;
constexpr std::size_t Attributes = 12;
constexpr std::size_t Directory = 13;
}  // namespace AnswerTailOffset
constexpr std::size_t AnswerTailBytes = 14;
// The most the child may answer: far above what any real archive lists.
constexpr std::uint64_t MaxAnswerBytes = 16u << 20;

std::uint64_t CappedSize(std::uint64_t size) { return std::min(size, MaxMemberSize); }

std::vector<std::uint8_t> EncodeEntries(const std::vector<ArchiveEntry>& entries) {
  std::vector<std::uint8_t> out;
  for (const ArchiveEntry& entry : entries) {
    const std::size_t at = out.size();
    out.resize(at + AnswerOffset::Path + entry.path.size() + AnswerTailBytes);
    const std::span<std::uint8_t> record = std::span(out).subspan(at);
    WriteLe16(record, AnswerOffset::PathLength, static_cast<std::uint16_t>(entry.path.size()));
    std::copy(entry.path.begin(), entry.path.end(), record.begin() + AnswerOffset::Path);
    const std::span<std::uint8_t> tail = record.subspan(AnswerOffset::Path + entry.path.size());
    WriteLe32(tail, AnswerTailOffset::Size, static_cast<std::uint32_t>(entry.size & 0xFFFFFFFFu));
    WriteLe32(tail, AnswerTailOffset::Size + 4, static_cast<std::uint32_t>(entry.size >> 32));
    WriteLe16(tail, AnswerTailOffset::Date, entry.stamp.date);
    WriteLe16(tail, AnswerTailOffset::Time, entry.stamp.time);
    tail[AnswerTailOffset::Attributes] = entry.attributes;
    tail[AnswerTailOffset::Directory] = entry.directory ? 1 : 0;
  }
  return out;
}

// False when the answer does not hold whole records.
bool DecodeEntries(std::span<const std::uint8_t> answer, std::vector<ArchiveEntry>& entries) {
  while (!answer.empty()) {
    const std::size_t length = ReadLe16(answer, AnswerOffset::PathLength);
    if (!FieldFits(answer.size(), AnswerOffset::Path, length + AnswerTailBytes)) return false;
    if (entries.size() == MaxArchiveEntries) return false;
    ArchiveEntry entry;
    const auto path = answer.subspan(AnswerOffset::Path, length);
    entry.path.assign(path.begin(), path.end());
    const auto tail = answer.subspan(AnswerOffset::Path + length, AnswerTailBytes);
    entry.size = ReadLe64(tail, AnswerTailOffset::Size);
    entry.stamp.date = ReadLe16(tail, AnswerTailOffset::Date);
    entry.stamp.time = ReadLe16(tail, AnswerTailOffset::Time);
    entry.attributes = ReadLe8(tail, AnswerTailOffset::Attributes) & ArchiveAttributeMask;
    entry.directory = ReadLe8(tail, AnswerTailOffset::Directory) != 0;
    entries.push_back(std::move(entry));
    answer = answer.subspan(AnswerOffset::Path + length + AnswerTailBytes);
  }
  return true;
}

// libarchive's readers are C code fed hostile bytes: they run in a child
// that may crash, hang or allocate without costing the program anything.
// What the child said when it could not open libarchive, kept for the
// program's own message (the program itself never opens it).
std::string& NotedLibraryProblem() {
  static std::string problem;
  return problem;
}

bool ReadEntriesInChild(std::span<const std::uint8_t> bytes, ArchiveFormat format, std::vector<ArchiveEntry>& entries) {
  entries.clear();
  std::string problem;
  // The library is opened in the child, never in the program.
  const std::optional<std::vector<std::uint8_t>> answer = RunInChild(
      [&](int outFd) {
        std::vector<ArchiveEntry> read;
        if (!ReadLibarchiveEntries(bytes, format, read)) return false;
        const std::vector<std::uint8_t> encoded = EncodeEntries(read);
        return WriteAnswerLength(outFd, encoded.size()) && WriteAllToFd(outFd, encoded);
      },
      DecodeLimits{MaxAnswerBytes, ArchiveTimeLimitMs}, ChildNeeds{nullptr, LibarchiveFile(), LoadLibarchiveLibrary},
      &problem);
  if (!problem.empty()) NotedLibraryProblem() = problem;
  if (!answer || !DecodeEntries(*answer, entries)) {
    entries.clear();
    return false;
  }
  return true;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The formats whose headers libarchive reads, in a child.
bool ReadByLibarchive(ArchiveFormat format) {
  return format == ArchiveFormat::Cab || format == ArchiveFormat::Rar || format == ArchiveFormat::SevenZip;
}

// "GAME.GZ" gives "GAME", "GAME.TGZ" "GAME.TAR"; a name without an
// extension gives none.
std::string GunzippedName(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  const std::string extension = UpperAscii(fileName.substr(dot + 1));
  const std::string base(fileName.substr(0, dot));
  if (extension == "TGZ" || extension == "TAZ") return base + ".TAR";
  return base;
}

// The host-style (UTF-8) name the short-name rules take.
std::string AsUtf8(std::string_view stored) { return IsUtf8(stored) ? std::string(stored) : Cp437ToUtf8(stored); }

}  // namespace

ArchiveFormat ArchiveFormatOf(std::span<const std::uint8_t> head) {
  using namespace std::string_view_literals;
  if (StartsWith(head, 0, "PK\x03\x04"sv) || StartsWith(head, 0, "PK\x05\x06"sv)) {
    return ArchiveFormat::Zip;
  }
  if (IsLzhHead(head)) return ArchiveFormat::Lzh;
  if (StartsWith(head, 0, "\x60\xEA"sv)) return ArchiveFormat::Arj;
  if (StartsWith(head, 0, "MSCF\0\0\0\0"sv)) return ArchiveFormat::Cab;
  if (StartsWith(head, 0, "Rar!\x1A\x07"sv)) return ArchiveFormat::Rar;
  if (StartsWith(head, 0, "7z\xBC\xAF\x27\x1C"sv)) return ArchiveFormat::SevenZip;
  if (IsZooHead(head)) return ArchiveFormat::Zoo;
  if (StartsWith(head, 0, "HA"sv) && IsHaHead(head)) return ArchiveFormat::Ha;
  if (IsSqzHead(head)) return ArchiveFormat::Sqz;
  if (IsHypHead(head)) return ArchiveFormat::Hyp;
  if (IsLbrHead(head)) return ArchiveFormat::Lbr;
  if (IsArcHead(head)) return ArchiveFormat::Arc;
  if (IsGzip(head)) return ArchiveFormat::Gzip;
  if (IsTarHead(head)) return ArchiveFormat::Tar;
  return ArchiveFormat::None;
}

bool IsDosProgram(std::span<const std::uint8_t> head) {
  using namespace std::string_view_literals;
  return StartsWith(head, 0, "MZ"sv) || StartsWith(head, 0, "ZM"sv);
}

AppendedArchive FindAppendedArchive(std::span<const std::uint8_t> program) {
  if (!IsDosProgram(program)) return {};
  // A ZIP's central directory is found from the end, wherever the archive
  // starts.
  std::vector<ArchiveEntry> entries;
  if (ReadZipEntries(program, entries)) return {ArchiveFormat::Zip, 0};
  const std::size_t last = std::min(program.size(), MaxSelfExtractorBytes);
  for (std::size_t at = 2; at < last; ++at) {
    if (IsLzhHead(program.subspan(at)) && LzhHeaderAt(program, at)) return {ArchiveFormat::Lzh, at};
    if (program[at] == 0x60 && ReadLe8(program, at + 1) == 0xEA && ReadArjEntries(program.subspan(at), entries)) {
      return {ArchiveFormat::Arj, at};
    }
  }
  return {};
}

bool ReadArchiveEntries(std::span<const std::uint8_t> bytes, ArchiveFormat format, std::vector<ArchiveEntry>& entries) {
  entries.clear();
  bool read = false;
  switch (format) {
    case ArchiveFormat::Zip:
      read = ReadZipEntries(bytes, entries);
      break;
    case ArchiveFormat::Lzh:
      read = ReadLzhEntries(bytes, entries);
      break;
    case ArchiveFormat::Arj:
      read = ReadArjEntries(bytes, entries);
      break;
    case ArchiveFormat::Arc:
      read = ReadArcEntries(bytes, entries);
      break;
    case ArchiveFormat::Zoo:
      read = ReadZooEntries(bytes, entries);
      break;
    case ArchiveFormat::Lbr:
      read = ReadLbrEntries(bytes, entries);
      break;
    case ArchiveFormat::Ha:
      read = ReadHaEntries(bytes, entries);
      break;
    case ArchiveFormat::Sqz:
      read = ReadSqzEntries(bytes, entries);
      break;
    case ArchiveFormat::Hyp:
      read = ReadHypEntries(bytes, entries);
      break;
    case ArchiveFormat::Tar:
      read = ReadTarEntries(bytes, entries);
      break;
    case ArchiveFormat::Gzip:
      read = ReadGzipEntries(bytes, entries);
      break;
    case ArchiveFormat::Cab:
    case ArchiveFormat::Rar:
    case ArchiveFormat::SevenZip:
      read = ReadLibarchiveEntries(bytes, format, entries);
      break;
    case ArchiveFormat::None:
      break;
  }
  if (!read) entries.clear();
  return read;
}

std::vector<ArchiveMember> MemberEntries(const std::vector<ArchiveEntry>& entries) {
  // The files of each directory inside the archive, in stored order, get
  // their short names together.
  std::map<std::string_view, std::vector<std::size_t>> byDirectory;
  std::vector<std::string> baseNames(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string_view path = entries[i].path;
    const auto separator = std::find_if(path.rbegin(), path.rend(), IsSeparator);
    const std::size_t baseStart = static_cast<std::size_t>(path.rend() - separator);
    if (entries[i].directory || baseStart == path.size()) continue;
    baseNames[i] = AsUtf8(path.substr(baseStart));
    byDirectory[path.substr(0, baseStart)].push_back(i);
  }
  std::vector<std::string> dosNames(entries.size());
  for (const auto& [directory, members] : byDirectory) {
    // A name stored twice is one file, which extracting would overwrite:
    // both get the same short name.
    std::map<std::string_view, std::size_t> distinct;
    std::vector<std::string_view> names;
    for (std::size_t i : members) {
      if (distinct.try_emplace(baseNames[i], names.size()).second) names.push_back(baseNames[i]);
    }
    const std::vector<std::string> shortNames = MakeShortNames(names);
    for (std::size_t i : members) dosNames[i] = shortNames[distinct.at(baseNames[i])];
  }
  std::vector<ArchiveMember> files;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (dosNames[i].empty()) continue;
    ArchiveMember file;
    file.name = std::move(dosNames[i]);
    file.size = CappedSize(entries[i].size);
    file.date = entries[i].stamp.date;
    file.time = entries[i].stamp.time;
    file.attributes = entries[i].attributes & ArchiveAttributeMask;
    file.crc32 = entries[i].crc32;
    files.push_back(std::move(file));
  }
  return files;
}

std::vector<ArchiveMember> ListArchiveMembers(std::span<const std::uint8_t> bytes, ArchiveReading reading,
                                              std::string_view fileName) {
  if (bytes.size() > MaxArchiveBytes) return {};
  ArchiveFormat format = ArchiveFormatOf(bytes);
  if (format == ArchiveFormat::None) {
    const AppendedArchive appended = FindAppendedArchive(bytes);
    format = appended.format;
    bytes = bytes.subspan(appended.start);
  }
  if (format == ArchiveFormat::None) return {};
  std::vector<ArchiveEntry> entries;
  const bool inChild = reading == ArchiveReading::InChild && ReadByLibarchive(format);
  const bool read = inChild ? ReadEntriesInChild(bytes, format, entries) : ReadArchiveEntries(bytes, format, entries);
  if (!read) return {};
  // A gzip that does not store the name of its one file: the archive's
  // own name without its extension, as gunzip names it.
  if (format == ArchiveFormat::Gzip && entries.size() == 1 && entries[0].path.empty()) {
    entries[0].path = GunzippedName(fileName);
    if (entries[0].path.empty()) return {};
  }
  return MemberEntries(entries);
}

std::vector<ArchiveMember> ListDriveArchiveMembers(char drive, std::string_view dirPath, std::string_view name) {
  std::vector<std::uint8_t> data;
  if (ReadDriveFile(drive, dirPath, name, ArchiveSignatureBytes, data) != DriveStatus::Ok ||
      (ArchiveFormatOf(data) == ArchiveFormat::None && !IsDosProgram(data))) {
    return {};
  }
  // One byte more than the bound tells a file too large from one that fits.
  if (ReadDriveFile(drive, dirPath, name, MaxArchiveBytes + 1, data) != DriveStatus::Ok ||
      data.size() > MaxArchiveBytes) {
    return {};
  }
  return ListArchiveMembers(data, ArchiveReading::InChild, name);
}

bool ArchiveLibraryMissing() { return !NotedLibraryProblem().empty() || !LibarchiveProblem().empty(); }

std::string ArchiveLibraryProblem() {
  return !NotedLibraryProblem().empty() ? NotedLibraryProblem() : LibarchiveProblem();
}

}  // namespace calvo
