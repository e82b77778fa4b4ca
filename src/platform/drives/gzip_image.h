// Floppy images compressed with gzip, unpacked in memory with a bound on
// what they may unpack to: a few kilobytes can claim gigabytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// True when the bytes start with the gzip magic.
bool IsGzip(std::span<const std::uint8_t> bytes);

// The unpacked bytes (all members, one after the other), or null when the
// stream is damaged, truncated or would unpack to more than 'maxBytes'.
std::optional<std::vector<std::uint8_t>> Gunzip(std::span<const std::uint8_t> bytes,
                                                std::uint64_t maxBytes);
