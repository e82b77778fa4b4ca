// What the tests of the search screen, the record browser and the viewer
// share: a catalogue TEST in a fresh directory written record by record,
// scripted keys with time for the presses and pauses, and a look back at
// every screen shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen.h"
#include "support/fixtures.h"
#include "support/headless_session.h"

namespace calvo {

// A disk record as the disk form saves it; first/last 0: saved without files.
struct TestDisk {
  int number = 1;
  std::string name, description, type, freeSpace, setPart, setTotal;
  std::int32_t first = 0, last = 0;
};
std::string DiskBytes(const TestDisk& disk);
// A disk with only a name, saved without files.
std::string DiskBytes(int number, std::string_view name);
// A file record of a file named name (size 100, 03-07-1993 14:05:08,
// archive) on disk diskNumber.
std::string FileBytes(std::string_view name, int diskNumber);
std::string RemovedFileBytes();

class SearchTest : public ScreenTest {
 public:
  SearchTest();

  // Replaces TEST.DSK / TEST.FIL with these records, one after the other.
  void WriteDisks(const std::vector<std::string>& records) const;
  void WriteFiles(const std::vector<std::string>& records) const;
  void WriteBytes(const std::string& name, const std::string& bytes) const;
  std::string Bytes(const std::string& name) const;

  // A key that shows a pressed button, then time for the press (and what
  // it pauses for), so no later key ends a pause early.
  void Choose(char key, int seconds = 2);
  // Keys; "\x18" stands for the Up arrow, "\x19" for Down.
  void Type(std::string_view keys);
  void Seconds(int seconds) { platform.Wait(seconds * 1000); }
  void Click(int row, int column);
  // A search text typed and taken, then a choice of D or F.
  void Search(std::string_view text, char how);

  // Runs the search screen; the script must lead back to the main menu.
  void RunSearch();

  // The first frame shown that holds text at (row, column), put on the
  // screen for TextAt and ColorsAt; false when no frame did.
  bool ShowFrameWith(int row, int column, std::string_view text);
  // The screen as the last run left it, after ShowFrameWith.
  void ShowLastScreen() { Screen = lastScreen; }
  // Whether some frame showed text anywhere on row (any row when 0).
  bool Seen(std::string_view text, int row = 0) const;
  // Frames that showed the text at (row, column), counted from the first
  // frame to the next that no longer does; fake milliseconds shown.
  long long ShownFor(int row, int column, std::string_view text) const;

  TempDirectory directory;
  ScreenState lastScreen;
};

// The records of both catalogue files, one after the other.
std::string Joined(const std::vector<std::string>& records);

// The record browser over the disks a search found: the tests fill disks
// and files and write them as the catalogue.
class BrowserTest : public SearchTest {
 public:
  // The browser on every disk, as a disk search leaves them; ESC is added.
  void Browse();
  // Both catalogue files still hold exactly disks and files.
  void ExpectFilesUnchanged() const;
  // The name in the form of the last frame before the browser ended.
  std::string NameShown() const;

  std::vector<std::string> disks, files;
};

// The screen as it is now, row by row (for failure messages).
std::string Dump();

}  // namespace calvo
