// What the tests of the add-disks panel and the disk form share: a watch on
// every screen shown (messages are blanked again before a test can look),
// a catalogue in a fresh directory, and folders standing in for floppies.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/records.h"
#include "platform/platform.h"
#include "support/headless_session.h"

// Passes everything to the headless platform and remembers every row of
// every screen it was asked to show.
class ScreenWatcher : public Platform {
 public:
  explicit ScreenWatcher(Platform& inner) : inner_(inner) {}
  void Present(const ScreenState& screen, bool pointerShown) override;
  void WaitForInput(int timeoutMs) override { inner_.WaitForInput(timeoutMs); }
  bool NextKey(KeyEvent& key) override { return inner_.NextKey(key); }
  bool HasMouse() override { return inner_.HasMouse(); }
  MouseReading Mouse() override { return inner_.Mouse(); }
  ClockReading Now() override { return inner_.Now(); }
  void Bell() override { inner_.Bell(); }

  bool Seen(std::string_view text) const;
  // Whether some screen showed text at (row, column).
  bool SeenAt(int row, int column, std::string_view text) const;
  // Called after every screen shown, to change the world mid-run (the
  // disk in the drive, the catalogue files) at a chosen moment.
  std::function<void()> onPresent;

 private:
  Platform& inner_;
  std::set<std::pair<int, std::string>> rows_;  // row number, its text
};

struct FloppyFile {
  std::string name;
  std::string content;
};

class FormTest : public ScreenTest {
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
  bool Seen(std::string_view text) const { return watcher_.Seen(text); }
  bool SeenAt(int row, int column, std::string_view text) const {
    return watcher_.SeenAt(row, column, text);
  }
  ScreenWatcher& watcher() { return watcher_; }

  // Opens a new empty catalogue TEST in the current directory.
  void OpenEmptyCatalogue();
  // A folder with these files put into the drive ('A' or 'B').
  void InsertFolder(char drive, const std::vector<FloppyFile>& files);
  void EmptyDrive(char drive);

  std::int64_t FileLength(const std::string& name) const;
  DiskRecord Disk(std::int32_t n) const;
  FileRecord File(std::int32_t n) const;

  TempDirectory directory;

 private:
  ScreenWatcher watcher_{platform};
};

// The three files of the test floppy.
std::vector<FloppyFile> ThreeFiles();
