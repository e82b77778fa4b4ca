// The print menu's two screens, the labels screen and the printer-error
// boxes, headless, printing to real destinations.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures.h"
#include "headless_session.h"
#include "platform/printer_stream.h"
#include "printer_fakes.h"
#include "print/listing_screen.h"
#include "print/listings.h"
#include "print/print_menu.h"
#include "print_fixture.h"
#include "screen/keyboard.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// How many of this process's open files are catalogue files.
int OpenCatalogueFiles() {
  int count = 0;
  DIR* fds = opendir("/proc/self/fd");
  while (dirent* entry = readdir(fds)) {
    char target[4096];
    std::string link = std::string("/proc/self/fd/") + entry->d_name;
    ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    std::string name(target, static_cast<std::size_t>(n));
    if (name.find("CAT.DSK") != std::string::npos || name.find("CAT.FIL") != std::string::npos) ++count;
  }
  closedir(fds);
  return count;
}

// What the screen showed after one call of its wait hook.
struct ShownWhileWaiting {
  std::string clock;
  int presents;  // how many times the screen had been presented by then
};

// A real printer stream in front of which each wait-hook call first moves
// the fake clock on a second, as the real one would have moved, then notes
// what the screen's hook left in *shown (owned by the test: the screen drops
// the stream).
class ClockMovingPrinter : public PrinterStream {
 public:
  ClockMovingPrinter(std::unique_ptr<PrinterStream> inner, HeadlessPlatform& platform,
                     std::vector<ShownWhileWaiting>* shown)
      : inner_(std::move(inner)) {
    inner_->SetWaitHook([this, &platform, shown] {
      platform.Advance(1000);
      if (WaitHook()) WaitHook()();
      shown->push_back({ScreenText(3, 65, 10), platform.presents});
    });
  }
  void Write(std::string_view bytes) override { inner_->Write(bytes); }
  void Finish() override { inner_->Finish(); }

 private:
  std::unique_ptr<PrinterStream> inner_;
};

class PrintMenuTest : public ScreenTest {
 protected:
  PrintMenuTest() {
    platform.recording = true;
    chmod(dir.path().c_str(), 0755);
    std::vector<TestDisk> disks;
    for (int n = 1; n <= 3; ++n) {
      TestDisk disk;
      disk.number = n;
      disk.name = "DISK " + std::to_string(n);
      disk.files = {"B.TXT", "A.TXT"};
      disks.push_back(disk);
    }
    WriteCatalog("CAT", disks);
    DatabaseName = "CAT";
    Destination(output);
  }
  ~PrintMenuTest() override { unsetenv("CALVODIR_PRINTER"); }
  void Destination(const std::string& where) { setenv("CALVODIR_PRINTER", where.c_str(), 1); }

  // Whether any screen shown had this text at this place.
  bool Seen(int row, int column, const std::string& text) {
    for (const auto& s : platform.snapshots) {
      bool same = true;
      for (std::size_t i = 0; i < text.size() && same; ++i)
        same = s.screen.cells[row - 1][column - 1 + static_cast<int>(i)].ch == static_cast<unsigned char>(text[i]);
      if (same) return true;
    }
    return false;
  }
  bool SawLabels() { return Seen(9, 30, "<<  Print Labels  >>"); }
  bool SawMenu() { return Seen(9, 28, "-----< PRINT MENU >-----"); }
  bool SawPrinterError() { return Seen(18, 24, "Make sure your Printer is On Line"); }

  // A click or key that chooses a button is followed by the button's press,
  // which a key would cut short and be taken by: the script lets it pass.
  void Click(int row, int column, bool right = false) {
    platform.MouseAt(row, column, !right, right);
    platform.MouseAt(row, column, false, false);
    platform.Wait(PressMilliseconds);
  }
  void Choose(const char* keys) {
    platform.Keys(keys);
    platform.Wait(PressMilliseconds);
  }
  static constexpr int PressMilliseconds = 1500;
  static std::string Expected(ListingBytes listing) {
    std::string sink;
    MemoryPrinter printer(&sink);
    SilentProgress progress;
    listing("CAT", printer, progress);
    return sink;
  }

  TempDirectory dir;
  std::string output = dir.path() + "/out.prn";
};

