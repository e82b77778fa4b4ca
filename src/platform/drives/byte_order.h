// Little-endian field readers for on-disk structures. Fields are always read
// at named offsets through these helpers, never by casting structs; a field
// that does not lie inside the buffer reads as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline std::uint8_t ReadLe8(std::span<const std::uint8_t> bytes,
                            std::size_t offset) {
  return offset < bytes.size() ? bytes[offset] : std::uint8_t{0};
}

inline std::uint16_t ReadLe16(std::span<const std::uint8_t> bytes,
                              std::size_t offset) {
  if (offset + 2 > bytes.size()) return 0;
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::uint32_t ReadLe32(std::span<const std::uint8_t> bytes,
                              std::size_t offset) {
  if (offset + 4 > bytes.size()) return 0;
  return static_cast<std::uint32_t>(bytes[offset]) |
         static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}
