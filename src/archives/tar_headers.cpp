/*
 * Lists the members of a tar, or the content of a gzip stream, held in memory. ReadTarEntries goes
 * block by block: it checks each header's sum, steps over the data, and carries a long name from
 * an 'L' or 'x' header to the header that follows. ReadGzipEntries unpacks the stream first and
 * hands the result to ReadTarEntries when IsTarHead accepts its first block; otherwise it lists
 * the stream as a single file. Number reads the numeric fields, and its null means a field that
 * cannot be read.
 */
#include "archives/tar_headers.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "bytes/byte_order.h"
#include "media/gzip_image.h"

namespace calvo {

namespace {

std::string ZeroEnded(std::span<const std::uint8_t> field) {
  // A name that fills its field has no zero byte; the search then stops at the field's end and all
  // of it is taken.
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return std::string(field.begin(), end);
}

// An octal field (blanks and zero bytes around the digits), or base 256
// when its first byte has the high bit; null when it holds anything else.
std::optional<std::uint64_t> Number(std::span<const std::uint8_t> field) {
  if (!field.empty() && (field[0] & 0x80) != 0) {
    std::uint64_t value = field[0] & 0x7F;
    for (std::size_t i = 1; i < field.size(); ++i) {
      // Another shift would push the top byte out of 64 bits, so larger numbers are refused.
      // Leading zero bytes cost nothing: a 12-byte field of 0x80, nine zeros, 1 and 0 gives 256.
      if (value >> 56 != 0) return std::nullopt;
      value = value << 8 | field[i];
    }
    return value;
  }
  std::uint64_t value = 0;
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  // "0000644" gives 6 * 64 + 4 * 8 + 4 = 420. A field with no digits gives 0, not null.
  for (; i < field.size() && field[i] >= '0' && field[i] <= '7'; ++i) value = value * 8 + (field[i] - '0');
  for (; i < field.size(); ++i) {
    if (field[i] != ' ' && field[i] != 0) return std::nullopt;
  }
  return value;
}

bool ChecksumHolds(std::span<const std::uint8_t> block) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < TarBlockBytes; ++i) {
    // The sum was made with the checksum field itself filled with blanks, so its eight bytes count
    // as blanks here, whatever they hold.
    const bool inField = i >= TarHeaderOffset::Checksum && i < TarHeaderOffset::Checksum + 8;
    sum += inField ? ' ' : block[i];
  }
  const std::optional<std::uint64_t> stored = Number(block.subspan(TarHeaderOffset::Checksum, 8));
  return stored && *stored == sum;
}

bool IsZeroBlock(std::span<const std::uint8_t> block) {
  return std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0; });
}

// The "path=" record of a pax header's data.
std::string PaxPath(std::span<const std::uint8_t> data) {
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) break;
    const std::string_view record = text.substr(at, end - at);
    const std::size_t space = record.find(' ');
    if (space != std::string_view::npos && record.substr(space + 1).starts_with("path=")) {
      // A record is its length, a blank, the key, "=" and the value. From "18 path=dir/a.txt" the
      // blank and the five characters of "path=" are skipped, leaving "dir/a.txt".
      return std::string(record.substr(space + 6));
    }
    at = end + 1;
  }
  return {};
}

}  // namespace

bool IsTarHead(std::span<const std::uint8_t> head) {
  return FieldFits(head.size(), 0, TarBlockBytes) && !IsZeroBlock(head.subspan(0, TarBlockBytes)) &&
         ChecksumHolds(head);
}

