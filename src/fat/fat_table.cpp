#include "fat/fat_table.h"

#include <algorithm>
#include <span>

#include "bytes/byte_order.h"

namespace calvo {

FatTable::FatTable(FatType type, std::uint32_t clusterCount, std::vector<std::uint8_t> bytes)
    : type_(type), clusterCount_(clusterCount), bytes_(std::move(bytes)) {}

std::optional<FatTable> FatTable::Load(const ByteSource& source, const FatLayout& layout) {
  // fatBytes comes from the cluster count, which the layout bounds to
  // FAT16's maximum, so this buffer is at most about 128 KiB.
  std::vector<std::uint8_t> bytes(layout.fatBytes);
  if (!source.ReadAt(layout.fatOffset, bytes)) return std::nullopt;
  return FatTable(layout.type, layout.clusterCount, std::move(bytes));
}

std::uint32_t FatTable::Entry(std::uint32_t cluster) const {
  std::span<const std::uint8_t> fat(bytes_);
  if (type_ == FatType::Fat16) return ReadLe16(fat, std::size_t{cluster} * 2);
  // FAT12 packs two entries into three bytes; an entry may straddle two
  // sectors, which the single buffer makes harmless.
  const std::size_t offset = std::size_t{cluster} + cluster / 2;
  if (offset + 2 > fat.size()) return 0;
  const std::uint32_t pair = ReadLe16(fat, offset);
  return (cluster & 1) != 0 ? pair >> 4 : pair & 0xFFF;
}

std::uint32_t FatTable::CountFreeClusters() const {
  std::uint32_t free = 0;
  for (std::uint32_t cluster = 2; cluster <= clusterCount_ + 1; ++cluster) {
    if (Entry(cluster) == 0) ++free;
  }
  return free;
}

void ChainMarks::StartChain() {
  if (++generation_ == 0) {
    // After four billion chains the stamps wrap: clear them once.
    std::fill(stamps_.begin(), stamps_.end(), 0);
    generation_ = 1;
  }
}

bool ChainMarks::Visit(std::uint32_t cluster) {
  if (cluster >= stamps_.size() || stamps_[cluster] == generation_) return false;
  stamps_[cluster] = generation_;
  return true;
}

ClusterChain::ClusterChain(const FatTable& fat, std::uint32_t first, ChainMarks& marks)
    : fat_(fat), current_(first), marks_(marks) {
  marks_.StartChain();
  if (fat_.IsDataCluster(first)) marks_.Visit(first);
}

ClusterChain::Step ClusterChain::Advance() {
  const std::uint32_t next = fat_.Entry(current_);
  if (fat_.IsEndOfChain(next)) return Step::End;
  if (!fat_.IsDataCluster(next) || !marks_.Visit(next)) return Step::Damaged;
  current_ = next;
  return Step::Next;
}

}  // namespace calvo
