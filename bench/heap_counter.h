// Peak heap use of a benchmark, from the binary's own operator new and
// delete: the resident-set high-water mark of the process (ru_maxrss) only
// moves when a benchmark needs more than everything before it, so it
// cannot tell one benchmark's memory from another's.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

namespace calvo {

// Makes the bytes held now the start of a new peak, and gives them.
std::size_t RestartHeapPeak();
// Sets the counter "peak_heap_KiB": the most heap the benchmark held at
// once, above the 'heldAtStart' bytes that RestartHeapPeak gave.
void ReportPeakHeap(benchmark::State& state, std::size_t heldAtStart);

}  // namespace calvo
