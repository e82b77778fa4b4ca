// One input of the hash-list fuzzer: arbitrary bytes as a DAT file or a
// software list, read by the identification's reader, and as a
// catalogue's sidecar, read by its reader. The fuzz target and the corpus
// replay test both run it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace calvo {

// The reader ends in bounded time and memory; every entry it keeps has a
// hash to match by, hashes of their exact lengths in lower-case hex, texts
// within MostTextBytes, a part within its total; and every entry is found
// again by its own hashes. Every sidecar record read is one of the kinds
// with a key in range. Any broken invariant, crash or exception stops the
// process with __builtin_trap().
void ReadListBytes(const std::uint8_t* data, std::size_t size);

}  // namespace calvo
