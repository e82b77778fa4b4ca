// The hashes the walk of a disk takes as it reads it (drives/
// data_digests.h): the disk's, and for each file line of the walk its
// file's CRC-32 and SHA-1, read along its cluster chain, with the folder
// it was found in. The save of the disk (ADD TO FILE, --add) writes them
// into the catalogue's sidecar with the disk (catalog/catalog_sums.h).
#pragma once

#include <future>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalog/catalog_sums.h"
#include "drives/drives.h"

namespace calvo {

// Whether the walk hashes: on unless turned off (--add --no-hashes).
bool WalkHashes();
void SetWalkHashes(bool on);

// Files larger than this are not read to be hashed (a folder drive may
// hold gigabytes; no floppy comes near it).
constexpr std::uint64_t MostHashedFileBytes = std::uint64_t{64} << 20;

// The files' hashes of one walk, taken in the background once the walk
// has read them all.
struct PendingFileSums {
  std::vector<FileSums> files;                           // one per line, each with its folder
  std::vector<std::size_t> hashed;                       // the lines whose data is being hashed
  std::shared_future<std::vector<DataDigests>> digests;  // of those, in order
  // The files with their hashes (waits for them); crc32 empty where none.
  std::vector<FileSums> Take() const;
};

struct WalkSums {
  std::shared_future<DiskDigests> disk;  // being taken in the background
  std::vector<std::string> lines;        // the walk's lines, as TextArray holds them
  PendingFileSums files;
  std::vector<std::vector<std::uint8_t>> data;  // read, waiting for the walk's end
};

// What the last walk (ListAllFiles) took; cleared as a walk starts.
WalkSums& LastWalkSums();

// For the walk: the disk in the drive that a hashing DriveWalk holds.
void NoteWalkedDisk(char drive);
// For the walk, at its end: the data of its files handed to a background
// job to be hashed.
void HashWalkedFiles();
// For the walk: the line just stored at TextArray index 'stored' (from 1),
// found in the directory of 'pattern' ("A:GAMES\*.*"); its file is read
// and hashed when the line is a file's.
void NoteWalkedLine(const std::string& pattern, const std::string& line, std::int32_t stored);
// The same for the line of a member of the archive whose line is
// 'archive': its sums are the CRC-32 the archive stores for it, where it
// stores one, and its folder is the archive's path ("\GAMES\DOOM.ZIP").
void NoteWalkedMember(const std::string& pattern, const std::string& archive, const std::string& line,
                      std::int32_t stored, std::optional<std::uint32_t> crc32);

// The sums of the walk for exactly these lines (the same lines, in the
// same order, as the walk found them): the disk's, still being taken
// perhaps, and one per line. Nothing (no valid future, no files) when the
// lines are not the walk's.
struct SumsForLines {
  std::shared_future<DiskDigests> disk;
  PendingFileSums files;
};
SumsForLines WalkSumsFor(std::span<const std::string> lines);

// The disk's hashes as the sidecar keeps them, once taken (this waits for
// them); nothing when the disk was not hashed.
std::optional<DiskSums> TakenDiskSums(const std::shared_future<DiskDigests>& digests);

}  // namespace calvo
