#include "drives/folder_drive.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "bytes/byte_order.h"
#include "fat/dos_path.h"
#include "fat/dos_time.h"
#include "media/fat_layout.h"
#include "fat/free_space_scale.h"
#include "media/image_sector.h"
#include "media/image_source.h"
#include "media/mounted_device.h"
#include "sandbox/owned_fd.h"
#include "fat/short_names.h"

namespace calvo {

namespace {

constexpr std::uint8_t AttrReadOnly = 0x01;
constexpr std::uint8_t AttrHidden = 0x02;
constexpr std::uint8_t AttrDirectory = 0x10;
constexpr std::uint8_t AttrArchive = 0x20;

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The metadata an entry of the open directory is listed with, or false
// when it is not listed: a link stands for what it points at.
bool ListedStat(int dirFd, const char* name, struct stat& info) {
  if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISLNK(info.st_mode) && ::fstatat(dirFd, name, &info, 0) != 0) return false;
  return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
}

// The first maxBytes bytes of a regular host file. Opened without blocking
// and checked after opening, so that a FIFO put in its place never stops
// the read.
DriveStatus ReadHostFile(const std::string& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& data) {
  const OwnedFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  const int fd = file.Get();
  if (fd < 0) return DriveStatus::Unreadable;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return DriveStatus::Unreadable;
  const std::uint64_t wanted = std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), maxBytes);
  data.resize(static_cast<std::size_t>(wanted));
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t got = ::pread(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      data.clear();
      return DriveStatus::Unreadable;
    }
    if (got == 0) break;  // the file shrank since it was listed: what it holds counts
    done += static_cast<std::size_t>(got);
  }
  data.resize(done);
  return DriveStatus::Ok;
}

}  // namespace

FolderTreeWalk::FolderTreeWalk(std::string root) : directories_(HostDirectory{std::move(root)}) {}

DosDirEntry FolderTreeWalk::ToDosEntry(const std::string& name, const std::string& hostName, const HostInfo& info) {
  DosDirEntry entry;
  entry.name = name;
  const bool isDirectory = S_ISDIR(info.mode);
  entry.attributes = isDirectory ? AttrDirectory : AttrArchive;
  if ((info.mode & S_IWUSR) == 0) entry.attributes |= AttrReadOnly;
  if (!hostName.empty() && hostName.front() == '.') entry.attributes |= AttrHidden;
  if (!isDirectory) {
    entry.size =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(info.size), 0xFFFFFFFFu));
  }
  if (!stamped_ || info.modified != stampedTime_) {
    stamp_ = FatStampFromTime(info.modified);
    stampedTime_ = info.modified;
    stamped_ = true;
  }
  entry.date = stamp_.date;
  entry.time = stamp_.time;
  return entry;
}

FolderTreeWalk::HostInfo FolderTreeWalk::InfoOf(const struct stat& info) {
  return {info.st_mode, info.st_size, info.st_mtime, info.st_dev, info.st_ino};
}

DriveStatus FolderTreeWalk::Read(std::size_t index) {
  listingOf_ = static_cast<std::size_t>(-1);
  std::unique_ptr<DIR, DirCloser> dir(::opendir(directories_[index].place.hostPath.c_str()));
  if (!dir) {
    return errno == ENOENT || errno == ENOTDIR ? DriveStatus::NotFound : DriveStatus::Unreadable;
  }
  const int dirFd = ::dirfd(dir.get());
  struct stat info {};
  if (::fstat(dirFd, &info) != 0) return DriveStatus::Unreadable;
  directories_[index].place.self = InfoOf(info);
  // Entries are read into unsorted_, whose strings keep their memory from
  // one directory to the next.
  std::size_t count = 0;
  while (const dirent* item = ::readdir(dir.get())) {
    const char* name = item->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    if (!ListedStat(dirFd, name, info)) continue;
    // A directory that is this one or one above it would repeat the tree
    // without end.
    if (S_ISDIR(info.st_mode)) {
      bool above = false;
      for (std::size_t up = index;; up = directories_[up].parent) {
        const HostInfo& seen = directories_[up].place.self;
        if (info.st_dev == seen.device && info.st_ino == seen.inode) above = true;
        if (above || up == 0) break;
      }
      if (above) continue;
    }
    if (count == unsorted_.size()) unsorted_.emplace_back();
    HostEntry& entry = unsorted_[count++];
    entry.hostName.assign(name);
    entry.info = InfoOf(info);
  }
  order_.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) order_[i] = i;
  std::sort(order_.begin(), order_.end(),
            [&](std::uint32_t a, std::uint32_t b) { return unsorted_[a].hostName < unsorted_[b].hostName; });
  listing_.resize(count);
  hostNames_.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::swap(listing_[i], unsorted_[order_[i]]);
    hostNames_[i] = listing_[i].hostName;
  }
  std::vector<std::string> shortNames = MakeShortNames(hostNames_);
  for (std::size_t i = 0; i < count; ++i) listing_[i].shortName = std::move(shortNames[i]);
  listingOf_ = index;
  return DriveStatus::Ok;
}

