// Little-endian field readers and writers for on-disk structures (and the
// two big-endian readers a few image formats need). Fields are
// always read and written at named offsets through these helpers, never by
// casting structs; a field that does not lie inside the buffer reads as 0
// and is not written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace calvo {

// True when width bytes from offset lie inside a buffer of size bytes; an
// offset near the top of size_t does not wrap round into the buffer.
constexpr bool FieldFits(std::size_t size, std::size_t offset, std::size_t width) {
  return offset <= size && size - offset >= width;
}

inline std::uint8_t ReadLe8(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return offset < bytes.size() ? bytes[offset] : std::uint8_t{0};
}

inline std::uint16_t ReadLe16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (!FieldFits(bytes.size(), offset, 2)) return 0;
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::uint32_t ReadLe32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (!FieldFits(bytes.size(), offset, 4)) return 0;
  return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

inline std::uint64_t ReadLe64(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (!FieldFits(bytes.size(), offset, 8)) return 0;
  return static_cast<std::uint64_t>(ReadLe32(bytes, offset)) | static_cast<std::uint64_t>(ReadLe32(bytes, offset + 4))
                                                                   << 32;
}

// Big-endian fields, as some floppy image formats (SCP's flux, PCE's
// chunks) hold them; bounded the same way.
inline std::uint16_t ReadBe16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (!FieldFits(bytes.size(), offset, 2)) return 0;
  return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

inline std::uint32_t ReadBe32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (!FieldFits(bytes.size(), offset, 4)) return 0;
  return static_cast<std::uint32_t>(bytes[offset]) << 24 | static_cast<std::uint32_t>(bytes[offset + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 8 | static_cast<std::uint32_t>(bytes[offset + 3]);
}

inline void WriteLe16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  if (!FieldFits(bytes.size(), offset, 2)) return;
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void WriteLe32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  if (!FieldFits(bytes.size(), offset, 4)) return;
  for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

}  // namespace calvo
