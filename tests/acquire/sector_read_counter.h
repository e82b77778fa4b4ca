// Counts the sectors asked for while it lives, through the disk services'
// read observer.
#pragma once

#include <cstdint>

#include "acquire/disk_services.h"

class SectorReadCounter : public SectorReadObserver {
 public:
  SectorReadCounter() : previous_(SetSectorReadObserver(this)) {}
  ~SectorReadCounter() override { SetSectorReadObserver(previous_); }
  SectorReadCounter(const SectorReadCounter&) = delete;
  SectorReadCounter& operator=(const SectorReadCounter&) = delete;

  void SectorAsked(const SectorAddress&) override { ++reads_; }
  // Reads counted since the last call.
  std::uint64_t Take() {
    std::uint64_t taken = reads_;
    reads_ = 0;
    return taken;
  }

 private:
  SectorReadObserver* previous_;
  std::uint64_t reads_ = 0;
};
