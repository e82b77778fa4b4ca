#include "media/flux_pll.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace calvo {

namespace {

// A change more than this many cells after the last one is a gap (unformatted
// area, a splice): it reads as this many zeros and the clock starts afresh.
constexpr double MaxCellsPerInterval = 64;
constexpr double PhaseGain = 0.35;      // of the error, left in the phase
constexpr double FrequencyGain = 0.05;  // of the error, taken into the period
constexpr double PeriodSwing = 0.10;    // of the nominal period

}  // namespace

std::uint32_t ShortestFluxPeak(std::span<const std::uint32_t> intervals) {
  // The first few thousand intervals tell.
  constexpr std::size_t Sample = 8192;
  const std::span<const std::uint32_t> sample = intervals.first(std::min(intervals.size(), Sample));
  if (sample.size() < 64) return 0;
  std::vector<std::uint32_t> values(sample.begin(), sample.end());
  // Noise and weak bits give a few very short intervals: skip the first 2%.
  const auto lowAt = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 50);
  std::nth_element(values.begin(), lowAt, values.end());
  const std::uint32_t low = *lowAt;
  if (low == 0) return 0;
  // The peak: the intervals within a quarter of the low end, averaged.
  std::uint64_t sum = 0;
  std::uint64_t count = 0;
  const std::uint32_t high = low + low / 4 + 1;
  for (std::uint32_t value : sample) {
    if (value < low || value > high) continue;
    sum += value;
    ++count;
  }
  if (count == 0) return 0;
  return static_cast<std::uint32_t>(sum / count);
}

void FluxToCells(std::span<const std::uint32_t> intervals, double cellPeriod, std::vector<std::uint8_t>& cells,
                 std::size_t maxCells) {
  if (!(cellPeriod > 0) || cells.size() >= maxCells) return;
  const double nominal = cellPeriod;
  double period = nominal;
  double phase = 0;  // time since the last cell boundary a change was placed on
  // Room for the most the intervals can give, zeros already: only the
  // cells with a change are written, and the rest cut off at the end.
  // The most cells the intervals can give: their whole time at the
  // shortest period, and one more for each change (rounding).
  std::uint64_t total = 0;
  for (std::uint32_t interval : intervals) total += interval;
  const double most =
      static_cast<double>(total) / (nominal * (1 - PeriodSwing)) + 2.0 * static_cast<double>(intervals.size()) + 1;
  const std::size_t start = cells.size();
  const std::size_t room = static_cast<std::size_t>(std::min(most, static_cast<double>(maxCells - start)));
  cells.resize(start + room, 0);
  std::uint8_t* const first = cells.data() + start;
  std::size_t at = 0;
  for (std::uint32_t interval : intervals) {
    phase += interval;
    const double exact = phase / period;
    if (exact > MaxCellsPerInterval) {
      const std::size_t zeros = static_cast<std::size_t>(MaxCellsPerInterval);
      if (at + zeros > room) break;
      at += zeros;
      phase = 0;
      period = nominal;
      continue;
    }
    // Rounded to the nearest cell ('exact' is never negative).
    const long count = static_cast<long>(exact + 0.5);
    // A change before the cell it belongs to has begun joins the next.
    if (count < 1) continue;
    if (at + static_cast<std::size_t>(count) > room) break;
    at += static_cast<std::size_t>(count);
    first[at - 1] = 1;
    const double error = phase - static_cast<double>(count) * period;
    period += FrequencyGain * error / static_cast<double>(count);
    period = std::clamp(period, nominal * (1 - PeriodSwing), nominal * (1 + PeriodSwing));
    phase = error * PhaseGain;
  }
  cells.resize(start + at);
}

}  // namespace calvo