bool ReadTarEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries) {
  entries.clear();
  std::string longName;  // from a GNU 'L' or pax 'x' header, for the next file
  for (std::size_t at = 0;;) {
    // An archive without closing zero blocks is accepted if it holds an entry and ends exactly on
    // a block boundary.
    if (!FieldFits(bytes.size(), at, TarBlockBytes)) return !entries.empty() && at == bytes.size();
    const auto block = bytes.subspan(at, TarBlockBytes);
    // This must come before the checksum test: a zero block stores 0 but sums to 8 * 32 = 256, so
    // the end would read as damage.
    if (IsZeroBlock(block)) return true;  // the end
    if (!ChecksumHolds(block)) return false;
    const std::optional<std::uint64_t> size = Number(block.subspan(TarHeaderOffset::Size, 12));
    if (!size) return false;
    // Data is padded to whole blocks: 1000 bytes take 2 blocks of 512, and the next header comes
    // 1024 bytes on.
    const std::uint64_t dataBlocks = (*size + TarBlockBytes - 1) / TarBlockBytes;
    const char type = static_cast<char>(block[TarHeaderOffset::Type]);
    // Only these hold their data in the archive.
    const bool hasData =
        type == '0' || type == '\0' || type == '7' || type == 'L' || type == 'x' || type == 'g' || type == 'K';
    const std::uint64_t dataBytes = hasData ? dataBlocks * TarBlockBytes : 0;
    const std::size_t dataStart = at + TarBlockBytes;
    if (dataBytes > bytes.size() - dataStart) return false;
    // Moved on before the type is looked at, so each 'continue' below already stands at the next
    // header.
    at = dataStart + static_cast<std::size_t>(dataBytes);
    const auto data = bytes.subspan(dataStart, static_cast<std::size_t>(std::min<std::uint64_t>(*size, dataBytes)));
    if (type == 'L') {
      longName = ZeroEnded(data);
      continue;
    }
    if (type == 'x') {
      longName = PaxPath(data);
      continue;
    }
    if (type == 'g' || type == 'K') continue;
    // The long name is used up even if this entry is a link or device skipped below; otherwise it
    // would go to the wrong file.
    std::string path = std::move(longName);
    longName.clear();
    if (path.empty()) {
      path = ZeroEnded(block.subspan(TarHeaderOffset::Name, TarNameBytes));
      const std::string prefix = ZeroEnded(block.subspan(TarHeaderOffset::Prefix, TarPrefixBytes));
      const bool ustar = ZeroEnded(block.subspan(TarHeaderOffset::Magic, 5)) == "ustar";
      // The name field is only the tail of a long path: prefix "usr/share" and name "doc/a" make
      // "usr/share/doc/a".
      if (ustar && !prefix.empty()) path = prefix + "/" + path;
    }
    const bool file = type == '0' || type == '\0' || type == '7';
    if (type != '5' && !file) continue;  // links, devices, FIFOs
    if (path.empty() || path.size() > MaxArchivePathBytes) return false;
    if (entries.size() == MaxArchiveEntries) return false;
    ArchiveEntry entry;
    entry.path = std::move(path);
    // A name ending in a slash marks a directory even when the type says file. The path is known
    // not to be empty here, as back() needs.
    entry.directory = type == '5' || entry.path.back() == '/';
    entry.size = file ? *size : 0;
    const std::uint64_t mode = Number(block.subspan(TarHeaderOffset::Mode, 8)).value_or(0644);
    // Without the owner's write bit the entry is read-only as well: 0644 gives 0x20, 0444 gives
    // 0x21.
    entry.attributes = (mode & 0200) != 0 ? 0x20 : 0x21;
    const std::optional<std::uint64_t> modified = Number(block.subspan(TarHeaderOffset::Modified, 12));
    if (modified) entry.stamp = FatStampFromTime(static_cast<std::time_t>(*modified));
    entries.push_back(std::move(entry));
  }
}

bool ReadGzipEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries) {
  entries.clear();
  if (!IsGzip(bytes) || bytes.size() < GzipHeaderOffset::Extra + GzipTrailerBytes) return false;
  // The whole stream is unpacked, with a bound: that checks its CRC and
  // tells a tar inside it.
  const std::optional<std::vector<std::uint8_t>> unpacked = Gunzip(bytes, MaxGunzippedTarBytes);
  if (!unpacked) return false;
  if (IsTarHead(*unpacked)) return ReadTarEntries(*unpacked, entries);
  const std::uint8_t flags = ReadLe8(bytes, GzipHeaderOffset::Flags);
  std::size_t at = GzipHeaderOffset::Extra;
  // The extra field is a 16-bit length and that many bytes, so a length of 6 moves the name 8
  // bytes on.
  if ((flags & GzipFlag::Extra) != 0) at += 2 + ReadLe16(bytes, at);
  ArchiveEntry entry;
  if ((flags & GzipFlag::Name) != 0) {
    if (at >= bytes.size()) return false;
    entry.path = ZeroEnded(bytes.subspan(at));
    if (entry.path.size() > MaxArchivePathBytes) return false;
    // A name stored with a path keeps only its last part, as gunzip does.
    const std::size_t slash = entry.path.find_last_of("/\\");
    if (slash != std::string::npos) entry.path.erase(0, slash + 1);
  }
  // The size is counted from the unpacked bytes; the one in the gzip trailer is only kept modulo
  // 2^32.
  entry.size = unpacked->size();
  const std::uint32_t modified = ReadLe32(bytes, GzipHeaderOffset::Modified);
  // A gzip time of 0 means none was stored, so the stamp keeps its initial value.
  if (modified != 0) entry.stamp = FatStampFromTime(static_cast<std::time_t>(modified));
  entries.push_back(std::move(entry));
  return true;
}

}  // namespace calvo
