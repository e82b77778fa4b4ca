/*
 * Builds catalogue records as bytes, writes them as TEST.DSK and TEST.FIL, queues keys, clicks and
 * pauses on the fake platform, and runs the search screen or the record browser against that
 * script. Input has to be queued before the run, because the run reads it. Afterwards the recorded
 * snapshots are searched for a text, and a matching frame is copied into Screen for the text and
 * colour checks. That copy overwrites the final picture, so each run first saves it in lastScreen.
 */
#include "search/search_test_support.h"

#include <fstream>
#include <sstream>

#include "catalog/records.h"
#include "screen/screen.h"
#include "screen/keyboard.h"
#include "search/record_browser.h"
#include "search/search_screen.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// Row and column count from 1, the cells from 0. Text that would run past the right edge is no
// match; it is not carried on to the next row. Without the cast, box characters such as \xDA would
// compare as negative numbers where char is signed.
bool FrameHas(const ScreenCells& screen, int row, int column, std::string_view text) {
  if (row < 1 || row > ScreenRows || column < 1) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int c = column + static_cast<int>(i);
    if (c > ScreenColumns) return false;
    if (screen.cells[row - 1][c - 1].ch != static_cast<unsigned char>(text[i])) return false;
  }
  return true;
}

std::string RowOf(const ScreenCells& screen, int row) {
  std::string text;
  for (const Cell& cell : screen.cells[row - 1]) text += static_cast<char>(cell.ch);
  return text;
}

// Zero or less becomes an empty field, not the text of a number.
std::string Number(std::int32_t n) { return n > 0 ? NumberText(n) : std::string(); }

}  // namespace

std::string DiskBytes(const TestDisk& d) {
  return PackDiskRecord(DiskRecord{DiskNumberText(d.number), d.name, d.description, d.type, d.freeSpace, d.setPart,
                                   d.setTotal, Number(d.first), Number(d.last)});
}

std::string DiskBytes(int number, std::string_view name) {
  TestDisk disk;
  disk.number = number;
  disk.name = name;
  return DiskBytes(disk);
}

// The packed DOS date counts years from 1980 and the time halves the seconds, so 13 gives 1993 and
// 4 gives 08.
std::string FileBytes(std::string_view name, int diskNumber) {
  // 03-07-1993 14:05:08: date (13 << 9) | (3 << 5) | 7, time (14 << 11) | (5 << 5) | 4.
  return PackFileRecord(
      FileRecord{FileLine(name, 100, (13 << 9) | (3 << 5) | 7, (14 << 11) | (5 << 5) | 4, 32), NumberText(diskNumber)});
}

std::string RemovedFileBytes() { return PackFileRecord(RemovedFileRecord()); }

SearchTest::SearchTest() {
  platform.recording = true;
  DatabaseName = "TEST";
  WriteBytes("TEST.DSK", "");
  WriteBytes("TEST.FIL", "");
}

void SearchTest::WriteDisks(const std::vector<std::string>& records) const {
  std::string bytes;
  for (const std::string& r : records) bytes += r;
  WriteBytes("TEST.DSK", bytes);
}

void SearchTest::WriteFiles(const std::vector<std::string>& records) const {
  std::string bytes;
  for (const std::string& r : records) bytes += r;
  WriteBytes("TEST.FIL", bytes);
}

void SearchTest::WriteBytes(const std::string& name, const std::string& bytes) const { WriteWholeFile(name, bytes); }

std::string SearchTest::Bytes(const std::string& name) const { return ReadWholeFile(name); }

void SearchTest::Choose(char key, int seconds) {
  platform.Key(static_cast<unsigned char>(key));
  Seconds(seconds);
}

void SearchTest::Type(std::string_view keys) {
  for (char c : keys) {
    if (c == '\x18')
      platform.ExtendedKey(72);
    else if (c == '\x19')
      platform.ExtendedKey(80);
    else
      platform.Key(static_cast<unsigned char>(c));
  }
}

void SearchTest::Click(int row, int column) {
  platform.MouseAt(row, column, true);
  platform.Wait(100);
  platform.MouseAt(row, column, false);
}

void SearchTest::Search(std::string_view text, char how) {
  Type(text);
  if (text.size() < 34) Type("\r");  // a full field ends by itself
  Choose(how);
}

std::string Joined(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& r : records) bytes += r;
  return bytes;
}

// ESC goes in behind whatever the test has queued, so queue the browsing keys first. If the
// browser throws, the assertion returns at once and lastScreen keeps its old content.
void BrowserTest::Browse() {
  platform.Key(KeyEscape);
  ASSERT_NO_THROW(RecordBrowser(disks)) << Dump();
  lastScreen = Screen;
}

void BrowserTest::ExpectFilesUnchanged() const {
  EXPECT_EQ(Bytes("TEST.DSK"), Joined(disks));
  EXPECT_EQ(Bytes("TEST.FIL"), Joined(files));
}

// Reads columns 15 to 54 of row 20 and needs at least one snapshot. On a blank field
// find_last_not_of gives npos, which wraps to 0 when 1 is added, so the result is empty.
std::string BrowserTest::NameShown() const {
  const ScreenCells& last = platform.snapshots.back().screen;
  std::string name;
  for (int c = 15; c < 55; ++c) name += static_cast<char>(last.cells[19][c - 1].ch);
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

void SearchTest::RunSearch() {
  EXPECT_NO_THROW(SearchScreen()) << Dump();
  lastScreen = Screen;
}

// Assigns just the ScreenCells part of Screen. When no frame matches, Screen keeps what it held,
// so later checks would read an older picture unless the test asserts this result.
bool SearchTest::ShowFrameWith(int row, int column, std::string_view text) {
  for (const auto& s : platform.snapshots) {
    if (FrameHas(s.screen, row, column, text)) {
      static_cast<ScreenCells&>(Screen) = s.screen;
      return true;
    }
  }
  return false;
}

bool SearchTest::Seen(std::string_view text, int row) const {
  for (const auto& s : platform.snapshots)
    for (int r = 1; r <= ScreenRows; ++r)
      if ((row == 0 || r == row) && RowOf(s.screen, r).find(text) != std::string::npos) return true;
  return false;
}

// A text first seen at 1000 and gone in the frame at 3000 gives 2000; a later reappearance is not
// added. Text still showing in the last frame is measured up to the platform's present time, and
// text never shown gives -1.
long long SearchTest::ShownFor(int row, int column, std::string_view text) const {
  long long from = -1;
  for (const auto& s : platform.snapshots) {
    bool has = FrameHas(s.screen, row, column, text);
    if (has && from < 0) from = s.atMilliseconds;
    if (!has && from >= 0) return s.atMilliseconds - from;
  }
  return from < 0 ? -1 : platform.ElapsedMilliseconds() - from;
}

std::string Dump() { return DumpScreen(); }

}  // namespace calvo
