// Dispatch of the drive calls to what the drive's variable names: an image
// (regular file or block device, raw or in a container), a folder, or
// nothing.
#include "drives/drives.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <thread>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include <sys/stat.h>

#include "media/disk_image.h"
#include "media/gzip_image.h"
#include "fat/fat_tree_walk.h"
#include "fat/fat_volume.h"
#include "drives/folder_drive.h"
#include "media/image_sector.h"
#include "media/image_source.h"

namespace calvo {

namespace {

enum class DiskKind { None, Image, Folder, Unusable };

struct Disk {
  DiskKind kind = DiskKind::None;
  std::string path;
};

const char* DriveVariable(char drive) {
  switch (drive) {
    case 'A':
    case 'a':
      return "CALVODIR_DRIVE_A";
    case 'B':
    case 'b':
      return "CALVODIR_DRIVE_B";
    default:
      return nullptr;
  }
}

// 0 for drive A, 1 for B, -1 for any other letter.
int DriveIndex(char drive) {
  if (drive == 'A' || drive == 'a') return 0;
  if (drive == 'B' || drive == 'b') return 1;
  return -1;
}

// The disks put into the drives by InsertedDisk; null: the variable counts.
std::array<std::optional<std::string>, 2> InsertedPaths;

const char* DrivePath(char drive) {
  const int slot = DriveIndex(drive);
  if (slot >= 0 && InsertedPaths[static_cast<std::size_t>(slot)])
    return InsertedPaths[static_cast<std::size_t>(slot)]->c_str();
  const char* variable = DriveVariable(drive);
  return variable != nullptr ? std::getenv(variable) : nullptr;
}

// Looked up afresh on every call: the user may change disks at any time.
Disk LookUpDisk(char drive) {
  const char* value = DrivePath(drive);
  if (value == nullptr || *value == '\0') return {};
  Disk disk{DiskKind::Unusable, value};
  struct stat info {};
  if (::stat(value, &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) disk.kind = DiskKind::None;
  } else if (S_ISDIR(info.st_mode)) {
    disk.kind = DiskKind::Folder;
  } else if (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode)) {
    disk.kind = DiskKind::Image;
  }
  return disk;
}

}  // namespace

InsertedDisk::InsertedDisk(char drive, std::string path) : slot_(DriveIndex(drive)) {
  if (slot_ >= 0) InsertedPaths[static_cast<std::size_t>(slot_)] = std::move(path);
}

InsertedDisk::~InsertedDisk() {
  if (slot_ >= 0) InsertedPaths[static_cast<std::size_t>(slot_)].reset();
}

namespace {

DriveStatus OpenImage(const std::string& path, std::shared_ptr<const ByteSource>& source) {
  int error = 0;
  source = OpenDiskImage(path, error);
  if (source) return DriveStatus::Ok;
  return error == ENOMEDIUM || error == ENOENT ? DriveStatus::NoDisk : DriveStatus::Unreadable;
}

// Opens the image and its FAT volume for one call; the volume reads through
// the open file, so both live only as long as use runs.
template <typename Use>
DriveStatus OnImageVolume(const std::string& path, Use use) {
  std::shared_ptr<const ByteSource> source;
  if (DriveStatus status = OpenImage(path, source); status != DriveStatus::Ok) return status;
  const std::optional<FatVolume> volume = FatVolume::Open(*source);
  if (!volume) return DriveStatus::Unreadable;
  return use(*volume);
}

DriveStatus StatusOf(DiskKind kind) { return kind == DiskKind::None ? DriveStatus::NoDisk : DriveStatus::Unreadable; }

// The disk a DriveWalk holds: what the drive's variable named when the walk
// started, opened once; its listings, files and sectors all come from it.
class WalkedDisk {
 public:
  virtual ~WalkedDisk() = default;
  virtual DriveStatus List(std::string_view dirPath, std::vector<DosDirEntry>& entries) = 0;
  virtual DriveStatus ReadFile(std::string_view dirPath, std::string_view name, std::uint64_t maxBytes,
                               std::vector<std::uint8_t>& data) = 0;
  virtual bool ReadSector(int cylinder, int head, int sector, SectorData& data) = 0;
};

// Nothing usable in the drive: every listing fails the way it failed at the
// start. An image that opened but holds no FAT volume still gives its
// sectors, as it does without a walk.
class FailedWalk final : public WalkedDisk {
 public:
  explicit FailedWalk(DriveStatus status, std::shared_ptr<const ByteSource> image = nullptr) : status_(status) {
    if (image) sectors_.emplace(std::move(image));
  }
  DriveStatus List(std::string_view, std::vector<DosDirEntry>&) override { return status_; }
  DriveStatus ReadFile(std::string_view, std::string_view, std::uint64_t, std::vector<std::uint8_t>&) override {
    return status_;
  }
  bool ReadSector(int cylinder, int head, int sector, SectorData& data) override {
    data.fill(0);
    return sectors_ && sectors_->Read(cylinder, head, sector, data);
  }

