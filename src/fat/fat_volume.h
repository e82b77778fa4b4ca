// A read-only FAT12/FAT16 volume over any byte source: directory listings
// by DOS path and the free space. Nothing here trusts the image: every
// walk is bounded and a damaged structure gives Unreadable.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "fat/dos_entry.h"
#include "fat/fat_dir_entry.h"
#include "media/fat_layout.h"
#include "fat/fat_table.h"
#include "media/image_source.h"

namespace calvo {

// The most slots one directory is read for, as DOS allows at most.
inline constexpr std::size_t MaxDirectorySlots = 65536;

class FatVolume {
 public:
  // Null when the source holds no readable FAT12/FAT16 volume. The source
  // must outlive the volume.
  static std::optional<FatVolume> Open(const ByteSource& source);

  // dirPath as in ListDriveDirectory: components separated by '\'. Walks
  // the path from the root; a walk over many directories keeps a
  // FatTreeWalk instead, which reaches each directory by its cluster.
  DriveStatus List(std::string_view dirPath, std::vector<DosDirEntry>& entries) const;
  // The slots of the directory starting at 'startCluster', 0 naming the
  // root. The caller checks that a sub-directory's cluster is a data cluster.
  DriveStatus ReadDirectory(std::uint32_t startCluster, std::vector<FatDirSlot>& slots) const;
  // The first min(size, maxBytes) bytes of the file whose slot gives
  // 'startCluster' and 'size', followed along its cluster chain. Unreadable
  // when the chain loops, leaves the data clusters or ends before the size
  // is reached (a chain longer than the size is read only as far as the
  // size, as DOS reads it), or a cluster lies past the end of the image.
  DriveStatus ReadFileData(std::uint32_t startCluster, std::uint32_t size, std::uint64_t maxBytes,
                           std::vector<std::uint8_t>& data) const;
  bool IsDataCluster(std::uint32_t value) const { return fat_.IsDataCluster(value); }
  DriveFreeSpace FreeSpace() const;
  const FatLayout& Layout() const { return layout_; }

 private:
  FatVolume(const ByteSource& source, FatLayout layout, FatTable fat)
      : source_(&source), layout_(layout), fat_(std::move(fat)), marks_(layout.clusterCount) {}

  DriveStatus ReadRoot(std::vector<FatDirSlot>& slots) const;
  DriveStatus ReadChain(std::uint32_t first, std::vector<FatDirSlot>& slots) const;

  const ByteSource* source_;
  FatLayout layout_;
  FatTable fat_;
  // Reused by every chain this volume follows; reading never changes what
  // the volume lists.
  mutable ChainMarks marks_;
};

}  // namespace calvo
