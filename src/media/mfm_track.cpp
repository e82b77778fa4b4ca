#include "media/mfm_track.h"

#include <array>
#include <optional>

#include "bytes/byte_order.h"

namespace calvo {

namespace {

constexpr std::array<std::uint16_t, 256> CrcTable = [] {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    std::uint16_t crc = static_cast<std::uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    table[i] = crc;
  }
  return table;
}();

// The 16 cells of an MFM 0xA1 written with its clock missing.
constexpr std::uint16_t MfmSyncCells = 0x4489;
// FM marks: the data byte under the clock pattern 0xC7 (clock cells first).
constexpr std::uint16_t FmIdMarkCells = 0xF57E;
constexpr std::uint16_t FmDataMarkCells = 0xF56F;
constexpr std::uint16_t FmDeletedMarkCells = 0xF56A;

// Cells between an ID field and its data mark at the most: the gap after an
// ID is 22 bytes on a PC disk; a few times that covers every controller.
constexpr std::size_t MaxIdToDataCells = 80 * 16;

std::size_t SectorBytes(std::uint8_t sizeCode) { return std::size_t{128} << sizeCode; }

// Reads the bytes that follow 'start' in a cell stream: each byte is 16
// cells, its data bits in the second cell of each pair.
class CellReader {
 public:
  CellReader(std::span<const std::uint8_t> cells, std::size_t start) : cells_(cells), at_(start) {}
  bool Read(std::span<std::uint8_t> out) {
    if (!FieldFits(cells_.size(), at_, out.size() * 16)) return false;
    for (std::uint8_t& byte : out) {
      unsigned value = 0;
      for (int bit = 0; bit < 8; ++bit) value = (value << 1) | (cells_[at_ + 2 * bit + 1] & 1u);
      byte = static_cast<std::uint8_t>(value);
      at_ += 16;
    }
    return true;
  }
  std::size_t At() const { return at_; }

 private:
  std::span<const std::uint8_t> cells_;
  std::size_t at_;
};

// The field after a mark: 'prefix' holds the bytes the CRC starts with (the
// syncs and the mark). Null when the field runs past the track or its CRC
// does not hold.
std::optional<std::vector<std::uint8_t>> ReadField(CellReader& reader, std::span<const std::uint8_t> prefix,
                                                   std::size_t bytes) {
  std::vector<std::uint8_t> field(bytes + 2);
  if (!reader.Read(field)) return std::nullopt;
  if (FloppyCrc16(field, FloppyCrc16(prefix)) != 0) return std::nullopt;
  field.resize(bytes);
  return field;
}

std::uint32_t SectorKey(const TrackSector& sector) {
  return std::uint32_t{sector.cylinder} << 16 | std::uint32_t{sector.head} << 8 | sector.record;
}

void NoteUnread(const TrackSector& sector, TrackFindings& findings) {
  ++findings.badData;
  findings.unread.push_back(SectorKey(sector));
}

struct PendingId {
  TrackSector sector;
  std::size_t end = 0;  // where the ID field ended
  bool open = false;
};

// An ID field read: its sector waits for the data mark that follows it.
void TakeId(std::span<const std::uint8_t> field, std::size_t end, PendingId& pending, TrackFindings& findings) {
  if (pending.open) NoteUnread(pending.sector, findings);
  ++findings.idFields;
  pending.sector = TrackSector{ReadLe8(field, IdFieldOffset::Cylinder),
                               ReadLe8(field, IdFieldOffset::Head),
                               ReadLe8(field, IdFieldOffset::Record),
                               ReadLe8(field, IdFieldOffset::SizeCode),
                               {}};
  pending.end = end;
  pending.open = true;
}

// The data field after a data mark at 'markEnd', when an ID field came just
// before it and names a size the data can have.
template <typename ReadData>
void TakeData(std::size_t markEnd, std::size_t window, PendingId& pending, std::vector<TrackSector>& sectors,
              TrackFindings& findings, ReadData readData) {
  if (!pending.open || markEnd < pending.end || markEnd - pending.end > window) return;
  pending.open = false;
  if (pending.sector.sizeCode > MaxSectorSizeCode) {
    NoteUnread(pending.sector, findings);
    return;
  }
  std::optional<std::vector<std::uint8_t>> data = readData(SectorBytes(pending.sector.sizeCode));
  if (!data) {
    NoteUnread(pending.sector, findings);
    return;
  }
  pending.sector.data = std::move(*data);
  sectors.push_back(std::move(pending.sector));
}

// The 16 cells from 'at' as one word; 0 past the end.
std::uint16_t CellWord(std::span<const std::uint8_t> cells, std::size_t at) {
  if (!FieldFits(cells.size(), at, 16)) return 0;
  std::uint16_t word = 0;
  for (std::size_t c = 0; c < 16; ++c) word = static_cast<std::uint16_t>((word << 1) | (cells[at + c] & 1u));
  return word;
}

void DecodeMfm(std::span<const std::uint8_t> cells, std::vector<TrackSector>& sectors, TrackFindings& findings) {
  PendingId pending;
  std::uint16_t shift = 0;
  const std::uint8_t* const cell = cells.data();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    shift = static_cast<std::uint16_t>((shift << 1) | (cell[i] & 1u));
    if (shift != MfmSyncCells) continue;
    // Further syncs follow the first one directly; the mark comes after them.
    std::size_t at = i + 1;
    int syncs = 1;
    while (CellWord(cells, at) == MfmSyncCells) {
      at += 16;
      ++syncs;
    }
    CellReader reader(cells, at);
    std::array<std::uint8_t, 1> mark{};
    if (!reader.Read(mark)) break;
    const std::size_t markEnd = reader.At();
    std::size_t resume = markEnd;
    const std::array<std::uint8_t, 4> prefix{MfmSyncByte, MfmSyncByte, MfmSyncByte, mark[0]};
    if (mark[0] == IdAddressMark) {
      if (std::optional<std::vector<std::uint8_t>> id = ReadField(reader, prefix, IdFieldBytes - 2)) {
        TakeId(*id, reader.At(), pending, findings);
        resume = reader.At();
      }
    } else if (mark[0] == DataAddressMark || mark[0] == DeletedDataAddressMark) {
      bool read = false;
      TakeData(markEnd, MaxIdToDataCells, pending, sectors, findings, [&](std::size_t bytes) {
        std::optional<std::vector<std::uint8_t>> data = ReadField(reader, prefix, bytes);
        read = data.has_value();
        return data;
      });
      if (read) resume = reader.At();
    } else if (syncs == 2) {
      ++findings.foreignSyncs;
    }
    i = resume - 1;
    shift = 0;
  }
  if (pending.open) NoteUnread(pending.sector, findings);
}

