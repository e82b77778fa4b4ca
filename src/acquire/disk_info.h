// The GET INFO screen: probes the drive and shows the boot-sector
// parameters, the disk type, total and free bytes and the counts of files
// and sub-directories, until a key is pressed.
#pragma once

#include <string>

namespace calvo {

// drive "A" or "B". Leaves the probe's results behind, CurrentDiskType set
// once more from this screen's own reading of the boot sector.
void DiskInfoScreen(const std::string& drive);

}  // namespace calvo
