// Host files for the trees the benchmarks copy onto their disks. The
// temporary directories, drive A: and the FAT images come from the shared
// fixtures (tests/support).
#pragma once

#include <cstddef>
#include <string>

// Writes a file of 'size' bytes, making its parent directories.
void WriteHostFile(const std::string& path, std::size_t size);
