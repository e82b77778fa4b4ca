// The files inside an archive on a disk (ZIP, LZH/LHA, ARJ, CAB, RAR, 7z,
// ARC and its kin PAK and ARK, ZOO, LBR, HA, SQZ, HYP, tar and gzip),
// listed from the archive's headers alone: nothing is unpacked, extracted
// or written anywhere. The format is found from the first bytes of the
// file, never from its name. Archives are hostile input: a damaged,
// truncated, encrypted or enormous archive lists no member at all (never
// some of them), and no listing takes longer than a time limit or reads
// more than a bound. Archives inside archives are not opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fat/dos_time.h"
#include "drives/drives.h"

namespace calvo {

enum class ArchiveFormat { None, Zip, Lzh, Arj, Cab, Rar, SevenZip, Arc, Zoo, Lbr, Ha, Sqz, Hyp, Tar, Gzip };

// The first bytes of a file that tell its format (a tar's mark is at 257).
inline constexpr std::size_t ArchiveSignatureBytes = 512;
// How far into a program an appended archive is looked for (a
// self-extractor's own code is a few tens of kilobytes); a ZIP is found
// from the end of the file wherever it starts.
inline constexpr std::size_t MaxSelfExtractorBytes = 128u << 10;
// An archive file larger than this is not read (no floppy holds one; a
// folder drive may).
inline constexpr std::uint64_t MaxArchiveBytes = 8u << 20;
// An archive claiming more entries than this lists none.
inline constexpr std::size_t MaxArchiveEntries = 65536;
// A stored path longer than this makes the archive damaged.
inline constexpr std::size_t MaxArchivePathBytes = 4096;
// How long the header reader of one archive may take (libarchive's
// formats are read in a child process, stopped after this).
inline constexpr int ArchiveTimeLimitMs = 3000;

// From the signature at the very start of the file; self-extracting
// programs (an archive behind a program) are programs, not archives.
ArchiveFormat ArchiveFormatOf(std::span<const std::uint8_t> head);

// A DOS program ("MZ"), which may be a self-extractor: an archive appended
// to the program that unpacks it.
bool IsDosProgram(std::span<const std::uint8_t> head);

// Where the archive of a self-extracting program starts and its format
// (ZIP, LZH or ARJ); None when the program holds none.
struct AppendedArchive {
  ArchiveFormat format = ArchiveFormat::None;
  std::size_t start = 0;
};
AppendedArchive FindAppendedArchive(std::span<const std::uint8_t> program);

// The attribute bits a member keeps: archive, system, hidden, read-only.
// A member is never a directory or a volume label.
inline constexpr std::uint8_t ArchiveAttributeMask = 0x27;

// The largest size a member's line holds: ten digits.
inline constexpr std::uint64_t MaxMemberSize = 9999999999u;

// One entry of an archive as its header gives it.
struct ArchiveEntry {
  std::string path;                // as stored, '/' or '\' between the parts
  std::uint64_t size = 0;          // unpacked
  FatStamp stamp;                  // the time it was modified, as DOS shows it
  std::uint8_t attributes = 0x20;  // DOS letters A, S, H, P only
  bool directory = false;
  std::optional<std::uint32_t> crc32;  // the CRC-32 the archive stores, where its headers give one
};

// The entries of the whole archive file 'bytes' in the order they are
// stored; false (and no entries) when the archive is damaged, truncated,
// encrypted or holds more than MaxArchiveEntries entries. In this process:
// the fuzz target and the child use it.
bool ReadArchiveEntries(std::span<const std::uint8_t> bytes, ArchiveFormat format, std::vector<ArchiveEntry>& entries);

// A file of an archive as a DOS directory entry: the name as DOS would
// have stored it on extraction (CP437 bytes), and the size, which may be
// past 4 GiB.
struct ArchiveMember {
  std::uint8_t attributes = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint64_t size = 0;
  std::string name;
  std::optional<std::uint32_t> crc32;  // as the archive stores it
};

// The files of the archive as DOS directory entries, in stored order:
// directories give none; the name is the base name of the stored path as
// DOS would have stored it on extraction (8.3, upper case in code page
// 437; a longer name cut to an alias as a FAT driver makes one, unique
// among the files of its directory inside the archive); the size (at most
// MaxMemberSize), date and time the member's. Stored names are UTF-8 when
// they are valid UTF-8, otherwise code page 437.
std::vector<ArchiveMember> MemberEntries(const std::vector<ArchiveEntry>& entries);

// How the header readers run.
enum class ArchiveReading {
  InChild,    // libarchive's formats in a child process, as the walk does
  InProcess,  // everything in this process (fuzzing)
};

// ReadArchiveEntries and MemberEntries for one whole archive file, or the
// archive appended to a self-extracting program; empty when it is no
// archive or lists no member. 'fileName' is the archive's own name, which
// names the one file of a gzip that does not store its name (GAME.GZ
// holds GAME, GAME.TGZ GAME.TAR).
std::vector<ArchiveMember> ListArchiveMembers(std::span<const std::uint8_t> bytes, ArchiveReading reading,
                                              std::string_view fileName = {});

// The members of the file 'name' in directory dirPath of the disk in the
// drive, when its content is an archive of at most MaxArchiveBytes; empty
// otherwise (not an archive, too large, unreadable, or no members).
std::vector<ArchiveMember> ListDriveArchiveMembers(char drive, std::string_view dirPath, std::string_view name);

// Whether libarchive is missing (it lists CAB, RAR and 7z), once an
// archive of those has been met; and why, with its package, for the user.
bool ArchiveLibraryMissing();
std::string ArchiveLibraryProblem();

}  // namespace calvo
