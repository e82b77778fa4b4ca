// The two walks over a floppy's directories: the silent, complete walk that
// collects every file line, and the interactive browser of one directory at
// a time.
#pragma once

#include <string>
#include <vector>

#include "screen/list_pager.h"

namespace calvo {

// Walks the disk in the drive ("A" or "B") breadth first from its current
// directory: one file line per file (hidden, system and the volume label
// included) in TextArray from element 1, their number in FileLineCount,
// the number of sub-directories in SubDirCount. False when a sub-directory
// could not be listed; the lines found up to then stay.
bool ListAllFiles(const std::string& drive);
// The same walk, leaving the patterns of the sub-directories it walked, in
// the order it walked them ("A:X\*.*", "A:X\Z\*.*").
bool ListAllFiles(const std::string& drive, std::vector<std::string>& subDirQueue);

// Whether the last of those walks found more lines than TextArray holds
// (the walk's message says "ONLY 10000 LISTED").
bool LastWalkDroppedLines();

// The SCAN button: browses the drive from its root in the box of rows 16
// to 23, then blanks rows 16 to 25.
void ScanDrive(const std::string& drive);

// Lists the directory of path ("A:\*.*") sorted, in a raised box 71 columns
// wide from the list box's left, top to its bottom (its right is not
// used), in its colours; the bar moves with Up, Down, PgUp and
// PgDn; ENTER on a sub-directory, "." or ".." lists that one. Gives the
// empty text after ESC or when nothing was found; after ENTER on a file,
// the directory part of the path followed by the file's line.
std::string BrowseDirectory(const ListBox& box, std::string path);

}  // namespace calvo
