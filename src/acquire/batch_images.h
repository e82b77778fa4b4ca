// The images a batch add is given: files as named, and every file found
// under a named folder, in name order.
#pragma once

#include <string>
#include <vector>

namespace calvo {

struct BatchImages {
  std::vector<std::string> paths;
  std::string error;  // an argument that names nothing; empty when all do
};

// Files (and block devices) are taken as they are named; a folder is
// searched with its sub-folders, entries in byte order of their names,
// without following links to folders. Special files found in folders are
// left out.
BatchImages CollectImages(const std::vector<std::string>& arguments);

// The name and description a disk gets from its image's file name: the
// file name without its folder, as CP437 text ("_" for a character code
// page 437 lacks); the name without its extension (and a ".gz" before it).
// Both have their ASCII letters in upper case and are cut at 40.
std::string DiskNameFromPath(const std::string& path);
std::string DescriptionFromPath(const std::string& path);

}  // namespace calvo
