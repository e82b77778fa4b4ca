// One input of the archive fuzzer: the bytes of a file on a disk taken as
// the walk takes them when it looks inside archives. The fuzz target and
// the corpus replay test both run it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace calvo {

// Finds the archive format from the first bytes, reads the headers (all
// in this process, so that the fuzzer sees libarchive's readers too) and
// turns every member into its marked file line. Any broken invariant stops
// the process with __builtin_trap(); an archive that lists nothing is not
// a failure.
void ListArchiveToFileLines(const std::uint8_t* data, std::size_t size);

}  // namespace calvo