// Script pieces that leave each screen.

TEST_F(PrintMenuTest, FirstScreenChoosesByKeyOrByAClickInsideTheButton) {
  struct Case {
    const char* what;
    std::function<void()> choose;
    bool labels;
  } cases[] = {
      {"key L", [this] { Choose("L"); }, true},
      {"key l", [this] { Choose("l"); }, true},
      {"key d", [this] { Choose("d"); }, false},
      {"click 41", [this] { Click(10, 41); }, true},
      {"click 54", [this] { Click(10, 54); }, true},
      {"click 61", [this] { Click(10, 61); }, false},
      {"click 72", [this] { Click(10, 72); }, false},
      // Borders, the row above, other keys and the right button do nothing:
      // the key after them decides.
      {"border 40, then D",
       [this] {
         Click(10, 40);
         Choose("xD");
       },
       false},
      {"border 55, then D",
       [this] {
         Click(10, 55);
         Choose("D");
       },
       false},
      {"border 60, then L",
       [this] {
         Click(10, 60);
         Choose("L");
       },
       true},
      {"border 73, then L",
       [this] {
         Click(10, 73);
         Choose("L");
       },
       true},
      {"row 9, then L",
       [this] {
         Click(9, 63);
         Choose("L");
       },
       true},
      {"right 41, then D",
       [this] {
         Click(10, 41, true);
         Choose("D");
       },
       false},
      {"right 61, then L",
       [this] {
         Click(10, 61, true);
         Choose("L");
       },
       true},
  };
  for (const Case& c : cases) {
    platform.snapshots.clear();
    c.choose();
    if (c.labels) platform.Keys("1\r1\r");
    Choose("m");
    PrintMenu();
    EXPECT_TRUE(platform.InputDone()) << c.what;
    EXPECT_TRUE(Seen(10, 7, "Print Disk Label or Database?")) << c.what;
    EXPECT_EQ(SawLabels(), c.labels) << c.what;
    EXPECT_EQ(SawMenu(), !c.labels) << c.what;
    EXPECT_EQ(ScreenRowText(15), std::string(80, ' ')) << c.what;  // blanked on leaving
  }
}

TEST_F(PrintMenuTest, PrintMenuRunsTheListingChosenByKeyOrClick) {
  struct Case {
    const char* what;
    std::function<void()> choose;
    ListingBytes listing;  // null: M, nothing printed
  } cases[] = {
      {"w", [this] { Choose("w"); }, PrintListingByDiskNumber},
      {"i", [this] { Choose("i"); }, PrintListingByDiskNumberWithFiles},
      {"f", [this] { Choose("f"); }, PrintListingByFileName},
      {"d", [this] { Choose("d"); }, PrintListingByDiskName},
      {"m", [this] { Choose("m"); }, nullptr},
      {"click 11,13", [this] { Click(11, 13); }, PrintListingByDiskNumber},
      {"click 14,65", [this] { Click(14, 65); }, PrintListingByDiskNumberWithFiles},
      {"click 17,40", [this] { Click(17, 40); }, PrintListingByFileName},
      {"click 20,20", [this] { Click(20, 20); }, PrintListingByDiskName},
      {"click 23,50", [this] { Click(23, 50); }, nullptr},
      {"columns 12 and 66, then f",
       [this] {
         Click(11, 12);
         Click(11, 66);
         Choose("f");
       },
       PrintListingByFileName},
      {"border rows 10 and 12, then d",
       [this] {
         Click(10, 40);
         Click(12, 40);
         Choose("d");
       },
       PrintListingByDiskName},
      {"right button on W, then m",
       [this] {
         Click(11, 40, true);
         Choose("m");
       },
       nullptr},
  };
  for (const Case& c : cases) {
    std::remove(output.c_str());
    Choose("d");
    c.choose();
    PrintMenu();
    EXPECT_TRUE(platform.InputDone()) << c.what;
    EXPECT_EQ(ReadWholeFile(output), c.listing ? Expected(c.listing) : "") << c.what;
    EXPECT_FALSE(SawPrinterError()) << c.what;
    EXPECT_EQ(OpenCatalogueFiles(), 0) << c.what;
  }
}

