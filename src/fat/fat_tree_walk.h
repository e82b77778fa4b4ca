// Listings of many directories of one FAT volume, as a walk over its tree
// makes them: each directory is reached by the cluster its parent's listing
// gave, never by reading the path from the root again, so a walk costs the
// entries it lists, whatever the depth. What a path lists is exactly what
// FatVolume::List gives for it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "fat/dos_entry.h"
#include "fat/fat_dir_entry.h"
#include "fat/walked_directories.h"

namespace calvo {

class FatVolume;

class FatTreeWalk {
 public:
  // The volume must outlive the walk.
  explicit FatTreeWalk(const FatVolume& volume);

  DriveStatus List(std::string_view dirPath, std::vector<DosDirEntry>& entries);
  // The first maxBytes bytes of the file 'name' (as List gives it) in the
  // directory; the first entry of that name counts. NotFound when the
  // directory holds no file of that name (a sub-directory or the volume
  // label is no file).
  DriveStatus ReadFile(std::string_view dirPath, std::string_view name, std::uint64_t maxBytes,
                       std::vector<std::uint8_t>& data);

 private:
  // Finds and reads the directory into slots_; when 'reuse', slots_ read
  // already for that directory are kept (the files of one directory are
  // read one after the other).
  DriveStatus Load(std::string_view dirPath, bool reuse);
  DriveStatus Find(std::string_view key, std::size_t& found);
  // Unreadable when the directory is no data cluster, or one of the
  // directories on its path: descending there would loop.
  DriveStatus Check(std::size_t index) const;
  DriveStatus Read(std::size_t index);
  void NoteChildren(std::size_t index, std::string_view key);

  const FatVolume& volume_;
  // Each directory met, by its start cluster (0: the root).
  WalkedDirectories<std::uint32_t> directories_;
  std::vector<FatDirSlot> slots_;  // of the directory read last
  // The directory whose slots slots_ holds whole, or none (List hands the
  // entries out).
  std::size_t slotsOf_ = static_cast<std::size_t>(-1);
};

}  // namespace calvo