void DecodeFm(std::span<const std::uint8_t> cells, std::vector<TrackSector>& sectors, TrackFindings& findings) {
  PendingId pending;
  std::uint16_t shift = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    shift = static_cast<std::uint16_t>((shift << 1) | (cells[i] & 1u));
    std::uint8_t mark = 0;
    if (shift == FmIdMarkCells)
      mark = IdAddressMark;
    else if (shift == FmDataMarkCells)
      mark = DataAddressMark;
    else if (shift == FmDeletedMarkCells)
      mark = DeletedDataAddressMark;
    else
      continue;
    CellReader reader(cells, i + 1);
    const std::array<std::uint8_t, 1> prefix{mark};
    if (mark == IdAddressMark) {
      if (std::optional<std::vector<std::uint8_t>> id = ReadField(reader, prefix, IdFieldBytes - 2)) {
        TakeId(*id, reader.At(), pending, findings);
        i = reader.At() - 1;
      }
    } else {
      TakeData(reader.At(), MaxIdToDataCells, pending, sectors, findings, [&](std::size_t bytes) {
        std::optional<std::vector<std::uint8_t>> data = ReadField(reader, prefix, bytes);
        return data;
      });
      if (reader.At() > i + 1) i = reader.At() - 1;
    }
    shift = 0;
  }
  if (pending.open) NoteUnread(pending.sector, findings);
}

}  // namespace

std::uint16_t FloppyCrc16(std::span<const std::uint8_t> bytes, std::uint16_t crc) {
  for (std::uint8_t byte : bytes) crc = static_cast<std::uint16_t>((crc << 8) ^ CrcTable[((crc >> 8) ^ byte) & 0xFF]);
  return crc;
}

void DecodeTrackCells(std::span<const std::uint8_t> cells, TrackEncoding encoding, std::vector<TrackSector>& sectors,
                      TrackFindings& findings) {
  if (encoding == TrackEncoding::Mfm) {
    DecodeMfm(cells, sectors, findings);
  } else {
    DecodeFm(cells, sectors, findings);
  }
}

void DecodeTrackBytes(std::span<const std::uint8_t> bytes, std::span<const std::size_t> idMarks, TrackEncoding encoding,
                      std::size_t step, std::vector<TrackSector>& sectors, TrackFindings& findings) {
  if (step == 0) step = 1;
  const bool mfm = encoding == TrackEncoding::Mfm;
  // The bytes of a field from 'at', every 'step'th; null past the track.
  auto field = [&](std::size_t at, std::size_t count) -> std::optional<std::vector<std::uint8_t>> {
    if (count == 0 || !FieldFits(bytes.size(), at, (count - 1) * step + 1)) return std::nullopt;
    std::vector<std::uint8_t> out(count);
    for (std::size_t k = 0; k < count; ++k) out[k] = bytes[at + k * step];
    return out;
  };
  auto checked = [&](std::uint8_t mark, std::size_t at, std::size_t count) -> std::optional<std::vector<std::uint8_t>> {
    std::optional<std::vector<std::uint8_t>> out = field(at, count + 2);
    if (!out) return std::nullopt;
    const std::array<std::uint8_t, 4> prefix{MfmSyncByte, MfmSyncByte, MfmSyncByte, mark};
    const std::span<const std::uint8_t> start =
        mfm ? std::span<const std::uint8_t>(prefix) : std::span<const std::uint8_t>(prefix).last(1);
    if (FloppyCrc16(*out, FloppyCrc16(start)) != 0) return std::nullopt;
    out->resize(count);
    return out;
  };
  for (std::size_t mark : idMarks) {
    if (ReadLe8(bytes, mark) != IdAddressMark) continue;
    std::optional<std::vector<std::uint8_t>> id = checked(IdAddressMark, mark + step, IdFieldBytes - 2);
    if (!id) continue;
    PendingId pending;
    TakeId(*id, 0, pending, findings);
    // The data mark follows within the gap; the first mark byte found wins.
    const std::size_t from = mark + step * (IdFieldBytes + 1);
    for (std::size_t k = 0; k < 80; ++k) {
      const std::size_t at = from + k * step;
      if (at >= bytes.size()) break;
      const std::uint8_t byte = bytes[at];
      if (byte != DataAddressMark && byte != DeletedDataAddressMark) continue;
      if (mfm && ReadLe8(bytes, at - step) != MfmSyncByte) continue;
      TakeData(0, 0, pending, sectors, findings, [&](std::size_t count) { return checked(byte, at + step, count); });
      break;
    }
    if (pending.open) NoteUnread(pending.sector, findings);
  }
}

}  // namespace calvo
