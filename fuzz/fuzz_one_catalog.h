// One input of the catalogue fuzzer: arbitrary bytes as the two record
// files of a catalogue, read by every reader of the program that takes a
// catalogue without asking the user anything. The fuzz target and the
// corpus replay test both run it.
//
// The input is laid out as
//   byte 0        flags: bit 0 asks the command-line search to leave out
//                 disks holding "*"; 0xA in the top four bits blows the
//                 .FIL up past the size at which the listing by file name
//                 reads in letter passes (its bytes are repeated), and only
//                 that listing runs; 0xB the same for the .DSK and the
//                 listing by disk name
//   byte 1        n, the length of the search word (taken modulo 9)
//   n bytes       the search word
//   3 bytes       the length of the .DSK bytes, little-endian (cut to what
//                 is there)
//   the rest      the .DSK bytes, then the .FIL bytes
// Shorter inputs leave the missing parts empty.
#pragma once

#include <cstddef>
#include <cstdint>

namespace calvo {

// Writes the two files into a folder of its own, then runs the record
// scanner, the search screen's two scans, the command-line search's plain
// output (disks and files), the four listings, the export as CSV and as
// JSON lines and the duplicate finder over them. Stops the process with
// __builtin_trap() when a reader crashes, throws, writes a byte to either
// file or leaves a file behind, when the CSV or the JSON does not parse
// back, when text meant for a terminal or a file is not UTF-8, or when two
// readers disagree about what the catalogue holds. With blowUp false, the
// top bits of the flags are taken as 0 (the fuzzer of everything else
// would spend its time on the few inputs that sort 10,000 records).
void ReadCatalogueBytes(const std::uint8_t* data, std::size_t size, bool blowUp = true);

}  // namespace calvo
