// One 512-byte sector, as every drive reads its boot sector and the BIOS
// stand-in gives a sector.
#pragma once

#include <array>
#include <cstdint>

namespace calvo {

using SectorData = std::array<std::uint8_t, 512>;

}  // namespace calvo
