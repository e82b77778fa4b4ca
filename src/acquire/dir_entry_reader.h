// The one routine through which the tree walk and the directory browser
// read a directory: each call gives the next entry as a 67-character file
// line.
#pragma once

#include <string>

namespace calvo {

// With a search pattern ("A:\GAMES\*.*") starts a new listing and gives its
// first entry; with an empty text gives the next entry of that listing.
// Gives the empty text when the listing has ended, or when the search
// failed, which is reported here in a message box.
std::string ReadDirEntry(const std::string& pattern);

}  // namespace calvo
