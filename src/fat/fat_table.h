// The first FAT of a volume, loaded whole into one bounds-checked buffer,
// and the rules for following a cluster chain through it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "media/fat_layout.h"
#include "media/image_source.h"

namespace calvo {

class FatTable {
 public:
  FatTable(FatType type, std::uint32_t clusterCount, std::vector<std::uint8_t> bytes);

  // Null when the FAT cannot be read from the source.
  static std::optional<FatTable> Load(const ByteSource& source, const FatLayout& layout);

  // The raw entry of 'cluster' (12 or 16 bits); 0 outside the table.
  std::uint32_t Entry(std::uint32_t cluster) const;

  // A cluster number that names a data cluster: 2 to count + 1.
  bool IsDataCluster(std::uint32_t value) const { return value >= 2 && value <= clusterCount_ + 1; }
  bool IsEndOfChain(std::uint32_t value) const { return value >= (type_ == FatType::Fat12 ? 0xFF8u : 0xFFF8u); }

  // Entries equal to 0 among the data clusters.
  std::uint32_t CountFreeClusters() const;
  std::uint32_t ClusterCount() const { return clusterCount_; }

 private:
  FatType type_;
  std::uint32_t clusterCount_;
  std::vector<std::uint8_t> bytes_;
};

// The clusters the chain being followed has visited. A volume keeps one and
// every chain it follows reuses it: starting a chain only moves to a new
// generation, so following a chain allocates nothing.
class ChainMarks {
 public:
  explicit ChainMarks(std::uint32_t clusterCount) : stamps_(std::size_t{clusterCount} + 2, 0) {}

  void StartChain();
  // False when the cluster was visited already in this chain (or lies
  // outside the table); otherwise marks it.
  bool Visit(std::uint32_t cluster);

 private:
  std::vector<std::uint32_t> stamps_;
  std::uint32_t generation_ = 0;
};

// Follows a chain one cluster at a time. A chain ends cleanly at an
// end-of-chain mark; it is damaged when an entry is not a data cluster or
// names a cluster the chain has already visited (a cycle), so a walk takes
// at most cluster-count steps.
class ClusterChain {
 public:
  enum class Step { Next, End, Damaged };

  // Starts a new chain in marks, which must be sized for this FAT.
  ClusterChain(const FatTable& fat, std::uint32_t first, ChainMarks& marks);

  std::uint32_t Current() const { return current_; }
  Step Advance();

 private:
  const FatTable& fat_;
  std::uint32_t current_;
  ChainMarks& marks_;
};

}  // namespace calvo
