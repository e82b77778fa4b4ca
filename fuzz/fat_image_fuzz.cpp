// libFuzzer target: image bytes -> listings of the root and one level of
// sub-directories, free space and sector reads. Build it on its own:
//   cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ && cmake --build build-fuzz
//   build-fuzz/fat_image_fuzz -timeout=5 -rss_limit_mb=512
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/drives/fat_volume.h"
#include "platform/drives/image_sector.h"
#include "platform/drives/image_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemorySource source(std::span<const std::uint8_t>(data, size));
  std::array<std::uint8_t, 512> sector{};
  ReadImageSector(source, 0, 0, 1, sector);
  ReadImageSector(source, 1, 1, 2, sector);
  const std::optional<FatVolume> volume = FatVolume::Open(source);
  if (!volume) return 0;
  volume->FreeSpace();
  std::vector<DosDirEntry> root;
  if (volume->List("", root) != DriveStatus::Ok) return 0;
  for (const DosDirEntry& entry : root) {
    std::vector<DosDirEntry> inner;
    volume->List(entry.name, inner);
  }
  return 0;
}
