// SortTexts over a full TextArray of 10 000 file lines, in the orders a
// sort finds hardest: already ordered, reversed, all equal, and random.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "heap_counter.h"
#include "catalog/records.h"
#include "catalog/sort_texts.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

constexpr int Texts = 10000;

enum Order { Ordered, Reversed, AllEqual, Random };

// 67-character file lines with random 8.3 names, sizes, dates and times.
std::vector<std::string> RandomFileLines() {
  // The fixed seed gives the same lines on each call, so the four orders start from the same
  // texts.
  std::mt19937 random(1234);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  std::vector<std::string> lines;
  for (int i = 0; i < Texts; ++i) {
    std::string name;
    for (int c = pick(1, 8); c > 0; --c) name += static_cast<char>(pick('A', 'Z'));
    name += ".";
    for (int c = 0; c < 3; ++c) name += static_cast<char>(pick('A', 'Z'));
    // Packed as a FAT date: years since 1980 from bit 9, month from bit 5, day below. 10, 1 and 1
    // give 5120 + 32 + 1 = 0x1421, 1 January 1990. Stopping at day 28 keeps the date valid in
    // every month.
    auto date = static_cast<std::uint16_t>(pick(10, 20) << 9 | pick(1, 12) << 5 | pick(1, 28));
    // FAT times count seconds in steps of two, so 29 stands for 58 seconds.
    auto time = static_cast<std::uint16_t>(pick(0, 23) << 11 | pick(0, 59) << 5 | pick(0, 29));
    lines.push_back(FileLine(name, static_cast<std::uint32_t>(pick(0, 1400000)), date, time, 0x20));
  }
  return lines;
}

std::vector<std::string> Input(Order order) {
  std::vector<std::string> lines = RandomFileLines();
  if (order == Ordered) std::sort(lines.begin(), lines.end());
  // Sorting ascending through reverse iterators leaves the vector descending.
  if (order == Reversed) std::sort(lines.rbegin(), lines.rend());
  if (order == AllEqual) std::fill(lines.begin(), lines.end(), lines.front());
  return lines;
}

void BM_SortTexts(benchmark::State& state, Order order) {
  const std::vector<std::string> input = Input(order);
  ResetSharedState();
  // Filled once outside the count: later copies reuse the texts' buffers.
  std::copy(input.begin(), input.end(), TextArray.begin() + 1);
  std::size_t heldAtStart = RestartHeapPeak();
  for (auto _ : state) {
    state.PauseTiming();
    // The previous sort left the array ordered, so the input order is put back with the clock
    // stopped; otherwise later iterations would all time the ordered case.
    std::copy(input.begin(), input.end(), TextArray.begin() + 1);
    state.ResumeTiming();
    SortTexts(1, Texts);
  }
  // The texts sit in slots 1 to 10000, so the range ends before slot 10001. The check follows the
  // timed loop and sees the last sort's result.
  if (!std::is_sorted(TextArray.begin() + 1, TextArray.begin() + 1 + Texts, TextBefore))
    state.SkipWithError("TextArray not sorted");
  state.SetItemsProcessed(state.iterations() * Texts);
  ReportPeakHeap(state, heldAtStart);
}

}  // namespace

BENCHMARK_CAPTURE(BM_SortTexts, ordered, Ordered)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SortTexts, reversed, Reversed)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SortTexts, all_equal, AllEqual)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SortTexts, random, Random)->Unit(benchmark::kMicrosecond);

}  // namespace calvo