// The first screen's press is a plain one-second pause that keys do not
// end: a key typed during it is read by the print menu after it. The print
// menu's press ends at a key, which stays unread for the screen after the
// listing.
TEST_F(PrintMenuTest, KeysTypedDuringAPressAreLeftForTheNextScreen) {
  platform.SetClock(2026, 1, 1, 9, 0, 0);
  platform.Keys("dF");  // F typed while the first screen's press shows
  platform.Wait(1200);
  platform.Keys("q");  // 200 ms into the print menu's press: ends it early
  PrintMenu();
  EXPECT_EQ(ReadWholeFile(output), Expected(PrintListingByFileName));
  // The first press ran its second; the second press ended at the key.
  EXPECT_GE(platform.ElapsedMilliseconds(), 1100);
  EXPECT_LE(platform.ElapsedMilliseconds(), 1400);
  EXPECT_TRUE(platform.InputDone());
  EXPECT_EQ(UpperKey(), KeyEvent::Char('Q'));
}

TEST_F(PrintMenuTest, NoCatalogueOpenAsksForOneAndAnEmptyNameReturns) {
  DatabaseName.clear();
  platform.Key(KeyEnter);
  PrintMenu();
  EXPECT_TRUE(platform.InputDone());
  EXPECT_FALSE(Seen(10, 7, "Print Disk Label or Database?"));
  EXPECT_EQ(ScreenRowText(10), std::string(80, ' '));
}

TEST_F(PrintMenuTest, TheProgressBoxShowsWhileAListingRunsAndGoesAfter) {
  // A printer command that takes its time lets the box be seen.
  Destination("|cat >" + ShellQuoted(output));
  ListByDiskNumber();
  EXPECT_TRUE(Seen(19, 32, "PRINTING FILES!"));
  EXPECT_EQ(BlinkAt(19, 32), false);  // removed afterwards
  EXPECT_EQ(ScreenRowText(19), std::string(80, ' '));
  EXPECT_EQ(ReadWholeFile(output), Expected(PrintListingByDiskNumber));
}

// Each kind of destination failing shows the printer-error box; a key
// puts it away, and no catalogue file stays open.
TEST_F(PrintMenuTest, EveryFailingDestinationShowsThePrinterErrorBox) {
  // Large enough that a pipe without a reader cannot take it all.
  std::vector<TestDisk> disks;
  for (int n = 1; n <= 1000; ++n) {
    TestDisk disk;
    disk.number = n;
    disk.name = "DISK";
    disks.push_back(disk);
  }
  WriteCatalog("CAT", disks);
  struct Case {
    const char* what;
    std::string destination;
  } cases[] = {
      {"missing device", "/dev/calvodir-no-such-printer"},
      {"full disk", "/dev/full"},
      {"command exiting 1", "|cat >/dev/null; exit 1"},
      {"pipe whose reader has gone", "|exec 0</dev/null; sleep 0.2"},
  };
  for (const Case& c : cases) {
    platform.snapshots.clear();
    Destination(c.destination);
    platform.Keys("x");
    ListByDiskNumberWithFiles();
    EXPECT_TRUE(platform.InputDone()) << c.what;
    EXPECT_TRUE(SawPrinterError()) << c.what;
    EXPECT_TRUE(Seen(16, 34, "<< ERROR  >>")) << c.what;
    EXPECT_EQ(ForegroundAt(18, 24), 15) << c.what;
    EXPECT_EQ(BackgroundAt(18, 24), 4) << c.what;
    EXPECT_EQ(OpenCatalogueFiles(), 0) << c.what;
  }
  // A later listing is not disturbed.
  Destination(output);
  ListByDiskName();
  EXPECT_EQ(ReadWholeFile(output), Expected(PrintListingByDiskName));
}

