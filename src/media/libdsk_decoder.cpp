#include "media/libdsk_decoder.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

// The library's header uses size_t without including its definition.
#include <libdsk.h>

#include "bytes/byte_order.h"
#include "sandbox/child_sandbox.h"
#include "sandbox/container_child.h"
#include "media/fat_layout.h"
#include "media/sector_data.h"
#include "loader/optional_library.h"
#include "text/fd_write.h"

namespace calvo {

namespace {

// libdsk, opened the first time a container is met.
#define CALVODIR_LIBDSK_FUNCTIONS(X) \
  X(dsk_reportfunc_set) X(dsk_open) X(dsk_getgeom) X(dg_stdformat) X(dsk_lread) X(dsk_pread) X(dsk_close)
struct Libdsk {
  CALVODIR_LIBDSK_FUNCTIONS(CALVODIR_LIBRARY_MEMBER)
};

OptionalLibrary& LibdskLibrary() {
  static OptionalLibrary library("libdsk.so.4", "CALVODIR_SONAME_LIBDSK", "libdsk4");
  return library;
}

// Null when libdsk cannot be loaded.
const Libdsk* LoadLibdsk() {
  static Libdsk functions;
  static const bool loaded = [] {
    OptionalLibrary& library = LibdskLibrary();
    return true CALVODIR_LIBDSK_FUNCTIONS(CALVODIR_LIBRARY_FIND);
  }();
  return loaded ? &functions : nullptr;
}

// A floppy has at most 86 cylinders and 2 heads; the bounds leave room for
// odd copiers and stop a header from claiming a huge disk.
constexpr unsigned MaxCylinders = 255;
constexpr unsigned MaxHeads = 2;
constexpr unsigned MaxSectorsPerTrack = 255;

void Quiet(const char*) {}
void QuietEnd() {}

bool PlausibleGeometry(const DSK_GEOMETRY& geometry, std::uint64_t maxBytes) {
  if (geometry.dg_cylinders == 0 || geometry.dg_cylinders > MaxCylinders) return false;
  if (geometry.dg_heads == 0 || geometry.dg_heads > MaxHeads) return false;
  if (geometry.dg_sectors == 0 || geometry.dg_sectors > MaxSectorsPerTrack) return false;
  if (!IsPlausibleSectorSize(static_cast<std::uint32_t>(geometry.dg_secsize))) return false;
  const std::uint64_t bytes =
      std::uint64_t{geometry.dg_cylinders} * geometry.dg_heads * geometry.dg_sectors * geometry.dg_secsize;
  return bytes <= maxBytes;
}

// The geometry of a DOS 1.x disk, which has no parameter block for the
// library to read (it would guess one from the container's tracks, and a
// wrong first sector then shows the FAT as the boot sector): the format of
// that time whose media byte starts the first FAT, as for a raw image. A
// disk whose boot sector holds a parameter block is not one of these.
bool Dos1Geometry(const Libdsk& dsk, DSK_PDRIVER drive, DSK_GEOMETRY& geometry) {
  for (dsk_format_t format : {FMT_160K, FMT_180K, FMT_320K, FMT_360K}) {
    DSK_GEOMETRY candidate{};
    if (dsk.dg_stdformat(&candidate, format, nullptr, nullptr) != DSK_ERR_OK) continue;
    SectorData boot{}, fat{};
    if (candidate.dg_secsize != boot.size()) continue;
    if (dsk.dsk_lread(drive, &candidate, boot.data(), 0) != DSK_ERR_OK) continue;
    if (ParseGeometry(boot)) return false;
    if (dsk.dsk_lread(drive, &candidate, fat.data(), 1) != DSK_ERR_OK) continue;
    const std::optional<MediaFormat> media = MediaFormatOf(fat);
    if (media && media->totalSectors == candidate.dg_cylinders * candidate.dg_heads * candidate.dg_sectors) {
      geometry = candidate;
      return true;
    }
  }
  return false;
}

bool OpenWithSomeDriver(const Libdsk& dsk, const char* path, DSK_PDRIVER& drive) {
  for (const char* driver : ContainerDrivers) {
    drive = nullptr;
    if (dsk.dsk_open(&drive, path, driver, nullptr) == DSK_ERR_OK && drive != nullptr) return true;
  }
  return false;
}

}  // namespace

const char* ContainerLibraryFile() { return LibdskLibrary().FileName(); }

std::string LoadContainerLibrary() {
  if (LoadLibdsk() != nullptr) return {};
  const std::string& problem = LibdskLibrary().Problem();
  return problem.empty() ? std::string(ContainerLibraryFile()) + ": cannot be loaded" : problem;
}

namespace {
std::string childProblem;
}  // namespace

void NoteContainerLibraryProblem(std::string problem) { childProblem = std::move(problem); }

std::string ContainerLibraryProblem() { return childProblem.empty() ? LibdskLibrary().Problem() : childProblem; }

bool WriteDecodedDisk(const char* path, int outFd, std::uint64_t maxBytes) {
  const Libdsk* loaded = LoadLibdsk();
  if (loaded == nullptr) return false;
  const Libdsk& dsk = *loaded;
  dsk.dsk_reportfunc_set(Quiet, QuietEnd);
  DSK_PDRIVER drive = nullptr;
  if (!OpenWithSomeDriver(dsk, path, drive)) return false;
  DSK_GEOMETRY geometry{};
  if (!Dos1Geometry(dsk, drive, geometry) && dsk.dsk_getgeom(drive, &geometry) != DSK_ERR_OK) {
    return false;
  }
  if (!PlausibleGeometry(geometry, maxBytes)) return false;
  const std::uint64_t total =
      std::uint64_t{geometry.dg_cylinders} * geometry.dg_heads * geometry.dg_sectors * geometry.dg_secsize;
  if (!WriteAnswerLength(outFd, total + UnreadCountBytes)) return false;
  std::vector<std::uint8_t> sector(geometry.dg_secsize);
  std::uint32_t unread = 0;
  for (dsk_pcyl_t cylinder = 0; cylinder < geometry.dg_cylinders; ++cylinder) {
    for (dsk_phead_t head = 0; head < geometry.dg_heads; ++head) {
      for (dsk_psect_t s = 0; s < geometry.dg_sectors; ++s) {
        if (dsk.dsk_pread(drive, &geometry, sector.data(), cylinder, head, s + geometry.dg_secbase) != DSK_ERR_OK) {
          std::fill(sector.begin(), sector.end(), std::uint8_t{0});
          ++unread;
        }
        if (!WriteAllToFd(outFd, sector)) return false;
      }
    }
  }
  // The disk is never written, so closing has nothing to commit.
  dsk.dsk_close(&drive);
  std::uint8_t count[UnreadCountBytes] = {};
  WriteLe32(count, 0, unread);
  return WriteAllToFd(outFd, count);
}

std::optional<std::vector<std::uint8_t>> DecodeContainerInChild(std::span<const std::uint8_t> container,
                                                                const DecodeLimits& limits,
                                                                std::uint32_t* unreadSectors) {
  // The child reads a copy in a folder of its own: the user's file is
  // never handed to the library, which opens images for writing when it
  // can, and the library's temporary files (it unpacks compressed
  // containers through one) stay in that folder too.
  // The folder is kept to the child by Landlock alone: without it, no
  // decoder runs, and the user is told why.
  if (!LandlockAvailable()) {
    NoteContainerLibraryProblem("containers are read only in a Landlock sandbox, which this kernel does not enforce");
    return std::nullopt;
  }
  const ChildFolder folder(container);
  if (!folder.Ready()) return std::nullopt;
  const std::string path = folder.DiskPath();
  std::string problem;
  DecodeLimits answerLimits = limits;
  answerLimits.maxDecodedBytes += UnreadCountBytes;
  std::optional<std::vector<std::uint8_t>> disk =
      RunInChild([&](int outFd) { return WriteDecodedDisk(path.c_str(), outFd, limits.maxDecodedBytes); }, answerLimits,
                 ChildNeeds{&folder, ContainerLibraryFile(), LoadContainerLibrary}, &problem);
  NoteContainerLibraryProblem(problem);
  if (!disk || disk->size() < UnreadCountBytes) return std::nullopt;
  const std::uint32_t unread = ReadLe32(*disk, disk->size() - UnreadCountBytes);
  disk->resize(disk->size() - UnreadCountBytes);
  if (unreadSectors != nullptr) *unreadSectors = unread;
  return disk;
}

}  // namespace calvo
