// Numbers and digests as lower-case hexadecimal, the form the hash lists,
// the sidecar and the journal all write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace calvo {

// The lowest 'digits' hexadecimal digits of value, leading zeros kept:
// LowerHex(0x1F, 8) gives "0000001f".
inline std::string LowerHex(std::uint64_t value, std::size_t digits) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text(digits, '0');
  for (std::size_t i = digits; i > 0; --i, value >>= 4) text[i - 1] = Digits[value & 15];
  return text;
}

// Bytes in order, two digits each.
inline std::string LowerHex(std::span<const unsigned char> bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) text += LowerHex(b, 2);
  return text;
}

}  // namespace calvo
