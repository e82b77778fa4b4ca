// The sidecar of a catalogue: "<NAME>.SUM", beside the two record files,
// holding what the record files have no room for: the hashes of each disk
// and of each file, the folder a file was found in, the release a disk was
// identified as, and the collector's notes on where the disk is kept.
//
// Nothing that reads the record files reads it: a catalogue without it
// reads exactly as one with it, and an older program leaves it alone. It
// is written only inside a change (catalog/catalog_change.h), so the
// journal keeps it all or nothing with the disks it belongs to.
//
// The file is text: fixed records of SumRecordLength characters, each
// ending in a newline, appended and never overwritten. A record is keyed
// by its kind and number (a disk number, or for a file's hashes the number
// of its file record); the last record of a key counts. Each carries a
// checksum of its own bytes, so a record that is not one of ours (a torn
// tail left by a copy, a file of another program) is passed over.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "catalog/catalog_files.h"
#include "catalog/records.h"

namespace calvo {

constexpr int SumRecordLength = 256;
// The most the sidecar is read for: far more than the records of the
// largest catalogue (a million file records and their disks).
constexpr std::int64_t LargestSumsFile = std::int64_t{1} << 30;

// The fields every record starts and ends with.
namespace SumRecordOffset {
constexpr FieldSpan Kind{0, 4};  // DSUM, FSUM, NOTE or MTCH
constexpr FieldSpan Key{4, 7};   // the disk or file record number
constexpr FieldSpan Check{247, 8};
}  // namespace SumRecordOffset

// DSUM: a disk's hashes, keyed by its disk number.
namespace DiskSumOffset {
constexpr FieldSpan RawSize{12, 10};
constexpr FieldSpan RawCrc{22, 8};
constexpr FieldSpan RawMd5{30, 32};
constexpr FieldSpan RawSha1{62, 40};
constexpr FieldSpan SourceSize{102, 10};
constexpr FieldSpan SourceCrc{112, 8};
constexpr FieldSpan SourceMd5{120, 32};
constexpr FieldSpan SourceSha1{152, 40};
constexpr FieldSpan BadSectors{192, 6};
constexpr FieldSpan SourceKind{198, 8};
}  // namespace DiskSumOffset

// FSUM: a file's hashes, keyed by its file record number.
namespace FileSumOffset {
constexpr FieldSpan DiskNo{11, 5};
constexpr FieldSpan Crc{16, 8};
constexpr FieldSpan Sha1{24, 40};  // blank: only the CRC an archive stores
constexpr FieldSpan Name{64, 12};
constexpr FieldSpan Folder{76, 171};
}  // namespace FileSumOffset

// NOTE: a collector's notes on a disk, keyed by its disk number.
namespace DiskNoteOffset {
constexpr FieldSpan Box{11, 8};
constexpr FieldSpan Shelf{19, 8};
constexpr FieldSpan Position{27, 8};
constexpr FieldSpan Condition{35, 24};
constexpr FieldSpan Label{59, 64};
constexpr FieldSpan Text{123, 124};
}  // namespace DiskNoteOffset

// MTCH: what a disk was identified as, keyed by its disk number.
namespace DiskMatchOffset {
constexpr FieldSpan Title{11, 100};
constexpr FieldSpan Year{111, 4};
constexpr FieldSpan Publisher{115, 48};
constexpr FieldSpan Part{163, 3};
constexpr FieldSpan Total{166, 3};
constexpr FieldSpan Status{169, 1};  // G a good dump, B a bad one
constexpr FieldSpan List{170, 77};
}  // namespace DiskMatchOffset

// "<NAME>.SUM", in the current directory.
std::string SumsFileName(std::string_view base);

// The three hashes of some bytes, as lower-case hex; size in bytes.
struct Digests {
  std::uint64_t size = 0;
  std::string crc32;  // 8 hex digits; empty: not known
  std::string md5;    // 32
  std::string sha1;   // 40
  bool Known() const { return !crc32.empty(); }
  bool operator==(const Digests&) const = default;
};

struct DiskSums {
  std::int32_t diskNumber = 0;
  Digests raw;             // the disk's sectors, as a raw image
  Digests source;          // the file it came from, when a container or gzip
  std::string sourceKind;  // "gzip", "container"; empty for a raw image
  std::int32_t badSectors = 0;
  bool operator==(const DiskSums&) const = default;
};

struct FileSums {
  std::int32_t fileRecord = 0;
  std::int32_t diskNumber = 0;
  std::string crc32;
  std::string sha1;    // empty: an archive member, the CRC its archive stores
  std::string name;    // the file's name, as its line gives it
  std::string folder;  // "\GAMES\DOOM", "" for the root
  bool operator==(const FileSums&) const = default;
};

struct DiskNote {
  std::int32_t diskNumber = 0;
  std::string box, shelf, position, condition, label, text;
  bool Empty() const {
    return box.empty() && shelf.empty() && position.empty() && condition.empty() && label.empty() && text.empty();
  }
  bool operator==(const DiskNote&) const = default;
};

struct DiskMatch {
  std::int32_t diskNumber = 0;
  std::string title, year, publisher, list;
  std::int32_t part = 0, total = 0;
  bool badDump = false;
  bool operator==(const DiskMatch&) const = default;
};

struct CatalogSums {
  std::map<std::int32_t, DiskSums> disks;
  std::map<std::int32_t, FileSums> files;
  std::map<std::int32_t, DiskNote> notes;
  std::map<std::int32_t, DiskMatch> matches;
  // The hashes of a file record, when they belong to it: the same disk
  // number and name as the record's, so that hashes of a record number a
  // mend gave to another file never pass for its own.
  const FileSums* FileOf(std::int32_t fileRecord, std::string_view fileLine, std::int32_t diskNumber) const;
};

// Each exactly SumRecordLength bytes.
std::string PackDiskSums(const DiskSums& sums);
std::string PackFileSums(const FileSums& sums);
std::string PackDiskNote(const DiskNote& note);
std::string PackDiskMatch(const DiskMatch& match);

// The records in the bytes of a sidecar; a record that fails its checksum
// or holds a field out of range is passed over.
CatalogSums ReadSumsText(std::string_view bytes);

// The sidecar of catalogue 'base': empty (and ok) when there is none.
CatalogRead<CatalogSums> ReadCatalogSums(std::string_view base);

// Appends packed records to the sidecar in one change of its own (made
// when missing): the notes, the hashes filled by --verify --update, the
// matches of --identify.
CatalogWrite AppendCatalogSums(std::string_view base, std::string_view packed);

// The name of a file line (its first 12 columns, trimmed).
std::string FileLineName(std::string_view line);

}  // namespace calvo
