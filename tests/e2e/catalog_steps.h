// The steps that many terminal tests take around the part they test:
// unpacking a sample image, making a new catalogue through the Open
// dialog, adding the disk in drive A as disk 1, printing the listing by
// file name, and waiting for the printer file. Each step ends in a fatal
// failure when a screen it waits for does not come; call it under
// ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace calvo {

// Unpacks a shipped sample image (tools/samples/<name>.gz) into the
// program's folder and gives its path.
std::string SampleImage(const TmuxSession& tmux, const std::string& name);

// From the main menu: the key that asks for a catalogue ("o" for OPEN
// FILE), the name typed, and Y to the question whether to make it.
void CreateCatalogue(TmuxSession& tmux, const std::string& name, const std::string& menuKey = "o");

// From the main menu of an open catalogue: GET INFO on drive A (its
// screen showing infoTexts too), the disk saved as disk 1 with all its
// files under this name and description; back at the add screen.
void AddFirstDisk(TmuxSession& tmux, const std::string& name, const std::string& description,
                  const std::vector<std::string>& infoTexts = {});

// From the main menu: the open catalogue's listing by file name printed
// through PRINT DATABASE; back at the main menu.
void PrintListingByFileName(TmuxSession& tmux);

// The printer file once it holds at least `bytes` bytes (or what it holds
// when it has not grown that far within 15 seconds).
std::string PrintedFile(const std::string& path, std::size_t bytes);

}  // namespace calvo
