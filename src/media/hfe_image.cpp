// HFE (the HxC floppy emulator's format), v1 ("HXCPICFE") and v3
// ("HXCHFEV3"): a 512-byte header, a table of tracks, and each track's
// cells in 512-byte blocks, 256 bytes of side 0 then 256 of side 1, the
// cells of a byte least significant first.
#include <algorithm>
#include <string_view>

#include "bytes/byte_order.h"
#include "media/track_image_formats.h"

namespace calvo {

namespace {

namespace HfeHeaderOffset {
constexpr std::size_t Signature = 0;  // 8 bytes
constexpr std::size_t TrackCount = 9;
constexpr std::size_t SideCount = 10;
constexpr std::size_t TrackEncoding = 11;
constexpr std::size_t TrackListBlock = 18;
}  // namespace HfeHeaderOffset

namespace HfeTrackEntryOffset {
constexpr std::size_t Block = 0;
constexpr std::size_t Length = 2;
}  // namespace HfeTrackEntryOffset
constexpr std::size_t HfeTrackEntryBytes = 4;
constexpr std::size_t HfeBlockBytes = 512;
constexpr std::size_t HfeSideBytes = 256;

constexpr std::string_view HfeV1Signature = "HXCPICFE";
constexpr std::string_view HfeV3Signature = "HXCHFEV3";

// The track encodings of the header that are FM.
constexpr std::uint8_t IsoIbmFm = 2;
constexpr std::uint8_t EmuFm = 3;

// v3's opcodes 0xF0 to 0xF4, as the bytes stand in the file (bits
// reversed, least significant first): a low nibble of 0xF.
constexpr std::uint8_t OpcodeMask = 0x0F;
constexpr std::uint8_t NopOpcode = 0x0F;
constexpr std::uint8_t SetIndexOpcode = 0x8F;
constexpr std::uint8_t SetBitrateOpcode = 0x4F;
constexpr std::uint8_t SkipBitsOpcode = 0xCF;
constexpr std::uint8_t RandomOpcode = 0x2F;

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view text) {
  return bytes.size() >= text.size() && std::equal(text.begin(), text.end(), bytes.begin(), [](char a, std::uint8_t b) {
           return static_cast<std::uint8_t>(a) == b;
         });
}

std::uint8_t ReversedBits(std::uint8_t byte) {
  std::uint8_t out = 0;
  for (int bit = 0; bit < 8; ++bit) out = static_cast<std::uint8_t>(out << 1 | ((byte >> bit) & 1u));
  return out;
}

void AppendByteCells(std::uint8_t byte, unsigned fromBit, std::vector<std::uint8_t>& cells) {
  const std::size_t at = cells.size();
  cells.resize(at + (8 - fromBit));
  std::uint8_t* out = cells.data() + at;
  for (unsigned bit = fromBit; bit < 8; ++bit) *out++ = (byte >> bit) & 1u;
}

// The cells of one side's bytes; v3's opcodes are taken out.
std::vector<std::uint8_t> SideCells(std::span<const std::uint8_t> side, bool v3) {
  std::vector<std::uint8_t> cells;
  cells.reserve(side.size() * 8);
  for (std::size_t i = 0; i < side.size(); ++i) {
    const std::uint8_t byte = side[i];
    if (!v3 || (byte & OpcodeMask) != OpcodeMask) {
      AppendByteCells(byte, 0, cells);
      continue;
    }
    switch (byte) {
      case NopOpcode:
      case SetIndexOpcode:
        break;
      case SetBitrateOpcode:
        ++i;  // the new rate; the PLL is not needed on cells
        break;
      case SkipBitsOpcode: {
        // The count stands in the file as every byte does, its bits
        // reversed.
        const unsigned skip = ReversedBits(ReadLe8(side, i + 1)) & 7u;
        if (i + 2 < side.size()) AppendByteCells(side[i + 2], skip, cells);
        i += 2;
        break;
      }
      case RandomOpcode:
        AppendByteCells(0, 0, cells);  // weak cells: no flux change
        break;
      default:
        AppendByteCells(byte, 0, cells);
        break;
    }
  }
  return cells;
}

}  // namespace

bool IsHfe(std::span<const std::uint8_t> bytes) {
  return StartsWith(bytes, HfeV1Signature) || StartsWith(bytes, HfeV3Signature);
}

TrackImageDisk DecodeHfe(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes) {
  TrackImageDisk damaged;
  damaged.problem = TrackImageProblem::Damaged;
  if (!IsHfe(bytes) || bytes.size() < HfeBlockBytes) return damaged;
  const bool v3 = StartsWith(bytes, HfeV3Signature);
  const unsigned tracks = ReadLe8(bytes, HfeHeaderOffset::TrackCount);
  const unsigned sides = ReadLe8(bytes, HfeHeaderOffset::SideCount);
  const std::uint8_t encodingByte = ReadLe8(bytes, HfeHeaderOffset::TrackEncoding);
  const TrackEncoding encoding =
      encodingByte == IsoIbmFm || encodingByte == EmuFm ? TrackEncoding::Fm : TrackEncoding::Mfm;
  const std::size_t list = std::size_t{ReadLe16(bytes, HfeHeaderOffset::TrackListBlock)} * HfeBlockBytes;
  if (tracks == 0 || sides == 0 || sides > 2 || !FieldFits(bytes.size(), list, tracks * HfeTrackEntryBytes)) {
    return damaged;
  }
  TrackSectorCollector collector;
  for (unsigned track = 0; track < tracks; ++track) {
    const std::size_t entry = list + track * HfeTrackEntryBytes;
    const std::size_t start = std::size_t{ReadLe16(bytes, entry + HfeTrackEntryOffset::Block)} * HfeBlockBytes;
    const std::size_t length = ReadLe16(bytes, entry + HfeTrackEntryOffset::Length);
    if (!FieldFits(bytes.size(), start, length)) return damaged;
    const std::span<const std::uint8_t> data = bytes.subspan(start, length);
    for (unsigned side = 0; side < sides; ++side) {
      std::vector<std::uint8_t> sideBytes;
      sideBytes.reserve(length / 2);
      for (std::size_t block = 0; block < length; block += HfeBlockBytes) {
        const std::size_t from = block + side * HfeSideBytes;
        if (from >= length) break;
        const std::size_t take = std::min(HfeSideBytes, length - from);
        sideBytes.insert(sideBytes.end(), data.begin() + static_cast<std::ptrdiff_t>(from),
                         data.begin() + static_cast<std::ptrdiff_t>(from + take));
      }
      const std::vector<std::uint8_t> cells = SideCells(sideBytes, v3);
      TrackFindings found;
      ReadCellPass(cells, encoding, collector, found);
      // A track the header calls MFM may be FM (a mixed disk), and the other way.
      if (found.idFields == 0) {
        ReadCellPass(cells, encoding == TrackEncoding::Mfm ? TrackEncoding::Fm : TrackEncoding::Mfm, collector, found);
      }
    }
  }
  return collector.Build(maxBytes);
}

}  // namespace calvo
