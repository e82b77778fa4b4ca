// ENTER INFORMATION of the disk form: name (with the Up-arrow route back
// to the disk number), description, disk type, free space and the disk's
// place in its set, one field after the other.
#pragma once

namespace calvo {

void EnterDiskInformation();

}  // namespace calvo
