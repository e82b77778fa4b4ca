// Container decoding: the part that runs the container library, only ever
// in a child process (sandbox/container_child.h), since the library was not
// written for hostile input and whatever it does to the process it runs in
// stays there; and the call that starts that child.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sandbox/container_child.h"

namespace calvo {

// The container formats tried, in this order. Drivers that read anything as
// a disk (raw and its variants), that reach devices or the network, or that
// present a host directory as a disk are never used.
inline constexpr const char* ContainerDrivers[] = {"edsk", "dsk",  "imd",      "tele", "copyqm",
                                                   "ldbs", "qrst", "apridisk", "sap",  "cfi"};

// Opens 'path' with the first driver that accepts it and writes to 'outFd'
// the 8-byte little-endian length of what follows, then all its sectors
// in cylinder, head, sector order, as a raw image holds them. A sector the
// container does not hold reads as zeros. After the sectors, a 32-bit
// little-endian count of the sectors the library could not read (which
// read as zeros). False, with nothing or only part written, when no
// driver accepts the file, its geometry is implausible or the disk would
// be larger than 'maxBytes'.
bool WriteDecodedDisk(const char* path, int outFd, std::uint64_t maxBytes);
// The count's bytes after the sectors.
constexpr std::size_t UnreadCountBytes = 4;

// The name the container library is opened by.
const char* ContainerLibraryFile();

// Opens the container library, once, and finds what it calls in it (the
// child does, in its sandbox; the program itself never does); why it
// cannot, for the user, or empty when it could.
std::string LoadContainerLibrary();

// Keeps what the last child said of the container library: why it could
// not load it, or empty when it could.
void NoteContainerLibraryProblem(std::string problem);

// Why the container library could not be loaded for the last container
// met, for the user; empty when it was, or when no container has been met
// yet.
std::string ContainerLibraryProblem();

// The raw sectors of the disk held in 'container', or null when no decoder
// accepts it, the container library cannot be loaded (ContainerLibraryProblem
// says why), or the child fails, crashes, takes longer than the limit or
// claims more than the bound. 'unreadSectors', when given, gets the count
// of sectors the library could not read.
std::optional<std::vector<std::uint8_t>> DecodeContainerInChild(std::span<const std::uint8_t> container,
                                                                const DecodeLimits& limits,
                                                                std::uint32_t* unreadSectors = nullptr);

}  // namespace calvo