 private:
  DriveStatus status_;
  std::optional<ImageSectors> sectors_;
};

// What an image walk holds: the open image with its sectors, and the FAT
// volume, which reads through the image.
struct HeldImage {
  ImageSectors sectors;
  FatVolume volume;
  const FatVolume& Tree() const { return volume; }
};

// What a folder walk holds: the folder, and the device mounted there.
struct HeldFolder {
  std::string root;
  FolderSectors sectors;
  const std::string& Tree() const { return root; }
};

// A walk over the tree of one held disk: the tree (a FatTreeWalk or a
// FolderTreeWalk) is made from what the disk gives it, and reads through
// the disk, which it must not outlive.
template <typename Held, typename Tree>
class TreeOfDisk final : public WalkedDisk {
 public:
  explicit TreeOfDisk(Held held) : held_(std::move(held)), tree_(held_.Tree()) {}
  DriveStatus List(std::string_view dirPath, std::vector<DosDirEntry>& entries) override {
    return tree_.List(dirPath, entries);
  }
  DriveStatus ReadFile(std::string_view dirPath, std::string_view name, std::uint64_t maxBytes,
                       std::vector<std::uint8_t>& data) override {
    return tree_.ReadFile(dirPath, name, maxBytes, data);
  }
  bool ReadSector(int cylinder, int head, int sector, SectorData& data) override {
    return held_.sectors.Read(cylinder, head, sector, data);
  }

 private:
  Held held_;  // made before the tree and destroyed after it
  Tree tree_;
};

// A copy of a disk's sectors in memory, which a hashing walk reads.
class CopiedDisk final : public ByteSource {
 public:
  explicit CopiedDisk(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
      : bytes_(std::move(bytes)), view_(*bytes_) {}
  std::uint64_t Size() const override { return view_.Size(); }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override { return view_.ReadAt(offset, out); }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  MemorySource view_;
};

// The hashes of the file at path, read in pieces.
DataDigests FileDigests(const std::string& path, std::string& kind) {
  int error = 0;
  const std::unique_ptr<FileSource> file = FileSource::Open(path, error);
  if (!file || file->Size() > MaxContainerFileBytes) return {};
  DataHasher hasher;
  std::vector<std::uint8_t> piece(std::size_t{1} << 16);
  for (std::uint64_t at = 0; at < file->Size();) {
    const std::span<std::uint8_t> out =
        std::span(piece).first(static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), file->Size() - at)));
    if (!file->ReadAt(at, out)) return {};
    if (at == 0) kind = IsGzip(out) ? "gzip" : "container";
    hasher.Add(out);
    at += out.size();
  }
  return hasher.Finish();
}

std::shared_future<DiskDigests> InBackground(std::function<DiskDigests()> job) {
  auto result = std::make_shared<std::promise<DiskDigests>>();
  std::shared_future<DiskDigests> future = result->get_future().share();
  HashInBackground([result, job = std::move(job)]() mutable { result->set_value(job()); });
  return future;
}

std::shared_future<DiskDigests> Ready(DiskDigests digests) {
  std::promise<DiskDigests> promise;
  promise.set_value(std::move(digests));
  return promise.get_future().share();
}

// Hashes the disk of an opened image in the background; a raw image is
// read whole, once, and the walk reads that copy (the source returned).
std::shared_ptr<const ByteSource> HashDisk(const std::string& path, std::shared_ptr<const ByteSource> source,
                                           std::shared_future<DiskDigests>& digests) {
  if (source->Size() > MaxDecodedDiskBytes) return source;
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(source->Size()));
  if (!source->ReadAt(0, *bytes)) return source;
  // Decoded from a container or a gzip (in memory already), the file it
  // came from is hashed too.
  const bool decoded = dynamic_cast<const FileSource*>(source.get()) == nullptr;
  std::shared_ptr<const std::vector<std::uint8_t>> disk = bytes;
  // Sectors no revolution of a bitstream or flux image read, and those an
  // imaging tool filled in for ones it could not read.
  const std::uint32_t unread = source->UnreadableSectors();
  digests = InBackground([disk, path, decoded, unread]() mutable {
    DiskDigests taken;
    taken.hashed = true;
    taken.raw = DigestsOf(*disk);
    taken.badSectors = FillerSectors(*disk) + static_cast<std::int32_t>(std::min<std::uint32_t>(unread, 999999));
    disk.reset();  // the copy is the walk's, no longer the job's
    if (decoded) taken.source = FileDigests(path, taken.sourceKind);
    return taken;
  });
  if (decoded) return source;
  return std::make_shared<CopiedDisk>(std::move(bytes));
}

std::array<std::shared_future<DiskDigests>, 2> WalkDigests;

