// Counts the sectors asked for while it lives, through the disk services'
// read observer.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "acquire_seams.h"

namespace calvo {

class SectorReadCounter {
 public:
  SectorReadCounter() : previous_(SetSectorReadObserver([this](const SectorAddress&) { ++reads_; })) {}
  ~SectorReadCounter() { SetSectorReadObserver(std::move(previous_)); }
  SectorReadCounter(const SectorReadCounter&) = delete;
  SectorReadCounter& operator=(const SectorReadCounter&) = delete;

  // Reads counted since the last call.
  std::uint64_t Take() {
    std::uint64_t taken = reads_;
    reads_ = 0;
    return taken;
  }

 private:
  std::function<void(const SectorAddress&)> previous_;
  std::uint64_t reads_ = 0;
};

}  // namespace calvo
