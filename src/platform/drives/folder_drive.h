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
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives/drives.h"
#include "platform/drives/walked_directories.h"

#include <sys/stat.h>

DriveStatus ListFolder(const std::string& root, std::string_view dirPath,
                       std::vector<DosDirEntry>& entries);

// Listings of many directories under one folder, as a walk over its tree
// makes them: each host directory is read, and its short names made, once
// per walk; a sub-directory is reached through its parent's listing. What
// a path lists is exactly what ListFolder gives for it.
class FolderTreeWalk {
 public:
  explicit FolderTreeWalk(std::string root);

  DriveStatus List(std::string_view dirPath, std::vector<DosDirEntry>& entries);

 private:
  struct HostEntry {
    std::string hostName;
    std::string shortName;
    struct stat info {};
  };
  struct HostDirectory {
    std::string hostPath;
    dev_t device = 0;  // known once it has been read
    ino_t inode = 0;
  };

  DriveStatus Find(std::string_view key, std::size_t& found);
  // Reads the host directory into listing_ and listedSelf_.
  DriveStatus Read(std::size_t index);
  void NoteChildren(std::size_t index, std::string_view key);

  WalkedDirectories<HostDirectory> directories_;
  std::vector<HostEntry> listing_;  // of the directory read last
  struct stat listedSelf_ {};       // and that directory's own metadata
};

// statvfs of the folder, scaled into the DOS words.
DriveStatus QueryFolderFreeSpace(const std::string& root, DriveFreeSpace& space);

// Sectors of the device mounted there when the program can read it and it
// holds a FAT volume; otherwise a blank disk: true with 512 zero bytes.
bool ReadFolderSector(const std::string& root, int cylinder, int head, int sector,
                      std::array<std::uint8_t, 512>& data);
