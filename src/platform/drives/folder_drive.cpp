#include "platform/drives/folder_drive.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include <dirent.h>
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

constexpr std::uint8_t kReadOnly = 0x01;
constexpr std::uint8_t kHidden = 0x02;
constexpr std::uint8_t kDirectory = 0x10;
constexpr std::uint8_t kArchive = 0x20;

struct HostEntry {
  std::string hostName;
  std::string shortName;
  struct stat info {};
};

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The metadata an entry is listed with, or null when it is not listed.
std::optional<struct stat> ListedStat(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  if (S_ISLNK(info.st_mode)) {
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  }
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return std::nullopt;
  return info;
}

DriveStatus ReadHostDirectory(const std::string& hostPath, std::vector<HostEntry>& out) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(hostPath.c_str()));
  if (!dir) {
    return errno == ENOENT || errno == ENOTDIR ? DriveStatus::NotFound
                                               : DriveStatus::Unreadable;
  }
  std::vector<std::string> names;
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string_view name = item->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  out.clear();
  for (std::string& name : names) {
    if (auto info = ListedStat(hostPath + "/" + name)) {
      out.push_back({std::move(name), "", *info});
    }
  }
  std::vector<std::string> hostNames;
  for (const HostEntry& entry : out) hostNames.push_back(entry.hostName);
  const std::vector<std::string> shortNames = MakeShortNames(hostNames);
  for (std::size_t i = 0; i < out.size(); ++i) out[i].shortName = shortNames[i];
  return DriveStatus::Ok;
}

DosDirEntry ToDosEntry(const std::string& name, const std::string& hostName,
                       const struct stat& info) {
  DosDirEntry entry;
  entry.name = name;
  const bool isDirectory = S_ISDIR(info.st_mode);
  entry.attributes = isDirectory ? kDirectory : kArchive;
  if ((info.st_mode & S_IWUSR) == 0) entry.attributes |= kReadOnly;
  if (!hostName.empty() && hostName.front() == '.') entry.attributes |= kHidden;
  if (!isDirectory) {
    entry.size = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), 0xFFFFFFFFu));
  }
  const FatStamp stamp = FatStampFromTime(info.st_mtime);
  entry.date = stamp.date;
  entry.time = stamp.time;
  return entry;
}

// "." and ".." carry the times of the directory and of its parent.
DriveStatus AppendDotEntries(const std::string& hostPath, const std::string& parentPath,
                             std::vector<DosDirEntry>& entries) {
  struct stat self {}, parent {};
  if (::stat(hostPath.c_str(), &self) != 0 || ::stat(parentPath.c_str(), &parent) != 0) {
    return DriveStatus::Unreadable;
  }
  entries.push_back(ToDosEntry(".", "", self));
  entries.push_back(ToDosEntry("..", "", parent));
  return DriveStatus::Ok;
}

}  // namespace

DriveStatus ListFolder(const std::string& root, std::string_view dirPath,
                       std::vector<DosDirEntry>& entries) {
  entries.clear();
  std::string hostPath = root;
  std::string parentPath = root;
  std::vector<HostEntry> listing;
  for (std::string_view component : SplitDosPath(dirPath)) {
    if (DriveStatus status = ReadHostDirectory(hostPath, listing); status != DriveStatus::Ok) {
      return status;
    }
    auto match = std::find_if(listing.begin(), listing.end(), [&](const HostEntry& entry) {
      return S_ISDIR(entry.info.st_mode) && DosNamesEqual(entry.shortName, component);
    });
    if (match == listing.end()) return DriveStatus::NotFound;
    parentPath = hostPath;
    hostPath += "/" + match->hostName;
  }
  if (DriveStatus status = ReadHostDirectory(hostPath, listing); status != DriveStatus::Ok) {
    return status;
  }
  if (hostPath != root) {
    if (DriveStatus status = AppendDotEntries(hostPath, parentPath, entries);
        status != DriveStatus::Ok) {
      return status;
    }
  }
  for (const HostEntry& entry : listing) {
    entries.push_back(ToDosEntry(entry.shortName, entry.hostName, entry.info));
  }
  return DriveStatus::Ok;
}

DriveStatus QueryFolderFreeSpace(const std::string& root, DriveFreeSpace& space) {
  struct statvfs info {};
  if (::statvfs(root.c_str(), &info) != 0) return DriveStatus::Unreadable;
  const std::uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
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
