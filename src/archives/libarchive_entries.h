// The entry headers of the archives libarchive reads (CAB, RAR, 7z), taken from an archive in memory: only the reader
// of the one format asked for is enabled, and no entry's data is ever unpacked to be kept (libarchive may unpack some
// to skip over it in a solid archive).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "archives/archive_members.h"

namespace calvo {

// The name libarchive is opened by.
const char* LibarchiveFile();

// Opens libarchive, once, and finds what it calls in it (the child that
// reads an archive does, in its sandbox); why it cannot, for the user, or
// empty when it could.
std::string LoadLibarchiveLibrary();

// Why libarchive could not be loaded, for the user; empty when it was, or
// when no archive has been met yet.
std::string LibarchiveProblem();

// False when libarchive cannot be loaded or fails on a header, an entry is encrypted, a path
// is longer than MaxArchivePathBytes, or there are more than
// MaxArchiveEntries entries.
bool ReadLibarchiveEntries(std::span<const std::uint8_t> bytes, ArchiveFormat format,
                           std::vector<ArchiveEntry>& entries);

}  // namespace calvo
