// calvodir --duplicates CAT --content: what is the same by its bytes,
// whatever its name, as the catalogue's sidecar (catalog/catalog_sums.h)
// has the hashes: the files of catalogued disks with the same CRC-32 and
// SHA-1 (a file known only by its archive's CRC is left out), and the disks
// that are the same image (the same SHA-1 of their sectors).
//
// Output, text in UTF-8, largest first; a group only when it holds two or
// more, a blank line after each:
//   49 bytes  crc32 6d0c87b4  sha1 7ef2c8085e...  on 2 disks
//     00001  SAMPLEDISK1  \README.TXT
//     00002  COPY OF IT  \DOCS\READ.ME
//   disk image 1474560 bytes  sha1 7b96daadf8...  2 disks
//     00001  SAMPLEDISK1
//     00003  SAMPLE AGAIN
// Files come first, then the disks. Disks catalogued before the sidecar
// have no hashes and are never listed.
#pragma once

#include <string>
#include <string_view>

#include "text/text_output.h"

namespace calvo {

// An empty result, or the reason it failed.
std::string ListContentDuplicates(std::string_view base, TextOutput& out);

}  // namespace calvo