// A printer command that never reads and never ends: the job waits only
// the stall limit, the clock keeps moving on screen while it waits, and the
// error box comes after it.
TEST_F(PrintMenuTest, AWaitingPrinterKeepsTheClockMovingThenShowsItsErrorBox) {
  struct Case {
    const char* what;
    std::function<void()> run;
    int errorRow, errorColumn;
    const char* errorText;
  } cases[] = {
      {"listing",
       [this] {
         platform.Keys("x");  // the error box
         ListByDiskNumber();
       },
       18, 24, "Make sure your Printer is On Line"},
      {"test label",
       [this] {
         Choose("l");
         platform.Keys("1\r1\r");
         Choose("t");
         platform.Keys("x");  // the error box
         PrintMenu();
       },
       16, 26, "Check Printer and Try Again!"},
  };
  for (const Case& c : cases) {
    platform.snapshots.clear();
    std::vector<ShownWhileWaiting> shown;
    SetPrinterOpenerForTests(
        [&] { return std::make_unique<ClockMovingPrinter>(OpenPrinterAt("|exec sleep 300", 800), platform, &shown); });
    try {
      c.run();
    } catch (...) {
      SetPrinterOpenerForTests(nullptr);
      throw;
    }
    SetPrinterOpenerForTests(nullptr);
    EXPECT_TRUE(platform.InputDone()) << c.what;
    EXPECT_TRUE(Seen(c.errorRow, c.errorColumn, c.errorText)) << c.what;
    ASSERT_GE(shown.size(), 3u) << c.what;
    for (std::size_t i = 1; i < shown.size(); ++i) {
      EXPECT_NE(shown[i].clock, shown[i - 1].clock) << c.what << " call " << i;
      EXPECT_GT(shown[i].presents, shown[i - 1].presents) << c.what << " call " << i;
    }
  }
}

TEST_F(PrintMenuTest, AReadOnlyFileShowsThePrinterErrorBox) {
  WriteWholeFile(output, "kept\r\n");
  chmod(output.c_str(), 0444);
  platform.Keys("x");
  // Permissions do not hold root back, so the listing runs as nobody.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    ListByDiskNumber();
    _exit(SawPrinterError() && platform.InputDone() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error box; 3: could not drop root";
  EXPECT_EQ(ReadWholeFile(output), "kept\r\n");
}

TEST_F(PrintMenuTest, LabelsPreviewPrintAndReturn) {
  Choose("l");
  platform.Keys(
      "3\r2\r"
      "2\r3\r");
  Choose("l");
  platform.Wait(2 * 4500);  // each label stays four seconds in the preview
  Choose("t");
  Choose("m");
  PrintMenu();
  EXPECT_TRUE(platform.InputDone());
  // 3 then 2 is refused and asked again; 2 to 3 prints two labels.
  EXPECT_TRUE(Seen(14, 25, "DISK # 2"));
  EXPECT_TRUE(Seen(16, 31, "Finished Printing!"));
  std::string printed = ReadWholeFile(output);
  EXPECT_EQ(printed.substr(0, 4),
            "\x1bG\x1b"
            "E");
  EXPECT_NE(printed.find("  DISK # 3"), std::string::npos);
  EXPECT_EQ(printed.find("  DISK # 1"), std::string::npos);
  EXPECT_NE(printed.find("  123456789012345678901234567890"), std::string::npos);
  EXPECT_EQ(ScreenRowText(14), std::string(80, ' '));
}

TEST_F(PrintMenuTest, ALabelErrorShowsItsBoxAndPutsTheModesBack) {
  // An empty start field: there is no record 0. The printer takes bytes,
  // so the modes are put back.
  Choose("l");
  platform.Keys("\r5\r");
  Choose("l");
  platform.Keys("x");
  PrintMenu();
  EXPECT_TRUE(platform.InputDone());
  EXPECT_TRUE(Seen(16, 26, "Check Printer and Try Again!"));
  EXPECT_EQ(platform.bells, 1);
  EXPECT_EQ(ReadWholeFile(output),
            "\x1bG\x1b"
            "E\x1bH\x1b"
            "F\r\n");
  // A printer that cannot be opened shows the same box.
  platform.snapshots.clear();
  Destination("/dev/calvodir-no-such-printer");
  Choose("l");
  platform.Keys("1\r1\r");
  Choose("t");
  platform.Keys("x");
  PrintMenu();
  EXPECT_TRUE(platform.InputDone());
  EXPECT_TRUE(Seen(16, 26, "Check Printer and Try Again!"));
  EXPECT_EQ(OpenCatalogueFiles(), 0);
}

}  // namespace

}  // namespace calvo
