// What the tests of the add-disks panel, the disk form and the batch add
// share: the watched screen, a catalogue in a fresh directory, folders
// standing in for floppies, and the batch add run in this process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/records.h"
#include "support/fixtures.h"
#include "support/headless_session.h"
#include "watched_screen.h"

namespace calvo {

struct FloppyFile {
  std::string name;
  std::string content;
};

class FormTest : public AcquireTest {
 protected:
  FormTest();
  ~FormTest() override;

  // A key whose choice shows a pressed button: the key, then time enough
  // for the press and anything it pauses for, so that no later key is
  // taken to end a pause early.
  void Choose(char key, int seconds = 2);
  // Types the keys; "\x18" (the up-arrow of the PC character set) stands
  // for the Up-arrow key.
  void Type(std::string_view keys);
  void Seconds(int seconds) { platform.Wait(seconds * 1000); }
  // A left click: held for a moment at (row, column), then let go there.
  void Click(int row, int column);

  // Opens a new empty catalogue TEST in the current directory.
  void OpenEmptyCatalogue();
  // A folder with these files put into the drive ('A' or 'B').
  void InsertFolder(char drive, const std::vector<FloppyFile>& files);
  void EmptyDrive(char drive);

  std::int64_t FileLength(const std::string& name) const;
  DiskRecord Disk(std::int32_t n) const;
  FileRecord File(std::int32_t n) const;

  TempDirectory directory;
};

// The three files of the test floppy.
std::vector<FloppyFile> ThreeFiles();

// What RunBatchAdd gave: its status and what it wrote to its two streams.
struct BatchResult {
  int status = -1;
  std::string out, err;
};
// RunBatchAdd with these arguments, without the progress bar.
BatchResult RunBatch(const std::vector<std::string>& arguments);

}  // namespace calvo
