#include "fuzz_one_image.h"

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalog/records.h"
#include "fuzz_checks.h"
#include "media/disk_image.h"
#include "fat/fat_dir_entry.h"
#include "fat/fat_volume.h"
#include "media/image_sector.h"
#include "media/image_source.h"

namespace calvo {

namespace {

// Bounds of the walk, so that one input takes bounded time whatever its
// directories claim. No real floppy comes near them.
constexpr std::size_t MaxWalkedDirectories = 4096;
constexpr std::size_t MaxFileLines = 65536;
// The reader lists a directory by walking its path from the root, so one
// listing decodes the entries of every directory above it again. This caps
// all the entries decoded, so that a root of thousands of sub-directories
// stays cheap.
constexpr std::size_t MaxEntriesDecoded = std::size_t{1} << 19;
// A DOS path holds at most 64 characters, so no real disk nests deeper;
// the reader walks every path from the root, so depth is cost.
constexpr std::size_t MaxDepth = 32;
// "BASE.EXT": eight, a dot and three.
constexpr std::size_t MaxDosNameLength = 12;

bool AllZero(const SectorData& data) {
  return std::all_of(data.begin(), data.end(), [](std::uint8_t b) { return b == 0; });
}

// The boot sector is the first 512 bytes, raw; any other address either
// reads or fails with a zero-filled sector, and the sectors of one held
// image, whose geometry is read once, are those of fresh reads.
void CheckSectors(std::span<const std::uint8_t> bytes) {
  const MemorySource source(bytes);
  ImageSectors held(std::make_shared<MemorySource>(bytes));
  SectorData sector{};
  const bool bootRead = ReadImageSector(source, 0, 0, 1, sector);
  Require(bootRead == (bytes.size() >= sector.size()));
  if (bootRead) {
    Require(std::equal(sector.begin(), sector.end(), bytes.begin()));
  } else {
    Require(AllZero(sector));
  }
  static constexpr struct {
    int cylinder, head, sector;
  } Addresses[] = {{0, 0, 2}, {0, 1, 1},  {1, 0, 1},  {79, 1, 18}, {0, 0, 1},
                   {0, 0, 0}, {-1, 0, 1}, {0, -1, 1}, {0, 0, 64}};
  for (const auto& at : Addresses) {
    const bool read = ReadImageSector(source, at.cylinder, at.head, at.sector, sector);
    if (!read) Require(AllZero(sector));
    SectorData again{};
    again.fill(0xAA);
    Require(held.Read(at.cylinder, at.head, at.sector, again) == read && again == sector);
  }
}

void CheckFreeSpace(const FatVolume& volume) {
  const DriveFreeSpace space = volume.FreeSpace();
  Require(space.freeClusters <= space.totalClusters);
  Require(space.sectorsPerCluster != 0 && space.bytesPerSector != 0);
  Require(space.sectorsPerCluster == volume.Layout().sectorsPerCluster);
  Require(space.totalClusters == std::min<std::uint32_t>(volume.Layout().clusterCount, 0xFFFF));
}

void CheckFileLine(const DosDirEntry& entry) {
  Require(entry.name.size() <= MaxDosNameLength);
  const std::string line = FileLine(entry.name, entry.size, entry.date, entry.time, entry.attributes);
  Require(line.size() == FileLineLength);
  Require(line[59] == '[' && line[66] == ']');
}

// "." and ".." are never followed: they may point anywhere.
bool IsWalkableDirectory(const DosDirEntry& entry) {
  return (entry.attributes & AttrDirectory) != 0 && (entry.attributes & AttrVolumeLabel) == 0 && entry.name != "." &&
         entry.name != "..";
}

struct PendingDirectory {
  std::string path;
  std::size_t depth = 0;
  std::size_t entriesAbove = 0;  // slots of the directories on its path
};

void WalkDirectories(const FatVolume& volume) {
  std::deque<PendingDirectory> queue{PendingDirectory{}};
  std::size_t listed = 0;
  std::size_t lines = 0;
  std::size_t decoded = 0;
  std::vector<DosDirEntry> entries;
  while (!queue.empty() && listed < MaxWalkedDirectories && lines < MaxFileLines && decoded < MaxEntriesDecoded) {
    const PendingDirectory dir = std::move(queue.front());
    queue.pop_front();
    ++listed;
    const DriveStatus status = volume.List(dir.path, entries);
    decoded += dir.entriesAbove;
    Require(status != DriveStatus::NoDisk);
    // The root always exists; a failed listing hands back nothing.
    Require(!(dir.path.empty() && status == DriveStatus::NotFound));
    if (status != DriveStatus::Ok) {
      Require(entries.empty());
      continue;
    }
    Require(entries.size() <= MaxDirectorySlots);
    // Deleted slots cost a read too; for the root their number is known.
    const std::size_t cost =
        dir.path.empty() ? std::max<std::size_t>(entries.size(), volume.Layout().rootEntries) : entries.size();
    decoded += cost;
    for (const DosDirEntry& entry : entries) {
      if (lines == MaxFileLines) break;
      ++lines;
      CheckFileLine(entry);
      if (IsWalkableDirectory(entry) && dir.depth < MaxDepth && listed + queue.size() < MaxWalkedDirectories) {
        queue.push_back(
            {dir.path.empty() ? entry.name : dir.path + "\\" + entry.name, dir.depth + 1, dir.entriesAbove + cost});
      }
    }
  }
}

void WalkRawImage(std::span<const std::uint8_t> bytes) {
  CheckSectors(bytes);
  const MemorySource source(bytes);
  const std::optional<FatVolume> volume = FatVolume::Open(source);
  if (!volume) return;
  CheckFreeSpace(*volume);
  WalkDirectories(*volume);
}

}  // namespace

void WalkImageToFileLines(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  WalkRawImage(bytes);
  // The same bytes as a file of a drive would be taken: a container or a
  // gzip is decoded (in a child process) and what it holds is walked too.
  const std::shared_ptr<const std::vector<std::uint8_t>> decoded = DecodeDiskBytes(bytes);
  if (!decoded) return;
  Require(decoded->size() <= MaxDecodedDiskBytes);
  WalkRawImage(*decoded);
}

}  // namespace calvo
