// What a drive variable's file holds, as a source of raw sectors: a raw
// image or block device read in place, or a floppy container (ImageDisk,
// TeleDisk, CopyQM, CFI, CPCEMU/extended DSK, LDBS, QRST, APRIDISK, SAP)
// or gzip-compressed image decoded into memory. The format is found from
// the content, never from the name: known container signatures first, then
// a raw image with a FAT boot sector (or a DOS 1.x media byte), then the
// container decoders for formats without a signature; anything left is a
// raw image, read as it is.
//
// Decoding happens once per version of a file: the result is kept,
// together with the file's identity and times, for the next calls, which
// still look the path up each time, so a file replaced or rewritten between
// two calls is decoded again.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "media/image_source.h"

namespace calvo {

// Bounds of container decoding. A floppy holds at most 2.88 MB; the bound
// leaves room for odd formats and refuses headers that claim far more.
inline constexpr std::uint64_t MaxDecodedDiskBytes = 16u << 20;
// The largest container file that is read for decoding at all.
inline constexpr std::uint64_t MaxContainerFileBytes = 64u << 20;
// The same for a flux image (SCP), which holds several revolutions of
// every track: a high-density disk of five revolutions takes about 150 MB.
inline constexpr std::uint64_t MaxFluxFileBytes = 256u << 20;
// How long a decoder may take before it is stopped.
inline constexpr int DecodeTimeLimitMs = 5000;

// Null on failure with the errno in 'error', as FileSource::Open.
std::shared_ptr<const ByteSource> OpenDiskImage(const std::string& path, int& error);

// The raw disk in 'bytes' of a file: the decoded container or unpacked
// gzip, or null when the bytes are to be read as a raw image. The whole
// detection and decoding path, without the file and the cache.
std::shared_ptr<const std::vector<std::uint8_t>> DecodeDiskBytes(std::span<const std::uint8_t> bytes);

// Why the file at 'path', a gzip or a container, could not be unpacked or
// decoded when it was opened: zlib or libdsk cannot be loaded. For the
// user; empty when neither is the reason.
std::string MissingDecoderLibrary(const std::string& path);

// Why the file at 'path', whose disk could not be read, gives no disk, for
// the report of a batch add: the file cannot be opened (permission
// denied), its format is unknown, it is a bitstream or flux image of a
// blank or unformatted disk or of another system's disk, its decoder
// failed, its first sectors show the file system of another system
// (Amiga, Apple II, CP/M, Commodore, Macintosh, Acorn), or it holds a FAT
// file system that is damaged past its boot sector.
std::string NoDiskReason(const std::string& path);

// The sectors of the disk at 'path' that did not read (a bitstream or flux
// image's sectors that no revolution read); 0 for other images.
std::uint32_t UnreadableSectors(const std::string& path);

}  // namespace calvo
