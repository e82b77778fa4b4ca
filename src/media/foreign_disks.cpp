#include "media/foreign_disks.h"

#include <algorithm>
#include <string_view>

#include "bytes/byte_order.h"

namespace calvo {

namespace {

bool TextAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view text) {
  if (!FieldFits(bytes.size(), offset, text.size())) return false;
  return std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// AmigaDOS: the boot block starts "DOS" and a flags byte of 0 to 7.
bool IsAmiga(std::span<const std::uint8_t> bytes) { return TextAt(bytes, 0, "DOS") && ReadLe8(bytes, 3) <= 7; }

// Apple II: a 140 KB disk of 35 tracks of 16 sectors whose DOS 3.3 VTOC
// (track 17, sector 0) says so, or whose ProDOS volume directory (block 2)
// starts with a volume header.
constexpr std::size_t AppleDiskBytes = 143360;
constexpr std::size_t AppleVtoc = 17 * 16 * 256;
namespace AppleVtocOffset {
constexpr std::size_t CatalogTrack = 1;
constexpr std::size_t Tracks = 0x34;
constexpr std::size_t Sectors = 0x35;
}  // namespace AppleVtocOffset
constexpr std::size_t ProdosVolumeHeader = 0x404;

bool IsAppleII(std::span<const std::uint8_t> bytes, std::uint64_t diskSize) {
  if (diskSize != AppleDiskBytes) return false;
  const bool dos33 = ReadLe8(bytes, AppleVtoc + AppleVtocOffset::CatalogTrack) == 17 &&
                     ReadLe8(bytes, AppleVtoc + AppleVtocOffset::Tracks) == 35 &&
                     ReadLe8(bytes, AppleVtoc + AppleVtocOffset::Sectors) == 16;
  const bool prodos = (ReadLe8(bytes, ProdosVolumeHeader) >> 4) == 0xF;
  return dos33 || prodos;
}

// Commodore 1541: the directory header at track 18, sector 0, pointing at
// track 18 sector 1 and naming the DOS format 'A'.
constexpr std::size_t CommodoreHeader = 0x16500;
bool IsCommodore(std::span<const std::uint8_t> bytes, std::uint64_t diskSize) {
  constexpr std::uint64_t Sizes[] = {174848, 175531, 196608, 197376};
  if (std::find(std::begin(Sizes), std::end(Sizes), diskSize) == std::end(Sizes)) return false;
  return ReadLe8(bytes, CommodoreHeader) == 18 && ReadLe8(bytes, CommodoreHeader + 1) == 1 &&
         ReadLe8(bytes, CommodoreHeader + 2) == 'A';
}

// Macintosh: the volume information at 1024, "BD" (HFS), "H+" (HFS Plus)
// or 0xD2D7 (MFS).
bool IsMacintosh(std::span<const std::uint8_t> bytes) {
  return TextAt(bytes, 1024, "BD") || TextAt(bytes, 1024, "H+") ||
         (ReadLe8(bytes, 1024) == 0xD2 && ReadLe8(bytes, 1025) == 0xD7);
}

// Acorn ADFS: the free space map's "Hugo" (or "Nick") in the root
// directory's first sector.
bool IsAcorn(std::span<const std::uint8_t> bytes) {
  for (std::size_t offset : {std::size_t{0x201}, std::size_t{0x401}, std::size_t{0x801}}) {
    if (TextAt(bytes, offset, "Hugo") || TextAt(bytes, offset, "Nick")) return true;
  }
  return false;
}

// CP/M: a directory whose 32-byte entries are all either unused (0xE5) or
// a user number 0 to 15 followed by an 8.3 name of printable characters,
// at least one of them used, at the start of a track (CP/M keeps a few
// reserved tracks before it).
bool IsCpmDirectory(std::span<const std::uint8_t> bytes, std::size_t offset) {
  constexpr std::size_t Entries = 16;
  if (!FieldFits(bytes.size(), offset, Entries * 32)) return false;
  std::size_t used = 0;
  for (std::size_t e = 0; e < Entries; ++e) {
    const std::size_t entry = offset + e * 32;
    const std::uint8_t user = bytes[entry];
    if (user == 0xE5) continue;
    if (user > 15) return false;
    for (std::size_t k = 1; k <= 11; ++k) {
      const std::uint8_t c = bytes[entry + k] & 0x7F;
      if (c < 0x20 || c == 0x7F) return false;
    }
    ++used;
  }
  return used > 0;
}

bool IsCpm(std::span<const std::uint8_t> bytes) {
  // The track sizes of the common formats (26 x 128, 9 or 10 x 512, 5 x 1024,
  // 16 x 256...), times up to three reserved tracks.
  constexpr std::size_t TrackBytes[] = {26 * 128, 4096, 4608, 5120, 8192, 9216};
  for (std::size_t track : TrackBytes) {
    for (std::size_t reserved = 1; reserved <= 3; ++reserved) {
      if (IsCpmDirectory(bytes, track * reserved)) return true;
    }
  }
  return false;
}

}  // namespace

std::string ForeignFileSystem(std::span<const std::uint8_t> start, std::uint64_t diskSize) {
  if (IsAmiga(start)) return "Amiga";
  if (IsAppleII(start, diskSize)) return "Apple II";
  if (IsCommodore(start, diskSize)) return "Commodore";
  if (IsMacintosh(start)) return "Macintosh";
  if (IsAcorn(start)) return "Acorn";
  if (IsCpm(start)) return "CP/M";
  return {};
}

}  // namespace calvo
