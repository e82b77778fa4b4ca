// The file systems of other computers' floppies, told from the sectors
// where each keeps its signature or its directory, so that a disk that is
// not a DOS disk is named for what it is.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace calvo {

// The bytes from the start of a disk that the checks read at the most (a
// Commodore disk keeps its directory header 91 KB in).
inline constexpr std::uint64_t ForeignProbeBytes = 0x17000;

// "Amiga", "Apple II", "CP/M", "Commodore", "Macintosh" or "Acorn" when
// the first bytes of a disk of 'diskSize' bytes show that system's file
// system; empty otherwise.
std::string ForeignFileSystem(std::span<const std::uint8_t> start, std::uint64_t diskSize);

}  // namespace calvo
