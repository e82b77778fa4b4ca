// Host files for the trees the benchmarks copy onto their disks. The
// temporary directories, drive A: and the FAT images come from the shared
// fixtures (tests/support).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace calvo {

// Writes a file of 'size' bytes, making its parent directories.
void WriteHostFile(const std::string& path, std::size_t size);

// The median wall time in seconds of running a peer program 'runs' times,
// its standard output and error thrown away; negative when it cannot be
// run or fails. Started without a shell, so that only the program is timed.
double MedianSecondsOfCommand(const std::vector<std::string>& argv, int runs);

}  // namespace calvo
