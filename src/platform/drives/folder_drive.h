// A host directory shown as a FAT driver would show it to DOS.
//
// Entries come in the order of their host names (byte order), with
// upper-case 8.3 names or unique aliases (see short_names.h). Only regular
// files and directories are listed. A symbolic link to a regular file is
// listed as that file; a symbolic link to a directory, a dangling link and
// any other kind of entry (FIFO, socket, device) are left out, so a tree
// with a link loop is walked once and nothing can block a reader.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives/drives.h"

DriveStatus ListFolder(const std::string& root, std::string_view dirPath,
                       std::vector<DosDirEntry>& entries);

// statvfs of the folder, scaled into the DOS words.
DriveStatus QueryFolderFreeSpace(const std::string& root, DriveFreeSpace& space);

// Sectors of the device mounted there when the program can read it and it
// holds a FAT volume; otherwise a blank disk: true with 512 zero bytes.
bool ReadFolderSector(const std::string& root, int cylinder, int head, int sector,
                      std::array<std::uint8_t, 512>& data);
