/*
 * Builds a valid FAT16 image with one long file, then patches the raw bytes so that the file turns
 * into a directory. The boot sector gives the offsets, the root entries give the start clusters,
 * and the file's own FAT chain is followed to fill the slots. The FAT itself is left as it was, so
 * the chain still matches the space in use.
 */
#include "hostile_images.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "fat_image_builder.h"

namespace calvo {

namespace {

// The shift binds tighter than the |, so bytes 34 12 give 0x1234; at() throws when the offset lies
// past the image.
unsigned Le16(const std::vector<std::uint8_t>& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }

// Where the parts of a FAT16 image lie, from its boot sector.
struct Fat16Layout {
  std::size_t fatOffset, rootOffset, dataOffset, clusterBytes, rootEntries;

  // Each offset builds on the one before: reserved sectors, then the FAT copies, then 32 bytes for
  // each root entry.
  explicit Fat16Layout(const std::vector<std::uint8_t>& b) {
    const std::size_t sector = Le16(b, 11);
    clusterBytes = sector * b.at(13);
    fatOffset = Le16(b, 14) * sector;
    rootOffset = fatOffset + b.at(16) * Le16(b, 22) * sector;
    rootEntries = Le16(b, 17);
    dataOffset = rootOffset + rootEntries * 32;
  }
  // Data clusters are numbered from 2, so cluster 2 lies right at dataOffset.
  std::size_t ClusterOffset(unsigned cluster) const { return dataOffset + (cluster - 2) * clusterBytes; }
};

// name11 is the name as stored on disk: 8 + 3 characters, padded with blanks and without a dot.
std::size_t RootSlotNamed(const std::vector<std::uint8_t>& b, const Fat16Layout& layout, const std::string& name11) {
  for (std::size_t i = 0; i < layout.rootEntries; ++i) {
    const std::size_t at = layout.rootOffset + i * 32;
    if (std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 11) == name11) return at;
  }
  throw std::runtime_error("no root entry " + name11);
}

}  // namespace

std::vector<std::uint8_t> ManyLinkedDirectoriesImage() {
  FatImage image("-F 16 -s 1", 8192);
  image.MakeDirectory("S");
  // A file as long as the slots, whose clusters become D's.
  image.AddFile("D.BIN", std::string(std::size_t{ManyLinkedDirectories} * 32, 'x'));
  std::vector<std::uint8_t> b = image.Bytes();
  const Fat16Layout layout(b);

  const std::size_t s = RootSlotNamed(b, layout, "S          ");
  const unsigned small = Le16(b, s + 26);
  // 0xE5 marks the root entry as deleted, but its cluster stays allocated and small still points
  // to it.
  Poke8(b, s, 0xE5);  // S is reached only through D now

  const std::size_t d = RootSlotNamed(b, layout, "D       BIN");
  // Blanks go over the BIN extension too; attribute 0x10 then makes the entry a directory, whose
  // size field is 0.
  for (std::size_t i = 0; i < 11; ++i) Poke8(b, d + i, i == 0 ? 'D' : ' ');
  Poke8(b, d + 11, 0x10);
  Poke32(b, d + 28, 0);

  // D's slots, cluster by cluster along its chain.
  unsigned cluster = Le16(b, d + 26);
  std::size_t inCluster = 0;
  for (unsigned n = 0; n < ManyLinkedDirectories; ++n) {
    // Checked before a slot is written, so the chain is not read past its last cluster once the
    // final slot is filled. With 512-byte clusters this happens after every 16 slots.
    if (inCluster == layout.clusterBytes) {
      cluster = Le16(b, layout.fatOffset + cluster * 2);
      if (cluster < 2 || cluster >= 0xFFF8) throw std::runtime_error("D's chain ends early");
      inCluster = 0;
    }
    const std::size_t at = layout.ClusterOffset(cluster) + inCluster;
    char name[12];
    // S, five digits and five blanks make the 11 bytes of a name, and the terminator fills name.
    std::snprintf(name, sizeof name, "S%05u     ", n);
    for (std::size_t i = 0; i < 11; ++i) Poke8(b, at + i, static_cast<unsigned char>(name[i]));
    for (std::size_t i = 11; i < 32; ++i) Poke8(b, at + i, 0);
    Poke8(b, at + 11, 0x10);
    Poke16(b, at + 24, (21 << 9) | (2 << 5) | 3);  // 2001-02-03
    Poke16(b, at + 26, small);
    inCluster += 32;
  }
  return b;
}

}  // namespace calvo
