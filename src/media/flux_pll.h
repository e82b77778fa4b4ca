// Flux to cells: the intervals between flux changes, as a flux image holds
// them, turned into the cells of a track by a software PLL, as a floppy
// controller's data separator does.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace calvo {

// The shortest common interval between flux changes, in the intervals'
// own units: 2 cells for MFM, 1 cell for FM (where it is the clock to data
// distance). 0 when there are too few intervals to tell.
std::uint32_t ShortestFluxPeak(std::span<const std::uint32_t> intervals);

// Appends to 'cells' (one byte per cell, 0 or 1) what the intervals read as
// with a nominal cell of 'cellPeriod' units. The period follows the
// intervals a little at each change (phase and frequency gains of a few
// percent) and stays within 10% of the nominal one; a gap longer than a
// track's worth of zeros reads as zeros up to a bound, never more cells
// than 'maxCells' in all.
void FluxToCells(std::span<const std::uint32_t> intervals, double cellPeriod, std::vector<std::uint8_t>& cells,
                 std::size_t maxCells);

}  // namespace calvo