std::unique_ptr<WalkedDisk> OpenWalk(char drive, bool hashing, std::shared_future<DiskDigests>& digests) {
  const Disk disk = LookUpDisk(drive);
  if (disk.kind == DiskKind::Folder) {
    return std::make_unique<TreeOfDisk<HeldFolder, FolderTreeWalk>>(HeldFolder{disk.path, FolderSectors(disk.path)});
  }
  if (disk.kind != DiskKind::Image) return std::make_unique<FailedWalk>(StatusOf(disk.kind));
  std::shared_ptr<const ByteSource> source;
  if (DriveStatus status = OpenImage(disk.path, source); status != DriveStatus::Ok) {
    return std::make_unique<FailedWalk>(status);
  }
  if (hashing) source = HashDisk(disk.path, std::move(source), digests);
  std::optional<FatVolume> volume = FatVolume::Open(*source);
  if (!volume) return std::make_unique<FailedWalk>(DriveStatus::Unreadable, std::move(source));
  return std::make_unique<TreeOfDisk<HeldImage, FatTreeWalk>>(
      HeldImage{ImageSectors(std::move(source)), std::move(*volume)});
}

std::unique_ptr<WalkedDisk> OpenWalks[2];

}  // namespace

DriveStatus ListDriveDirectory(char drive, std::string_view dirPath, std::vector<DosDirEntry>& entries) {
  entries.clear();
  if (const int index = DriveIndex(drive); index >= 0 && OpenWalks[index]) {
    return OpenWalks[index]->List(dirPath, entries);
  }
  const Disk disk = LookUpDisk(drive);
  if (disk.kind == DiskKind::Folder) return ListFolder(disk.path, dirPath, entries);
  if (disk.kind != DiskKind::Image) return StatusOf(disk.kind);
  return OnImageVolume(disk.path, [&](const FatVolume& volume) { return volume.List(dirPath, entries); });
}

DriveStatus ReadDriveFile(char drive, std::string_view dirPath, std::string_view name, std::uint64_t maxBytes,
                          std::vector<std::uint8_t>& data) {
  data.clear();
  if (const int index = DriveIndex(drive); index >= 0 && OpenWalks[index]) {
    return OpenWalks[index]->ReadFile(dirPath, name, maxBytes, data);
  }
  const Disk disk = LookUpDisk(drive);
  if (disk.kind == DiskKind::Folder) return ReadFolderFile(disk.path, dirPath, name, maxBytes, data);
  if (disk.kind != DiskKind::Image) return StatusOf(disk.kind);
  return OnImageVolume(
      disk.path, [&](const FatVolume& volume) { return FatTreeWalk(volume).ReadFile(dirPath, name, maxBytes, data); });
}

DriveWalk::DriveWalk(char drive, bool hashing) {
  const int index = DriveIndex(drive);
  if (index < 0 || OpenWalks[index]) return;
  std::shared_future<DiskDigests>& digests = WalkDigests[static_cast<std::size_t>(index)];
  digests = {};
  OpenWalks[index] = OpenWalk(drive, hashing, digests);
  if (!digests.valid()) digests = Ready({});
  opened_ = index;
}

DriveWalk::~DriveWalk() {
  if (opened_ < 0) return;
  OpenWalks[opened_].reset();
  WalkDigests[static_cast<std::size_t>(opened_)] = {};
}

std::shared_future<DiskDigests> WalkedDiskDigests(char drive) {
  const int index = DriveIndex(drive);
  if (index < 0 || !OpenWalks[index]) return Ready({});
  return WalkDigests[static_cast<std::size_t>(index)];
}

std::int32_t FillerSectors(std::span<const std::uint8_t> disk) {
  // What imaging tools write over a sector they could not read: a text
  // repeated through the sector.
  static constexpr std::string_view Fillers[] = {"BAD SECTOR ", "-=[BAD SECTOR]=-", ">>>BAD SECTOR<<<"};
  std::int32_t count = 0;
  for (std::size_t at = 0; at + 512 <= disk.size(); at += 512) {
    const std::string_view sector(reinterpret_cast<const char*>(disk.data() + at), 512);
    for (std::string_view filler : Fillers) {
      bool filled = true;
      for (std::size_t i = 0; i < sector.size() && filled; ++i) filled = sector[i] == filler[i % filler.size()];
      if (filled) {
        ++count;
        break;
      }
    }
  }
  return count;
}

bool ReadDriveSector(char drive, int cylinder, int head, int sector, SectorData& data) {
  data.fill(0);
  if (const int index = DriveIndex(drive); index >= 0 && OpenWalks[index]) {
    return OpenWalks[index]->ReadSector(cylinder, head, sector, data);
  }
  const Disk disk = LookUpDisk(drive);
  if (disk.kind == DiskKind::Folder) {
    return ReadFolderSector(disk.path, cylinder, head, sector, data);
  }
  if (disk.kind != DiskKind::Image) return false;
  std::shared_ptr<const ByteSource> source;
  if (OpenImage(disk.path, source) != DriveStatus::Ok) return false;
  return ReadImageSector(*source, cylinder, head, sector, data);
}

DriveStatus QueryDriveFreeSpace(char drive, DriveFreeSpace& space) {
  space = DriveFreeSpace{};
  const Disk disk = LookUpDisk(drive);
  if (disk.kind == DiskKind::Folder) return QueryFolderFreeSpace(disk.path, space);
  if (disk.kind != DiskKind::Image) return StatusOf(disk.kind);
  return OnImageVolume(disk.path, [&](const FatVolume& volume) {
    space = volume.FreeSpace();
    return DriveStatus::Ok;
  });
}

}  // namespace calvo
