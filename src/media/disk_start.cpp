/*
 * Fetches the parameter block and the FAT's first bytes, tolerating failure of the second read
 * alone.
 */
#include "media/disk_start.h"

namespace calvo {

std::optional<DiskStart> ReadDiskStart(const ByteSource& source) {
  DiskStart start;
  if (!source.ReadAt(0, start.parameterBlock)) return std::nullopt;
  start.fatStartRead = source.ReadAt(Dos1FatOffset, start.fatStart);
  return start;
}

}  // namespace calvo
