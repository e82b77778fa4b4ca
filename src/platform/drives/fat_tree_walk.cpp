#include "platform/drives/fat_tree_walk.h"

#include "platform/drives/dos_path.h"
#include "platform/drives/fat_volume.h"

FatTreeWalk::FatTreeWalk(const FatVolume& volume) : volume_(volume) {
  directories_.push_back({0, 0});
  byPath_.emplace("", 0);
}

DriveStatus FatTreeWalk::Check(std::size_t index) const {
  if (index == 0) return DriveStatus::Ok;
  const std::uint32_t cluster = directories_[index].startCluster;
  if (!volume_.IsDataCluster(cluster)) return DriveStatus::Unreadable;
  for (std::size_t above = directories_[index].parent; above != 0;
       above = directories_[above].parent) {
    if (directories_[above].startCluster == cluster) return DriveStatus::Unreadable;
  }
  return DriveStatus::Ok;
}

DriveStatus FatTreeWalk::Read(std::size_t index) {
  return volume_.ReadDirectory(directories_[index].startCluster, slots_);
}

void FatTreeWalk::NoteChildren(std::size_t index, std::string_view key) {
  directories_[index].childrenKnown = true;
  std::string childKey;
  for (const FatDirSlot& slot : slots_) {
    if (!IsSubdirectorySlot(slot)) continue;
    const std::string& name = slot.entry.name;
    // No path can name a name holding the separator.
    if (name.find('\\') != std::string::npos) continue;
    AppendDosPathKey(childKey.assign(key), name);
    // The first sub-directory of a name is the one a search finds.
    if (byPath_.try_emplace(childKey, directories_.size()).second) {
      directories_.push_back({slot.startCluster, index});
    }
  }
}

// The parent is found (and listed, when its sub-directories are not known
// yet) before the child: the same checks in the same order as a walk down
// the path from the root.
DriveStatus FatTreeWalk::Find(std::string_view key, std::size_t& found) {
  if (auto known = byPath_.find(std::string(key)); known != byPath_.end()) {
    found = known->second;
    return DriveStatus::Ok;
  }
  const std::string_view parentKey = ParentDosPathKey(key);
  std::size_t parent = 0;
  if (DriveStatus status = Find(parentKey, parent); status != DriveStatus::Ok) return status;
  if (directories_[parent].childrenKnown) return DriveStatus::NotFound;
  if (DriveStatus status = Check(parent); status != DriveStatus::Ok) return status;
  if (DriveStatus status = Read(parent); status != DriveStatus::Ok) return status;
  NoteChildren(parent, parentKey);
  auto known = byPath_.find(std::string(key));
  if (known == byPath_.end()) return DriveStatus::NotFound;
  found = known->second;
  return DriveStatus::Ok;
}

DriveStatus FatTreeWalk::List(std::string_view dirPath, std::vector<DosDirEntry>& entries) {
  entries.clear();
  const std::string key = DosPathKey(dirPath);
  std::size_t index = 0;
  DriveStatus status = Find(key, index);
  if (status == DriveStatus::Ok) status = Check(index);
  if (status == DriveStatus::Ok) status = Read(index);
  if (status != DriveStatus::Ok) return status;
  if (!directories_[index].childrenKnown) NoteChildren(index, key);
  entries.reserve(slots_.size());
  for (FatDirSlot& slot : slots_) entries.push_back(std::move(slot.entry));
  return DriveStatus::Ok;
}
