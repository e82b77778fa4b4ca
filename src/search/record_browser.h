// The record browser: the disks a disk search found, shown one at a time in
// the disk form under the search panel, with Forward and Reverse through
// them, Edit and Delete of the disk on show, and its stored files in the
// list viewer.
#pragma once

#include <string>
#include <vector>

namespace calvo {

// Browses the matches (each a whole 122-character disk record, at most
// TextArrayLimit of them) from the first, until ESC; then blanks rows 8 to
// 25. Edit and Delete change the catalogue and the copy on show.
void RecordBrowser(std::vector<std::string> matches);

}  // namespace calvo
