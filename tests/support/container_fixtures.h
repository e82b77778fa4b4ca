// Floppy containers made at run time from raw images with the container
// library's own converter (dsktrans), and gzip-compressed images.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace calvo {

// The container types dsktrans writes that the tests read back.
inline const std::vector<std::string> ContainerTypes = {"imd", "tele", "copyqm", "cfi", "edsk", "ldbs"};

// Converts 'rawImage' into 'outPath' as dsktrans -otype 'type'. Null when
// dsktrans itself cannot make that type here; its output says why.
// A non-empty 'format' (a dsktrans -formats name, such as ibm320) gives the
// raw image's geometry where its boot sector does not.
std::optional<std::string> ConvertImage(const std::string& rawImage, const std::string& type,
                                        const std::string& outPath, std::string& why, const std::string& format = "");

// gzip -c of 'rawImage' into 'outPath'.
void GzipImage(const std::string& rawImage, const std::string& outPath);

}  // namespace calvo
