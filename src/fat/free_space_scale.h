// Free space of a host file system in the four words of DOS function 36h.
#pragma once

#include <cstdint>

#include "fat/dos_entry.h"

namespace calvo {

// 512-byte sectors and the smallest power-of-two cluster (1 to 128 sectors)
// that keeps the total cluster count within 32767. Larger file systems are
// capped there, as DOS caps big drives near 2 GB: every word stays
// positive when read as a signed 16-bit number and the product of
// sectors per cluster, bytes per sector and free clusters fits a signed
// 32-bit number. The free space is also capped at 99999999 bytes, the most
// a disk record's eight-digit free-space field and the screens' eight-column
// fields hold: a host disk would otherwise give ten digits, cut to a wrong
// number in the record. Free clusters are rounded down, so the free space is
// never overstated.
DriveFreeSpace ScaleFreeSpace(std::uint64_t freeBytes, std::uint64_t totalBytes);

}  // namespace calvo
