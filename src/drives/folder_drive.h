// A host directory shown as a FAT driver would show it to DOS.
//
// Entries come in the order of their host names (byte order), with
// upper-case 8.3 names in code page 437 or unique aliases (see
// short_names.h). Only regular files and directories are listed. A
// symbolic link is listed as what it points at: a link to a directory is
// followed, unless that directory is the one listed or one above it on the
// path (device and inode compared), which would make the tree endless. A
// dangling link and any other kind of entry (FIFO, socket, device) are left
// out, so nothing can block a reader.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/sector_data.h"
#include "fat/dos_time.h"
#include "drives/drives.h"
#include "media/image_sector.h"
#include "fat/walked_directories.h"

#include <sys/stat.h>

namespace calvo {

DriveStatus ListFolder(const std::string& root, std::string_view dirPath, std::vector<DosDirEntry>& entries);
// FolderTreeWalk::ReadFile without a walk.
DriveStatus ReadFolderFile(const std::string& root, std::string_view dirPath, std::string_view name,
                           std::uint64_t maxBytes, std::vector<std::uint8_t>& data);

// Listings of many directories under one folder, as a walk over its tree
// makes them: each host directory is read, and its short names made, once
// per walk; a sub-directory is reached through its parent's listing. What
// a path lists is exactly what ListFolder gives for it.
class FolderTreeWalk {
 public:
  explicit FolderTreeWalk(std::string root);

  DriveStatus List(std::string_view dirPath, std::vector<DosDirEntry>& entries);
  // The first maxBytes bytes of the host file listed as 'name' in the
  // directory. NotFound when no regular file has that name; Unreadable
  // when it cannot be opened or read, or is no longer a regular file.
  DriveStatus ReadFile(std::string_view dirPath, std::string_view name, std::uint64_t maxBytes,
                       std::vector<std::uint8_t>& data);

 private:
  // What a listing needs of a host entry's metadata (a link's is that of
  // what it points at).
  struct HostInfo {
    mode_t mode = 0;
    off_t size = 0;
    std::time_t modified = 0;
    dev_t device = 0;
    ino_t inode = 0;
  };
  static HostInfo InfoOf(const struct stat& info);
  struct HostEntry {
    std::string hostName;
    std::string shortName;
    HostInfo info;
  };
  // What the walk keeps of a host directory beside its place in the tree.
  struct HostDirectory {
    std::string hostPath;
    HostInfo self{};  // known once it has been read
  };

  DriveStatus Find(std::string_view key, std::size_t& found);
  // Finds and reads the directory into listing_; its index in 'index'.
  // When 'reuse', a listing_ read already for that directory is kept (the
  // files of one directory are read one after the other).
  DriveStatus Load(std::string_view dirPath, std::size_t& index, bool reuse);
  // Reads the host directory into listing_, sorted by host name, with its
  // short names, and its own metadata into its HostDirectory.
  DriveStatus Read(std::size_t index);
  void NoteChildren(std::size_t index, std::string_view key);
  DosDirEntry ToDosEntry(const std::string& name, const std::string& hostName, const HostInfo& info);

  WalkedDirectories<HostDirectory> directories_;
  std::vector<HostEntry> listing_;                        // of the directory read last
  std::size_t listingOf_ = static_cast<std::size_t>(-1);  // which one, if any
  // Buffers of Read, kept to reuse their memory from one directory to the next.
  std::vector<HostEntry> unsorted_;
  std::vector<std::uint32_t> order_;
  std::vector<std::string_view> hostNames_;
  // The last time converted: files made together share their times, and
  // the local-time conversion costs more than the rest of an entry.
  std::time_t stampedTime_ = 0;
  FatStamp stamp_;
  bool stamped_ = false;
};

// statvfs of the folder, scaled into the DOS words.
DriveStatus QueryFolderFreeSpace(const std::string& root, DriveFreeSpace& space);

// Sectors of the device mounted at a folder when the program can read it
// and it holds a FAT volume; otherwise the boot sector a DOS drive of the
// folder would give (512-byte sectors, the size its free space is reported
// in; blank when the folder holds DOS's system files, a possible boot disk)
// and zeros for every other sector. The device is looked up and opened at the first read, and its
// geometry read once, for as long as this lives.
class FolderSectors {
 public:
  explicit FolderSectors(std::string root) : root_(std::move(root)) {}
  bool Read(int cylinder, int head, int sector, SectorData& data);

 private:
  std::string root_;
  bool opened_ = false;
  std::optional<ImageSectors> device_;  // null: a blank disk
};

// One read, as a fresh FolderSectors of the folder would give it.
bool ReadFolderSector(const std::string& root, int cylinder, int head, int sector, SectorData& data);

}  // namespace calvo
