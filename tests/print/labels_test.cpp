/*
 * Checks the exact bytes of a printed label run and the layout of a single label. Most tests write
 * a small catalogue, run PrintLabelRun into a string and compare it with bytes built by the
 * helpers, while a recording watcher notes previews and printed labels. The layout tests skip the
 * printer and call BuildDiskLabel on one record. The rest cover a bad start number, restoring the
 * printer modes after a failure, and reading a number from typed text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/records.h"
#include "fixtures.h"
#include "platform/printer_stream.h"
#include "printer_fakes.h"
#include "print/label_run.h"
#include "print/record_source.h"
#include "print_fixture.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// The literal is split because E is a hexadecimal digit: written together, "\x1bE" would be read
// as one escape. The F in Off is split off for the same reason.
const std::string On =
    "\x1bG\x1b"
    "E";
const std::string Off =
    "\x1bH\x1b"
    "F\r\n";

class RecordingWatcher : public LabelWatcher {
 public:
  void ClearPreview() override { ++clears; }
  void Preview(const DiskLabel& label) override { previews.push_back(label); }
  void Printed() override { ++printed; }
  int clears = 0, printed = 0;
  std::vector<DiskLabel> previews;
};

TestDisk Disk(int number, std::string name, std::string description = "") {
  TestDisk disk;
  disk.number = number;
  disk.name = std::move(name);
  disk.description = std::move(description);
  return disk;
}

// The six printed lines of a label from its five texts.
std::string LabelBytes(const std::vector<std::string>& lines) {
  // The two modes wrap the label: ESC G comes before the first text line, and ESC H stands on a
  // sixth line that holds nothing else but two blanks.
  std::string bytes = "\x1bG";
  for (const std::string& line : lines) {
    EXPECT_EQ(line.size(), 30u) << line;
    bytes += "  " + line + "\r\n";
  }
  return bytes + "  \x1bH\r\n";
}

std::string Blank30() { return std::string(30, ' '); }
// Pads to the full 30 characters, counting positions from 1: "GAMES" at 12 is 11 blanks, 5 letters
// and 31 - 12 - 5 = 14 blanks. Position plus length must not pass 31, since the unsigned
// subtraction would wrap round to a huge count.
std::string Pos(int position, const std::string& text) {
  return Columns({{position, text}}) + std::string(31 - position - text.size(), ' ');
}

class LabelTest : public ::testing::Test {
 protected:
  std::string Run(long long start, long long end) {
    std::string sink;
    MemoryPrinter printer(&sink);
    PrintLabelRun("CAT", start, end, printer, watcher);
    return sink;
  }
  TempDirectory dir;
  RecordingWatcher watcher;
};

TEST_F(LabelTest, ARangeOfOneDiskPrintsOneLabelAndOneMoreLineEnd) {
  WriteCatalog("CAT", {Disk(1, "ONE"), Disk(2, "TWO"), Disk(3, "GAMES", "ARCADE")});
  EXPECT_EQ(Run(3, 3),
            On + LabelBytes({Pos(1, "DISK # 3"), Pos(12, "GAMES"), Blank30(), Pos(12, "ARCADE"), Blank30()}) + Off);
  ASSERT_EQ(watcher.previews.size(), 1u);
  EXPECT_EQ(watcher.previews[0][1], Pos(12, "GAMES"));
  EXPECT_EQ(watcher.printed, 1);
}

TEST_F(LabelTest, NumbersPastTheCatalogueAndRemovedOrStrayDisksGetNoLabel) {
  // Disk 2's name holds DELETED inside a word; record 3 claims number 7.
  WriteCatalog("CAT", {Disk(1, "A"), Disk(2, "UNDELETED FILES"), Disk(4, "D")});
  std::string dsk =
      DiskRecordBytes(Disk(1, "A")) + DiskRecordBytes(Disk(2, "UNDELETED FILES")) + DiskRecordBytes(Disk(7, "STRAY"));
  // Replaces the .DSK with three records, so numbers 4 and 5 lie past its end although the
  // catalogue was written with a disk 4.
  WriteWholeFile("CAT.DSK", dsk);
  EXPECT_EQ(Run(1, 5), On + LabelBytes({Pos(1, "DISK # 1"), Pos(14, "A"), Blank30(), Blank30(), Blank30()}) + Off);
  EXPECT_EQ(watcher.printed, 1);
}

TEST_F(LabelTest, NamesAreCentredOrSplitAtTheirLastBlankWithinThirty) {
  const std::string name29 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123";
  const std::string name30 = name29 + "4";
  const std::string name31 = name30 + "5";
  // The last blank within 30 positions is at position 20.
  const std::string name35 = "ABCDEFGHIJ KLMNOPQR STUVWXYZ1234567";
  // The only blank is at position 5: the second part, 36 characters, is
  // cut to 30 instead of failing the run.
  const std::string name40 = "ABCD EFGHIJKLMNOPQRSTUVWXYZ0123456789ABC";
  // A text starts at half of the blanks left over, and at 1 at the least: 5 characters leave 25,
  // which gives 12. The blank at the split belongs to both parts, so name35 gives 20 characters at
  // 5 and 16 at 7. With no blank to split at, as in name31, both lines stay empty.
  struct Case {
    std::string name;
    std::string line2, line3;
  } cases[] = {
      {name29, Pos(1, name29), Blank30()},
      {name30, name30, Blank30()},
      {name31, Blank30(), Blank30()},
      {name35, Pos(5, name35.substr(0, 20)), Pos(7, name35.substr(19))},
      {name40, Pos(12, "ABCD "), name40.substr(4, 30)},
      {"GAMES", Pos(12, "GAMES"), Blank30()},
  };
  for (const Case& c : cases) {
    TestDisk disk = Disk(1, c.name, c.name);
    DiskLabel label = BuildDiskLabel(DiskRecordBytes(disk));
    EXPECT_EQ(label[1], c.line2) << c.name;
    EXPECT_EQ(label[2], c.line3) << c.name;
    // The description follows the same rules on lines 4 and 5.
    EXPECT_EQ(label[3], c.line2) << c.name;
    EXPECT_EQ(label[4], c.line3) << c.name;
  }
}

TEST_F(LabelTest, SetInformationEndsAtPositionTwentyNine) {
  TestDisk disk = Disk(7, "SET");
  disk.setPart = "2";
  disk.setTotal = "3";
  DiskLabel label = BuildDiskLabel(DiskRecordBytes(disk));
  // The set text starts at 18 and is 12 characters long, so it ends at 29 and one blank fills the
  // line.
  EXPECT_EQ(label[0], Columns({{1, "DISK # 7"}, {18, "DISK #2 of 3"}}) + " ");
  // A part of "0" means no set, so the total left at "3" is not printed either.
  disk.setPart = "0";
  EXPECT_EQ(BuildDiskLabel(DiskRecordBytes(disk))[0], Pos(1, "DISK # 7"));
}

TEST_F(LabelTest, TheTestLabelIsTheDigitRulerFiveTimes) {
  std::string sink;
  MemoryPrinter printer(&sink);
  PrintTestLabelJob(printer);
  std::string ruler = "  123456789012345678901234567890\r\n";
  EXPECT_EQ(sink, On + ruler + ruler + ruler + ruler + ruler + Off);
}

TEST_F(LabelTest, AStartOfZeroReadsNoRecordAndFails) {
  WriteCatalog("CAT", {Disk(1, "A")});
  for (const char* start : {"", "0", "-2"}) {
    std::string sink;
    MemoryPrinter printer(&sink);
    // The modes are switched on before the range fault is thrown, so the sink holds exactly On.
    // Whoever catches the fault has to call RestoreLabelModes, or the printer stays in those
    // modes.
    EXPECT_THROW(PrintLabelRun("CAT", RangeValue(start), 5, printer, watcher), LabelRangeFault) << start;
    EXPECT_EQ(sink, On) << start;
    RestoreLabelModes(printer);
    EXPECT_EQ(sink, On + Off) << start;
  }
  EXPECT_EQ(watcher.printed, 0);
}

TEST_F(LabelTest, RestoringModesOnAPrinterThatTakesNoBytesIsQuiet) {
  FailingPrinter printer(0);
  EXPECT_THROW(printer.Write("x"), PrinterFault);
  // The bare call is the check: a PrinterFault that escaped from it would fail the test.
  RestoreLabelModes(printer);
}

// Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Text without a leading number
// gives 0, which the label run refuses as a start.
TEST(RangeValueTest, LeadingNumberRoundedHalfToEven) {
  struct {
    const char* text;
    long long value;
  } cases[] = {{"", 0},    {"   ", 0}, {"12", 12}, {" 7", 7},  {"3X", 3},
               {"2.5", 2}, {"3.5", 4}, {"2.6", 3}, {"-1", -1}, {"ABC", 0}};
  for (const auto& c : cases) EXPECT_EQ(RangeValue(c.text), c.value) << c.text;
}

}  // namespace

}  // namespace calvo
