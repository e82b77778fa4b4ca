// One input of the image fuzzer: the whole path from the bytes of a floppy
// image to the file lines of every directory on it. The fuzz target and the
// corpus replay test both run it, so a corpus file that once broke the
// reader keeps being read in every ordinary test run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace calvo {

// Opens a FAT volume over the bytes, and over what they decode to when they
// are a floppy container or a gzip (as the drive layer decodes a file): reads the boot sector and a few other
// sectors, the free space, and walks the root and its sub-directories
// breadth-first (bounded), turning every entry into its file line. Any
// broken invariant stops the process with __builtin_trap(); an input the
// reader refuses is not a failure.
void WalkImageToFileLines(const std::uint8_t* data, std::size_t size);

}  // namespace calvo
