// Small catalogues for the search tests, written byte for byte.
#pragma once

#include <string>
#include <string_view>

#include "catalog/records.h"

namespace calvo {

// The 122 bytes of disk n: its number in the DiskNo form and the fields given.
std::string DiskBytes(int n, std::string_view name, std::string_view description = "",
                      std::string_view type = "3 1/2 HD", std::string_view setPart = "",
                      std::string_view setTotal = "");
// The 74 bytes of one file record of disk n.
std::string FileBytes(std::string_view entry, int disk);
// A plausible 67-character file line for a name.
std::string EntryFor(std::string_view name, unsigned size = 1234);

bool FileExists(const std::string& path);

}  // namespace calvo