void FolderTreeWalk::NoteChildren(std::size_t index, std::string_view key) {
  directories_.MarkChildrenKnown(index);
  for (const HostEntry& entry : listing_) {
    if (!S_ISDIR(entry.info.mode)) continue;
    directories_.NoteChild(index, key, entry.shortName,
                           [&] { return HostDirectory{directories_[index].place.hostPath + "/" + entry.hostName}; });
  }
}

DriveStatus FolderTreeWalk::Find(std::string_view key, std::size_t& found) {
  return directories_.Find(key, found, [this](std::size_t parent, std::string_view parentKey) {
    if (DriveStatus status = Read(parent); status != DriveStatus::Ok) return status;
    NoteChildren(parent, parentKey);
    return DriveStatus::Ok;
  });
}

DriveStatus FolderTreeWalk::Load(std::string_view dirPath, std::size_t& index, bool reuse) {
  const std::string key = DosPathKey(dirPath);
  index = 0;
  DriveStatus status = Find(key, index);
  if (status == DriveStatus::Ok && !(reuse && listingOf_ == index)) status = Read(index);
  if (status != DriveStatus::Ok) return status;
  if (!directories_[index].childrenKnown) NoteChildren(index, key);
  return DriveStatus::Ok;
}

DriveStatus FolderTreeWalk::List(std::string_view dirPath, std::vector<DosDirEntry>& entries) {
  entries.clear();
  std::size_t index = 0;
  if (DriveStatus status = Load(dirPath, index, false); status != DriveStatus::Ok) return status;
  entries.reserve(listing_.size() + 2);
  if (index != 0) {
    // "." and ".." carry the times of the directory and of its parent, as
    // each was found when it was read (the parent is always read first).
    entries.push_back(ToDosEntry(".", "", directories_[index].place.self));
    entries.push_back(ToDosEntry("..", "", directories_[directories_[index].parent].place.self));
  }
  for (const HostEntry& entry : listing_) {
    entries.push_back(ToDosEntry(entry.shortName, entry.hostName, entry.info));
  }
  return DriveStatus::Ok;
}

DriveStatus FolderTreeWalk::ReadFile(std::string_view dirPath, std::string_view name, std::uint64_t maxBytes,
                                     std::vector<std::uint8_t>& data) {
  data.clear();
  std::size_t index = 0;
  if (DriveStatus status = Load(dirPath, index, true); status != DriveStatus::Ok) return status;
  for (const HostEntry& entry : listing_) {
    if (entry.shortName != name) continue;
    if (!S_ISREG(entry.info.mode)) break;
    return ReadHostFile(directories_[index].place.hostPath + "/" + entry.hostName, maxBytes, data);
  }
  return DriveStatus::NotFound;
}

DriveStatus ListFolder(const std::string& root, std::string_view dirPath, std::vector<DosDirEntry>& entries) {
  return FolderTreeWalk(root).List(dirPath, entries);
}

DriveStatus ReadFolderFile(const std::string& root, std::string_view dirPath, std::string_view name,
                           std::uint64_t maxBytes, std::vector<std::uint8_t>& data) {
  return FolderTreeWalk(root).ReadFile(dirPath, name, maxBytes, data);
}

