// The record browser: the disks a disk search found, shown one at a time in
// the disk form under the search panel, with Forward and Reverse through
// them, Edit and Delete of the disk on show, and its stored files in the
// list viewer.
#pragma once

#include <cstdint>

// Browses the matches in TextArray elements 1 to matchCount (each a whole
// 122-character disk record) from the first, until ESC; then blanks rows 8
// to 25. Edit and Delete change the catalogue and the copy on show.
void RecordBrowser(std::int32_t matchCount);
