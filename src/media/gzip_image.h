// Floppy images compressed with gzip, unpacked in memory with a bound on
// what they may unpack to: a few kilobytes can claim gigabytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace calvo {

// True when the bytes start with the gzip magic.
bool IsGzip(std::span<const std::uint8_t> bytes);

// The unpacked bytes (all members, one after the other), or null when the
// stream is damaged, truncated or would unpack to more than 'maxBytes', or
// zlib (loaded the first time a gzip is met) cannot be loaded.
std::optional<std::vector<std::uint8_t>> Gunzip(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes);

// A raw deflate stream (a ZIP member's), unpacked with the same bounds.
std::optional<std::vector<std::uint8_t>> InflateRaw(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes);
// A zlib stream (deflate in zlib's own wrapper, as its compress() writes).
std::optional<std::vector<std::uint8_t>> InflateZlib(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes);

// Opens zlib, once; false when it cannot be loaded (a parent calls this
// before a child that inflates is made).
bool ZlibLoaded();

// Why zlib could not be loaded, for the user; empty when it was, or when no
// gzip has been met yet.
std::string GzipProblem();

// zlib's CRC-32 of the bytes, going on from the CRC of the bytes before
// them (0 for none); null when zlib cannot be loaded.
std::optional<std::uint32_t> ZlibCrc32(std::span<const std::uint8_t> bytes, std::uint32_t before = 0);

}  // namespace calvo
