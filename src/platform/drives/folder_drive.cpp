#include "platform/drives/folder_drive.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include "platform/drives/dos_path.h"
#include "platform/drives/dos_time.h"
#include "platform/drives/fat_layout.h"
#include "platform/drives/free_space_scale.h"
#include "platform/drives/image_sector.h"
#include "platform/drives/image_source.h"
#include "platform/drives/mounted_device.h"
#include "platform/drives/short_names.h"

namespace {

constexpr std::uint8_t AttrReadOnly = 0x01;
constexpr std::uint8_t AttrHidden = 0x02;
constexpr std::uint8_t AttrDirectory = 0x10;
constexpr std::uint8_t AttrArchive = 0x20;

// Deleter for unique_ptr, so that the early returns in Read close the directory too.
struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The metadata an entry of the open directory is listed with, or false
// when it is not listed: a link stands for what it points at.
bool ListedStat(int dirFd, const char* name, struct stat& info) {
  if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISLNK(info.st_mode) && ::fstatat(dirFd, name, &info, 0) != 0) return false;
  // Devices, sockets and FIFOs are left out, as is a link whose target can't be found, which has
  // already failed at the second call.
  return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
}

DosDirEntry ToDosEntry(const std::string& name, const std::string& hostName,
                       const struct stat& info) {
  DosDirEntry entry;
  entry.name = name;
  const bool isDirectory = S_ISDIR(info.st_mode);
  entry.attributes = isDirectory ? AttrDirectory : AttrArchive;
  if ((info.st_mode & S_IWUSR) == 0) entry.attributes |= AttrReadOnly;
  if (!hostName.empty() && hostName.front() == '.') entry.attributes |= AttrHidden;
  if (!isDirectory) {
    entry.size = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), 0xFFFFFFFFu));
  }
  const FatStamp stamp = FatStampFromTime(info.st_mtime);
  entry.date = stamp.date;
  entry.time = stamp.time;
  return entry;
}

}  // namespace

FolderTreeWalk::FolderTreeWalk(std::string root)
    : directories_(HostDirectory{std::move(root)}) {}

DriveStatus FolderTreeWalk::Read(std::size_t index) {
  const std::string& hostPath = directories_[index].place.hostPath;
  std::unique_ptr<DIR, DirCloser> dir(::opendir(hostPath.c_str()));
  if (!dir) {
    return errno == ENOENT || errno == ENOTDIR ? DriveStatus::NotFound
                                               : DriveStatus::Unreadable;
  }
  const int dirFd = ::dirfd(dir.get());
  if (::fstat(dirFd, &listedSelf_) != 0) return DriveStatus::Unreadable;
  directories_[index].place.device = listedSelf_.st_dev;
  directories_[index].place.inode = listedSelf_.st_ino;
  listing_.clear();
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    HostEntry entry{std::string(name), "", {}};
    if (ListedStat(dirFd, item->d_name, entry.info)) listing_.push_back(std::move(entry));
  }
  // A directory that is this one or one above it would repeat the tree
  // without end.
  std::erase_if(listing_, [&](const HostEntry& entry) {
    if (!S_ISDIR(entry.info.st_mode)) return false;
    for (std::size_t above = index;; above = directories_[above].parent) {
      const HostDirectory& seen = directories_[above].place;
      if (entry.info.st_dev == seen.device && entry.info.st_ino == seen.inode) return true;
      if (above == 0) return false;
    }
  });
  std::sort(listing_.begin(), listing_.end(),
            [](const HostEntry& a, const HostEntry& b) { return a.hostName < b.hostName; });
  std::vector<std::string> hostNames;
  hostNames.reserve(listing_.size());
  for (const HostEntry& entry : listing_) hostNames.push_back(entry.hostName);
  std::vector<std::string> shortNames = MakeShortNames(hostNames);
  for (std::size_t i = 0; i < listing_.size(); ++i) listing_[i].shortName = std::move(shortNames[i]);
  return DriveStatus::Ok;
}
void FolderTreeWalk::NoteChildren(std::size_t index, std::string_view key) {
  directories_.MarkChildrenKnown(index);
  for (const HostEntry& entry : listing_) {
    if (!S_ISDIR(entry.info.st_mode)) continue;
    directories_.NoteChild(index, key, entry.shortName, [&] {
      return HostDirectory{directories_[index].place.hostPath + "/" + entry.hostName};
    });
  }
}

DriveStatus FolderTreeWalk::Find(std::string_view key, std::size_t& found) {
  // No separate loop check is needed as in the FAT walk: Read has already left out directories
  // that lead back to themselves or to one above.
  return directories_.Find(key, found, [this](std::size_t parent, std::string_view parentKey) {
    if (DriveStatus status = Read(parent); status != DriveStatus::Ok) return status;
    NoteChildren(parent, parentKey);
    return DriveStatus::Ok;
  });
}

DriveStatus FolderTreeWalk::List(std::string_view dirPath, std::vector<DosDirEntry>& entries) {
  entries.clear();
  const std::string key = DosPathKey(dirPath);
  std::size_t index = 0;
  DriveStatus status = Find(key, index);
  if (status == DriveStatus::Ok) status = Read(index);
  if (status != DriveStatus::Ok) return status;
  if (!directories_[index].childrenKnown) NoteChildren(index, key);
  entries.reserve(listing_.size() + 2);
  if (index != 0) {
    // "." and ".." carry the times of the directory and of its parent.
    struct stat parent {};
    if (::stat(directories_[directories_[index].parent].place.hostPath.c_str(), &parent) != 0) {
      return DriveStatus::Unreadable;
    }
    entries.push_back(ToDosEntry(".", "", listedSelf_));
    entries.push_back(ToDosEntry("..", "", parent));
  }
  for (const HostEntry& entry : listing_) {
    entries.push_back(ToDosEntry(entry.shortName, entry.hostName, entry.info));
  }
  return DriveStatus::Ok;
}

DriveStatus ListFolder(const std::string& root, std::string_view dirPath,
                       std::vector<DosDirEntry>& entries) {
  // A walk made for one call, which finds the path from the root again. Code that visits many
  // directories should keep a FolderTreeWalk.
  return FolderTreeWalk(root).List(dirPath, entries);
}

DriveStatus QueryFolderFreeSpace(const std::string& root, DriveFreeSpace& space) {
  struct statvfs info {};
  if (::statvfs(root.c_str(), &info) != 0) return DriveStatus::Unreadable;
  // statvfs counts blocks in units of f_frsize; the block size stands in where a file system
  // reports zero.
  const std::uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  // f_bavail counts the blocks open to ordinary users, without those reserved for root. The
  // products are 64-bit, and ScaleFreeSpace turns them into DOS figures.
  space = ScaleFreeSpace(std::uint64_t{info.f_bavail} * unit,
                         std::uint64_t{info.f_blocks} * unit);
  return DriveStatus::Ok;
}

bool ReadFolderSector(const std::string& root, int cylinder, int head, int sector,
                      std::array<std::uint8_t, 512>& data) {
  data.fill(0);
  const std::optional<std::string> device = MountedDevicePath(root);
  if (!device) return true;
  int error = 0;
  std::unique_ptr<FileSource> source = FileSource::Open(*device, error);
  std::array<std::uint8_t, 512> boot{};
  if (!source || !source->ReadAt(0, boot) || !ParseFatLayout(boot, source->Size())) {
    return true;
  }
  return ReadImageSector(*source, cylinder, head, sector, data);
}
