// The directories a walk over one tree has met, found by their path keys
// (DosPathKey). A walk reaches each directory through its parent's listing,
// never by reading the path again from the root, so a walk costs the
// entries it lists, whatever the depth. The FAT and the folder walks keep
// their own data of a directory in Place (a start cluster; a host path and
// the metadata it was read with).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fat/dos_path.h"
#include "fat/dos_entry.h"

namespace calvo {

template <class Place>
class WalkedDirectories {
 public:
  struct Directory {
    Place place;
    std::size_t parent;          // index of its parent; the root is its own
    bool childrenKnown = false;  // its sub-directories have been noted
  };

  // The root is index 0, under the empty key.
  explicit WalkedDirectories(Place root) {
    directories_.push_back({std::move(root), 0});
    byPath_.emplace("", 0);
  }

  Directory& operator[](std::size_t index) { return directories_[index]; }
  const Directory& operator[](std::size_t index) const { return directories_[index]; }

  // Called first by a listing that notes the sub-directories of 'index'.
  void MarkChildrenKnown(std::size_t index) { directories_[index].childrenKnown = true; }

  // Notes the sub-directory 'name' of 'parent' (whose key is 'parentKey').
  // The first sub-directory of a name is the one a search finds, so a later
  // one of the same key is passed over; makePlace() is called only for a
  // new one.
  template <class MakePlace>
  void NoteChild(std::size_t parent, std::string_view parentKey, std::string_view name, MakePlace&& makePlace) {
    AppendDosPathKey(childKey_.assign(parentKey), name);
    if (byPath_.try_emplace(childKey_, directories_.size()).second) {
      directories_.push_back({makePlace(), parent});
    }
  }

  // The index of the directory under 'key'. One not met yet is found
  // through its parent: the parent is found first and, when its
  // sub-directories are not known yet, listChildren(parent, parentKey)
  // reads it and notes them (or gives the status that stops the search).
  // These are the same checks in the same order as a walk down the path
  // from the root.
  template <class ListChildren>
  DriveStatus Find(std::string_view key, std::size_t& found, ListChildren&& listChildren) {
    if (auto known = byPath_.find(std::string(key)); known != byPath_.end()) {
      found = known->second;
      return DriveStatus::Ok;
    }
    const std::string_view parentKey = ParentDosPathKey(key);
    std::size_t parent = 0;
    if (DriveStatus status = Find(parentKey, parent, listChildren); status != DriveStatus::Ok) {
      return status;
    }
    if (directories_[parent].childrenKnown) return DriveStatus::NotFound;
    if (DriveStatus status = listChildren(parent, parentKey); status != DriveStatus::Ok) {
      return status;
    }
    auto known = byPath_.find(std::string(key));
    if (known == byPath_.end()) return DriveStatus::NotFound;
    found = known->second;
    return DriveStatus::Ok;
  }

 private:
  std::vector<Directory> directories_;
  std::unordered_map<std::string, std::size_t> byPath_;  // index by DosPathKey
  std::string childKey_;                                 // reused by NoteChild
};

}  // namespace calvo
