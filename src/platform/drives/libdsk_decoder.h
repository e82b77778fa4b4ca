// The part of container decoding that runs the container library. It is
// only ever called in a child process (see container_child.h): the library
// was not written for hostile input, so whatever it does to the process it
// runs in stays there.
#pragma once

#include <cstdint>
#include <string>

namespace calvo {

// The container formats tried, in this order. Drivers that read anything as
// a disk (raw and its variants), that reach devices or the network, or that
// present a host directory as a disk are never used.
inline constexpr const char* ContainerDrivers[] = {
    "edsk", "dsk", "imd", "tele", "copyqm", "ldbs", "qrst", "apridisk", "sap", "cfi"};

// Opens 'path' with the first driver that accepts it and writes to 'outFd'
// the 8-byte little-endian length of the disk followed by all its sectors
// in cylinder, head, sector order, as a raw image holds them. A sector the
// container does not hold reads as zeros. False, with nothing or only part
// written, when no driver accepts the file, its geometry is implausible or
// the disk would be larger than 'maxBytes'.
bool WriteDecodedDisk(const char* path, int outFd, std::uint64_t maxBytes);

// Opens the container library, once (the parent does, before the child is
// made); false when it cannot be loaded.
bool ContainerLibraryLoaded();

// Why the container library could not be loaded, for the user; empty when
// it was, or when no container has been met yet.
std::string ContainerLibraryProblem();

}  // namespace calvo
