// One input of the printout fuzzer: arbitrary bytes as a printer stream,
// read back as pages and drawn as PDF the way `--pdf` does. The fuzz target
// and the corpus replay test both run it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace calvo {

// Reads the stream for A4 and for Letter; every page holds at most the
// sheet's lines, every line at most the carriage's columns and no control
// byte, labels fill whole labels, and the text of every page is UTF-8. A
// printout of a few pages is drawn as PDF as well (to /dev/null). Any
// broken invariant, crash or exception stops the process with
// __builtin_trap().
void ReadPrinterStream(const std::uint8_t* data, std::size_t size);

}  // namespace calvo
