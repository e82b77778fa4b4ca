// One input of the journal fuzzer: arbitrary bytes as the journal a change
// left beside a catalogue, read as the next program reads it and played
// back onto copies of the two files held in memory. The fuzz target and the
// corpus replay test both run it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace calvo {

// Every kept range lies inside the journal's bytes and inside the length
// its file had when the journal began; a journal that is not whole keeps
// nothing; put back, each file is exactly its recorded length. Any broken
// invariant, crash or exception stops the process with __builtin_trap().
void ReadJournalBytes(const std::uint8_t* data, std::size_t size);

}  // namespace calvo
