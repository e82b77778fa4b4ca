#include "platform/drives/flux_pll.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace calvo {

namespace {

// A change more than this many cells after the last one is a gap (unformatted
// area, a splice): it reads as this many zeros and the clock starts afresh.
constexpr double MaxCellsPerInterval = 64;
constexpr double PhaseGain = 0.35;     // of the error, left in the phase
constexpr double FrequencyGain = 0.05; // of the error, taken into the period
constexpr double PeriodSwing = 0.10;   // of the nominal period

}  // namespace

std::uint32_t ShortestFluxPeak(std::span<const std::uint32_t> intervals) {
  // A histogram of the first few thousand intervals, in steps of 1/64 of
  // the largest common one; the first well-filled bin starts the peak.
  constexpr std::size_t Sample = 8192;
  const std::span<const std::uint32_t> sample = intervals.first(std::min(intervals.size(), Sample));
  if (sample.size() < 64) return 0;
  std::vector<std::uint32_t> sorted(sample.begin(), sample.end());
  std::sort(sorted.begin(), sorted.end());
  // Noise and weak bits give a few very short intervals: skip the first 2%.
  const std::uint32_t low = sorted[sorted.size() / 50];
  if (low == 0) return 0;
  // The peak: the intervals within a quarter of the low end, averaged.
  std::uint64_t sum = 0;
  std::uint64_t count = 0;
  for (std::uint32_t value : sorted) {
    if (value < low) continue;
    if (value > low + low / 4 + 1) break;
    sum += value;
    ++count;
  }
  if (count == 0) return 0;
  // The middle of the peak: the low edge sits below it by about as much as
  // its high edge sits above.
  return static_cast<std::uint32_t>(sum / count);
}

void FluxToCells(std::span<const std::uint32_t> intervals, double cellPeriod, std::vector<std::uint8_t>& cells,
                 std::size_t maxCells) {
  if (!(cellPeriod > 0)) return;
  const double nominal = cellPeriod;
  double period = nominal;
  double phase = 0;  // time since the last cell boundary a change was placed on
  for (std::uint32_t interval : intervals) {
    phase += interval;
    double exact = phase / period;
    if (exact > MaxCellsPerInterval) {
      const std::size_t zeros = static_cast<std::size_t>(MaxCellsPerInterval);
      if (cells.size() + zeros > maxCells) return;
      cells.insert(cells.end(), zeros, 0);
      phase = 0;
      period = nominal;
      continue;
    }
    long count = std::lround(exact);
    if (count < 1) {
      // A change before the cell it belongs to has begun: it joins the next.
      continue;
    }
    if (cells.size() + static_cast<std::size_t>(count) > maxCells) return;
    cells.insert(cells.end(), static_cast<std::size_t>(count - 1), 0);
    cells.push_back(1);
    const double error = phase - static_cast<double>(count) * period;
    period += FrequencyGain * error / static_cast<double>(count);
    period = std::clamp(period, nominal * (1 - PeriodSwing), nominal * (1 + PeriodSwing));
    phase = error * PhaseGain;
  }
}

}  // namespace calvo
