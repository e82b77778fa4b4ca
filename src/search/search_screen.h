// The search screen: asks for a text, searches the disk records or the file
// records of the open catalogue for it, counting the matches as they come,
// and hands the disks found to the record browser and the files found to
// the list viewer. Asks for a catalogue first when none is open.
#pragma once

namespace calvo {

// Runs until the user goes back to the main menu (an empty text, MAIN MENU,
// ESC in the record browser, or a disk search without matches). No
// catalogue file stays open.
void SearchScreen();

}  // namespace calvo
