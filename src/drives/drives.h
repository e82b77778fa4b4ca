// What stands in for the floppy drives A: and B:.
//
// CALVODIR_DRIVE_A and CALVODIR_DRIVE_B name what is in each drive: a
// floppy image file (raw, in a floppy container or gzip-compressed; see
// disk_image.h), a block device (read like an image) or a directory (a
// mounted floppy, or any folder). Unset, or naming nothing, means no disk in
// the drive. The path is looked up again at every call, so the user can
// change the disk between two calls; only the decoding of a container is
// kept, for as long as the file is unchanged. While a DriveWalk of the
// drive is open, its calls read the disk the walk opened.
//
// Every byte of an image is treated as hostile: a damaged image gives a
// failed call in bounded time, never a crash or a hang.
#pragma once

#include <array>
#include <cstdint>
#include <future>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fat/dos_entry.h"
#include "media/data_digests.h"
#include "media/sector_data.h"

namespace calvo {

// Puts the disk at path (an image, a device or a folder, as the variable
// would name it) into drive 'A' or 'B' for as long as the guard lives, in
// place of what the drive's variable names, which counts again afterwards.
// The batch add reads image after image through drive A this way, without
// touching the environment. One guard per drive at a time.
class InsertedDisk {
 public:
  InsertedDisk(char drive, std::string path);
  ~InsertedDisk();
  InsertedDisk(const InsertedDisk&) = delete;
  InsertedDisk& operator=(const InsertedDisk&) = delete;

 private:
  int slot_ = -1;  // the drive this guard filled, or -1
};

// Lists one directory of the disk in drive 'A' or 'B' in on-disk order,
// exactly what DOS lists with attribute mask 255: the volume label (root
// only), files including hidden and system ones, sub-directories, "." and
// "..". Deleted entries and long-file-name slots are skipped; the end marker
// stops the listing. dirPath holds the directory's components separated by
// '\' (no drive, no leading or trailing '\'); empty means the root.
DriveStatus ListDriveDirectory(char drive, std::string_view dirPath, std::vector<DosDirEntry>& entries);

// Reads the data of the file 'name' (as ListDriveDirectory gives it) in the
// directory dirPath: its first min(size, maxBytes) bytes, so that a caller
// bounds what it reads whatever the file claims. An image's file is
// followed along its cluster chain, with the rules of the directory walk:
// a chain that loops, leaves the data clusters, runs past the end of the
// image or ends before the file's size is reached gives Unreadable (a
// chain longer than the size is read only up to the size, as DOS does). A
// folder's file is the host file, read as it is now. NotFound when the
// directory holds no file of that name; the first entry of a name counts.
DriveStatus ReadDriveFile(char drive, std::string_view dirPath, std::string_view name, std::uint64_t maxBytes,
                          std::vector<std::uint8_t>& data);

// Reads one 512-byte sector by BIOS address (cylinder, head, 1-based
// sector). Cylinder 0, head 0, sector 1 is the boot sector. For a folder
// this is the boot sector of the device mounted there when it can be read,
// otherwise 512 zero bytes. False on failure, with sector zero-filled.
bool ReadDriveSector(char drive, int cylinder, int head, int sector, SectorData& data);

// A walk over many directories of the disk in one drive. While it lives,
// that drive is looked up once, when the walk starts, and every
// ListDriveDirectory, ReadDriveFile and ReadDriveSector of the drive reads
// the disk opened then: an image's boot sector and FAT are read once, and
// each directory is reached from its parent's listing (by its cluster, or
// its host folder) instead of from the root; an image's geometry is read
// once for all its sectors, and a folder's device opened once. Each call
// gives what it gives without a walk on that same disk. A second walk of a
// drive while one is open shares the first one's disk.
//
// With hashing, a walk of an image (up to MaxDecodedDiskBytes of sectors)
// reads the whole disk once when it starts, hashes it, and reads every
// listing, file and sector of the walk from that copy, so a disk hashed
// with its files is read once (see WalkedDiskDigests).
class DriveWalk {
 public:
  explicit DriveWalk(char drive, bool hashing = false);
  ~DriveWalk();
  DriveWalk(const DriveWalk&) = delete;
  DriveWalk& operator=(const DriveWalk&) = delete;

 private:
  int opened_ = -1;  // the drive this walk opened, or -1
};

// The hashes of the disk a hashing walk holds: of its sectors as a raw
// image (the disk a container or gzip decodes to), and of the file it
// came from when that was a container or a gzip; the sectors an imaging
// tool filled in for ones it could not read are counted. hashed is false
// for a folder, and for a device or image too large.
struct DiskDigests {
  bool hashed = false;
  DataDigests raw;
  DataDigests source;
  std::string sourceKind;  // "gzip" or "container"; empty for a raw image
  std::int32_t badSectors = 0;
};
// They are taken in the background, on another core, while the walk and
// the next disks go on: the future is ready when they are (and holds
// hashed false without a hashing walk). At most one job a core runs at
// once; a walk that would start another waits for the oldest.
std::shared_future<DiskDigests> WalkedDiskDigests(char drive);

// Sectors of 512 bytes in 'disk' that hold an imaging tool's filler for a
// sector it could not read.
std::int32_t FillerSectors(std::span<const std::uint8_t> disk);

// For a FAT volume counts the free clusters of the FAT; for a folder asks
// the file system and scales the figures so that they fit the 16-bit words.
DriveStatus QueryDriveFreeSpace(char drive, DriveFreeSpace& space);

}  // namespace calvo
