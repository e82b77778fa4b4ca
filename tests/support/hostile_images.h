// Images made to hurt a reader, built at run time from an ordinary mtools
// image and patched: for the damaged-image tests and the benchmarks.
#pragma once

#include <cstdint>
#include <vector>

namespace calvo {

// The most sub-directory entries one directory may hold.
inline constexpr unsigned ManyLinkedDirectories = 65536;

// An 8 MB FAT16 image whose root holds one directory, D, of 65 536
// sub-directory entries (S00000 to S65535) that all start at the same
// small directory: it holds only "." and "..", and no root entry names it
// any longer. A walk meets 65 536 paths to that one directory.
std::vector<std::uint8_t> ManyLinkedDirectoriesImage();

}  // namespace calvo
