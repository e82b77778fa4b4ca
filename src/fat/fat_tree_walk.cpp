/*
 * Reaches directories by path while remembering the start cluster of each one met. Load ties the
 * steps together: it makes the key, finds the directory's index, checks its cluster, reads its
 * slots and notes its sub-directories. slots_ is shared by all of them, and slotsOf_ tells whose
 * slots it holds; List moves the entries out and gives up that claim, while ReadFile leaves them
 * for the next file.
 */
#include "fat/fat_tree_walk.h"

#include "fat/dos_path.h"
#include "fat/fat_volume.h"

namespace calvo {

FatTreeWalk::FatTreeWalk(const FatVolume& volume) : volume_(volume), directories_(0) {}

// The root's place is 0, which is no data cluster, so it is passed first. If \A and \A\B both
// started at cluster 5, \A\B would be refused.
DriveStatus FatTreeWalk::Check(std::size_t index) const {
  if (index == 0) return DriveStatus::Ok;
  const std::uint32_t cluster = directories_[index].place;
  if (!volume_.IsDataCluster(cluster)) return DriveStatus::Unreadable;
  for (std::size_t above = directories_[index].parent; above != 0; above = directories_[above].parent) {
    if (directories_[above].place == cluster) return DriveStatus::Unreadable;
  }
  return DriveStatus::Ok;
}

DriveStatus FatTreeWalk::Read(std::size_t index) {
  const DriveStatus status = volume_.ReadDirectory(directories_[index].place, slots_);
  // A failed read may leave slots_ partly filled, so no directory is credited with them.
  slotsOf_ = status == DriveStatus::Ok ? index : static_cast<std::size_t>(-1);
  return status;
}

void FatTreeWalk::NoteChildren(std::size_t index, std::string_view key) {
  directories_.MarkChildrenKnown(index);
  for (const FatDirSlot& slot : slots_) {
    if (!IsSubdirectorySlot(slot)) continue;
    const std::string& name = slot.entry.name;
    // No path can name a name holding the separator.
    if (name.find('\\') != std::string::npos) continue;
    directories_.NoteChild(index, key, name, [&] { return slot.startCluster; });
  }
}

DriveStatus FatTreeWalk::Find(std::string_view key, std::size_t& found) {
  return directories_.Find(key, found, [this](std::size_t parent, std::string_view parentKey) {
    // The check comes before the read because ReadDirectory leaves it to its caller to vet the
    // cluster.
    if (DriveStatus status = Check(parent); status != DriveStatus::Ok) return status;
    if (DriveStatus status = Read(parent); status != DriveStatus::Ok) return status;
    NoteChildren(parent, parentKey);
    return DriveStatus::Ok;
  });
}

DriveStatus FatTreeWalk::Load(std::string_view dirPath, bool reuse) {
  const std::string key = DosPathKey(dirPath);
  std::size_t index = 0;
  DriveStatus status = Find(key, index);
  if (status == DriveStatus::Ok) status = Check(index);
  // Find may have replaced slots_ with a parent's, so slotsOf_ is compared only after it.
  if (status == DriveStatus::Ok && !(reuse && slotsOf_ == index)) status = Read(index);
  if (status != DriveStatus::Ok) return status;
  // This has to happen before List moves the names out of slots_.
  if (!directories_[index].childrenKnown) NoteChildren(index, key);
  return DriveStatus::Ok;
}

DriveStatus FatTreeWalk::List(std::string_view dirPath, std::vector<DosDirEntry>& entries) {
  entries.clear();
  if (DriveStatus status = Load(dirPath, false); status != DriveStatus::Ok) return status;
  entries.reserve(slots_.size());
  for (FatDirSlot& slot : slots_) entries.push_back(std::move(slot.entry));
  slotsOf_ = static_cast<std::size_t>(-1);
  return DriveStatus::Ok;
}

DriveStatus FatTreeWalk::ReadFile(std::string_view dirPath, std::string_view name, std::uint64_t maxBytes,
                                  std::vector<std::uint8_t>& data) {
  data.clear();
  if (DriveStatus status = Load(dirPath, true); status != DriveStatus::Ok) return status;
  for (const FatDirSlot& slot : slots_) {
    if (slot.entry.name != name) continue;
    // The first match decides, even when a file of the same name follows a directory.
    if ((slot.entry.attributes & (AttrDirectory | AttrVolumeLabel)) != 0) break;
    return volume_.ReadFileData(slot.startCluster, slot.entry.size, maxBytes, data);
  }
  return DriveStatus::NotFound;
}

}  // namespace calvo