DriveStatus QueryFolderFreeSpace(const std::string& root, DriveFreeSpace& space) {
  struct statvfs info {};
  if (::statvfs(root.c_str(), &info) != 0) return DriveStatus::Unreadable;
  const std::uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  space = ScaleFreeSpace(std::uint64_t{info.f_bavail} * unit, std::uint64_t{info.f_blocks} * unit);
  return DriveStatus::Ok;
}

namespace {

std::optional<ImageSectors> OpenMountedDevice(const std::string& root) {
  const std::optional<std::string> device = MountedDevicePath(root);
  if (!device) return std::nullopt;
  int error = 0;
  std::shared_ptr<const FileSource> source = FileSource::Open(*device, error);
  SectorData boot{};
  if (!source || !source->ReadAt(0, boot) || !ParseFatLayout(boot, source->Size())) {
    return std::nullopt;
  }
  return ImageSectors(std::move(source));
}

// The DOS system files a boot disk holds in its root, as DOS names them.
bool HoldsDosSystemFiles(const std::string& root) {
  std::vector<DosDirEntry> entries;
  if (ListFolder(root, "", entries) != DriveStatus::Ok) return false;
  auto holds = [&](std::string_view name) {
    return std::any_of(entries.begin(), entries.end(), [&](const DosDirEntry& e) { return e.name == name; });
  };
  return (holds("IO.SYS") && holds("MSDOS.SYS")) || (holds("IBMBIO.COM") && holds("IBMDOS.COM"));
}

// The boot sector a DOS drive of the folder would give: 512-byte sectors,
// the cluster size and count that its free space is reported in (at most
// 32767 sectors, what the signed 16-bit field holds), so the disk's total and type
// follow the folder's file system as its free space does. A folder that holds DOS's system files keeps the blank
// sector, so the information screen still calls it a possible boot disk.
void FolderBootSector(const std::string& root, SectorData& data) {
  DriveFreeSpace space;
  if (HoldsDosSystemFiles(root) || QueryFolderFreeSpace(root, space) != DriveStatus::Ok) return;
  static constexpr std::uint8_t Jump[] = {0xEB, 0x3C, 0x90};
  std::copy(std::begin(Jump), std::end(Jump), data.begin());
  static constexpr std::string_view Oem = "CALVODIR";
  std::copy(Oem.begin(), Oem.end(), data.begin() + BootSectorOffset::OemName);
  const std::uint32_t sectors = std::uint32_t{space.totalClusters} * space.sectorsPerCluster;
  WriteLe16(data, BootSectorOffset::BytesPerSector, 512);
  data[BootSectorOffset::SectorsPerCluster] =
      static_cast<std::uint8_t>(std::min<std::uint16_t>(space.sectorsPerCluster, 255));
  WriteLe16(data, BootSectorOffset::ReservedSectors, 1);
  data[BootSectorOffset::FatCount] = 2;
  WriteLe16(data, BootSectorOffset::RootEntries, 512);
  // The sector count as the DOS of these disks reads it: a signed 16-bit
  // word, so a larger folder shows as the largest disk that word holds.
  WriteLe16(data, BootSectorOffset::TotalSectors16,
            static_cast<std::uint16_t>(std::min<std::uint32_t>(sectors, 0x7FFF)));
  data[BootSectorOffset::Media] = 0xF8;
  data[510] = 0x55;
  data[511] = 0xAA;
}

}  // namespace

bool FolderSectors::Read(int cylinder, int head, int sector, SectorData& data) {
  data.fill(0);
  if (!opened_) {
    device_ = OpenMountedDevice(root_);
    opened_ = true;
  }
  if (device_) return device_->Read(cylinder, head, sector, data);
  if (cylinder == 0 && head == 0 && sector == 1) FolderBootSector(root_, data);
  return true;
}

bool ReadFolderSector(const std::string& root, int cylinder, int head, int sector, SectorData& data) {
  return FolderSectors(root).Read(cylinder, head, sector, data);
}

}  // namespace calvo
