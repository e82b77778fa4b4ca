/*
 * Opens a FAT volume over a byte source and reads directories, file data and free space from it.
 * Open goes from the disk's start to the layout and then to the FAT, each step needing the one
 * before. Directory reads gather decoded slots block by block, from the fixed root area or along a
 * cluster chain, and file reads follow a chain in the same way. All chains share marks_, so one
 * must be finished with before the next is started. Path lookups are left to a FatTreeWalk, which
 * calls back into ReadDirectory.
 */
#include "fat/fat_volume.h"

#include <algorithm>
#include <array>
#include <span>

#include "bytes/byte_order.h"
#include "media/disk_start.h"
#include "fat/fat_tree_walk.h"

namespace calvo {

namespace {

// Decodes the slots of one block of a directory. True when the directory
// has ended: an end marker, or as many slots as one directory may have.
bool AppendSlots(std::span<const std::uint8_t> block, std::vector<FatDirSlot>& slots, std::size_t& slotsSeen) {
  // A tail shorter than one slot is ignored.
  for (std::size_t at = 0; at + DirSlotBytes <= block.size(); at += DirSlotBytes) {
    // The count runs on across the blocks of one directory and includes skipped slots, so a
    // directory full of deleted entries is bounded too.
    if (slotsSeen == MaxDirectorySlots) return true;
    ++slotsSeen;
    FatDirSlot slot;
    switch (DecodeDirSlot(block.subspan(at, DirSlotBytes), slot)) {
      case SlotKind::End:
        return true;
      case SlotKind::Skipped:
        break;
      case SlotKind::Entry:
        slots.push_back(std::move(slot));
        break;
    }
  }
  return false;
}

// Where a data cluster starts in the image; the first one is number 2.
std::uint64_t ClusterOffset(const FatLayout& layout, std::uint32_t cluster) {
  // With 1024-byte clusters, cluster 5 starts 3 * 1024 = 3072 bytes into the data area. Numbers
  // below 2 would wrap around, so callers vet the cluster first.
  return layout.dataOffset + std::uint64_t{cluster - 2} * layout.clusterBytes;
}

}  // namespace

std::optional<FatVolume> FatVolume::Open(const ByteSource& source) {
  const std::optional<DiskStart> start = ReadDiskStart(source);
  if (!start) return std::nullopt;
  std::optional<FatLayout> layout = ParseDiskLayout(start->parameterBlock, start->FatStart(), source.Size());
  if (!layout) return std::nullopt;
  std::optional<FatTable> fat = FatTable::Load(source, *layout);
  if (!fat) return std::nullopt;
  return FatVolume(source, *layout, std::move(*fat));
}

DriveStatus FatVolume::ReadRoot(std::vector<FatDirSlot>& slots) const {
  std::vector<std::uint8_t> block(layout_.bytesPerSector);
  std::size_t slotsSeen = 0;
  for (std::uint64_t done = 0; done < layout_.rootBytes; done += block.size()) {
    // The last block shrinks to what is left: 700 root bytes in 512-byte sectors are read as 512
    // and 188. Adding the shrunken size then brings 'done' exactly to the end.
    block.resize(static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), layout_.rootBytes - done)));
    if (!source_->ReadAt(layout_.rootOffset + done, block)) return DriveStatus::Unreadable;
    if (AppendSlots(block, slots, slotsSeen)) break;
  }
  return DriveStatus::Ok;
}

DriveStatus FatVolume::ReadChain(std::uint32_t first, std::vector<FatDirSlot>& slots) const {
  std::vector<std::uint8_t> block(static_cast<std::size_t>(layout_.clusterBytes));
  std::size_t slotsSeen = 0;
  ClusterChain chain(fat_, first, marks_);
  for (;;) {
    if (!source_->ReadAt(ClusterOffset(layout_, chain.Current()), block)) {
      return DriveStatus::Unreadable;
    }
    // The end marker is looked for before the chain moves on, so a bad link after the directory's
    // last used cluster does no harm.
    if (AppendSlots(block, slots, slotsSeen)) return DriveStatus::Ok;
    switch (chain.Advance()) {
      case ClusterChain::Step::Next:
        break;
      case ClusterChain::Step::End:
        return DriveStatus::Ok;
      // The slots gathered so far stay in 'slots'; the status tells the caller not to use them.
      case ClusterChain::Step::Damaged:
        return DriveStatus::Unreadable;
    }
  }
}

DriveStatus FatVolume::ReadDirectory(std::uint32_t startCluster, std::vector<FatDirSlot>& slots) const {
  slots.clear();
  return startCluster == 0 ? ReadRoot(slots) : ReadChain(startCluster, slots);
}

DriveStatus FatVolume::ReadFileData(std::uint32_t startCluster, std::uint32_t size, std::uint64_t maxBytes,
                                    std::vector<std::uint8_t>& data) const {
  data.clear();
  const std::uint64_t wanted = std::min<std::uint64_t>(size, maxBytes);
  // An empty file succeeds before its start cluster is looked at, since such a file owns no
  // cluster and usually gives 0.
  if (wanted == 0) return DriveStatus::Ok;
  if (!fat_.IsDataCluster(startCluster)) return DriveStatus::Unreadable;
  // 'wanted' is at most the caller's bound, never the size a slot claims.
  data.resize(static_cast<std::size_t>(wanted));
  std::span<std::uint8_t> left(data);
  ClusterChain chain(fat_, startCluster, marks_);
  for (;;) {
    // With 1024-byte clusters, 1500 wanted bytes are read as pieces of 1024 and 476.
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left.size(), layout_.clusterBytes));
    if (!source_->ReadAt(ClusterOffset(layout_, chain.Current()), left.first(piece))) break;
    left = left.subspan(piece);
    // Testing this before advancing leaves the link of the last needed cluster unread, whatever it
    // holds.
    if (left.empty()) return DriveStatus::Ok;
    // An end mark is as bad as a damaged link here, because bytes are still wanted.
    if (chain.Advance() != ClusterChain::Step::Next) break;
  }
  // A failure hands back no partial data.
  data.clear();
  return DriveStatus::Unreadable;
}

DriveStatus FatVolume::List(std::string_view dirPath, std::vector<DosDirEntry>& entries) const {
  // The walk lives for this one call, so nothing it learns of the tree is kept for the next
  // listing.
  return FatTreeWalk(*this).List(dirPath, entries);
}

DriveFreeSpace FatVolume::FreeSpace() const {
  // The layout bounds all four values well inside 16 bits; the clamp only
  // keeps the conversion honest.
  auto word = [](std::uint32_t value) { return static_cast<std::uint16_t>(std::min<std::uint32_t>(value, 0xFFFF)); };
  DriveFreeSpace space;
  space.sectorsPerCluster = word(layout_.sectorsPerCluster);
  space.freeClusters = word(fat_.CountFreeClusters());
  space.bytesPerSector = word(layout_.bytesPerSector);
  space.totalClusters = word(layout_.clusterCount);
  return space;
}

}  // namespace calvo
