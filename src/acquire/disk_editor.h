// The disk record editor behind ADD TO FILE: proposes the next disk
// number, probes drive A: or B:, takes the disk's name, description, type,
// free space and set position, and saves the disk with or without the
// files found on it.
#pragma once

namespace calvo {

void DiskEditor();

}  // namespace calvo
