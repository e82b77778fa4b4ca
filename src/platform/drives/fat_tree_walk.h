// Listings of many directories of one FAT volume, as a walk over its tree
// makes them: each directory is reached by the cluster its parent's listing
// gave, never by reading the path from the root again, so a walk costs the
// entries it lists, whatever the depth. What a path lists is exactly what
// FatVolume::List gives for it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/drives/drives.h"
#include "platform/drives/fat_dir_entry.h"

class FatVolume;

class FatTreeWalk {
 public:
  // The volume must outlive the walk.
  explicit FatTreeWalk(const FatVolume& volume);

  DriveStatus List(std::string_view dirPath, std::vector<DosDirEntry>& entries);

 private:
  struct Directory {
    std::uint32_t startCluster;  // 0: the root
    std::size_t parent;          // index in directories_; the root is its own
    bool childrenKnown = false;  // its sub-directories are in byPath_
  };

  DriveStatus Find(std::string_view key, std::size_t& found);
  // Unreadable when the directory is no data cluster, or one of the
  // directories on its path: descending there would loop.
  DriveStatus Check(std::size_t index) const;
  DriveStatus Read(std::size_t index);
  void NoteChildren(std::size_t index, std::string_view key);

  const FatVolume& volume_;
  std::vector<Directory> directories_;
  // Index of each directory met, by its DosPathKey.
  std::unordered_map<std::string, std::size_t> byPath_;
  std::vector<FatDirSlot> slots_;  // of the directory read last
};
