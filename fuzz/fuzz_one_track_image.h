// One input of the bitstream and flux image fuzzers: the bytes as a file of
// one format, through its decoder (in this process, so the fuzzer sees its
// branches; the program runs it in a child), and the disk it gives through
// the whole walk to file lines. The targets and the corpus replay test
// both run it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace calvo {

enum class FuzzedTrackFormat { Hfe, Scp, Dmk, Zip, KryoFlux, HxcMfm, Pri, Psi, Mfi, F86, Tc };

// The format a corpus folder's name gives ("hfe", "scp", "dmk", "zip",
// "kryoflux", "hxcmfm", "pri", "psi", "mfi", "86f", "tc"); false for another name.
bool FuzzedTrackFormatOf(std::string_view name, FuzzedTrackFormat& format);

// Any broken invariant stops the process with __builtin_trap().
void DecodeTrackImageToFileLines(FuzzedTrackFormat format, const std::uint8_t* data, std::size_t size);

}  // namespace calvo
