#include "heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace calvo {

namespace {

std::atomic<std::size_t> Held{0};
std::atomic<std::size_t> Peak{0};

void Count(void* block) {
  std::size_t now = Held += malloc_usable_size(block);
  std::size_t peak = Peak.load();
  while (now > peak && !Peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

std::size_t RestartHeapPeak() {
  Peak = Held.load();
  return Held.load();
}

void ReportPeakHeap(benchmark::State& state, std::size_t heldAtStart) {
  state.counters["peak_heap_KiB"] = static_cast<double>(Peak.load() - heldAtStart) / 1024.0;
}

}  // namespace calvo

// The replaced allocation functions must be global.
// libstdc++'s array, nothrow and sized forms all come through these two;
// the over-aligned forms keep their own allocator and go uncounted.
void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  calvo::Count(block);
  return block;
}

void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  calvo::Held -= malloc_usable_size(block);
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
