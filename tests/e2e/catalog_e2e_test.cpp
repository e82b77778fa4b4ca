// A person at the real program: creating a catalogue and adding a floppy
// image with all its files, then reading the catalogue files back, and
// printing the catalogue by file name and the disk's label to a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog_steps.h"
#include "support/fixtures.h"
#include "tmux_session.h"

namespace calvo {

namespace {

class CatalogInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }

  // From the main menu: the disk in drive A saved as disk 1 with all its
  // files, named HOLIDAY PHOTOS, described BOX ONE; back at the add screen.
  void AddSampleDisk() {
    AddFirstDisk(tmux, "holiday photos", "box one", {"DISK TYPE: 3 1/2 HD", "TOTAL BYTES:  1474560", "# OF FILES: 9"});
  }

  TmuxSession tmux;
};

TEST_F(CatalogInTerminal, OpenCreatesAnEmptyCatalogue) {
  tmux.StartProgram();
  ASSERT_TRUE(tmux.WaitForText("<O>PEN FILE"));
  ASSERT_NO_FATAL_FAILURE(CreateCatalogue(tmux, "mydisks"));  // typed in lower case, stored in upper case
  EXPECT_EQ(ReadWholeFile(tmux.folder() + "/MYDISKS.DSK"), "");
  EXPECT_EQ(ReadWholeFile(tmux.folder() + "/MYDISKS.FIL"), "");
  EXPECT_TRUE(std::filesystem::exists(tmux.folder() + "/MYDISKS.FIL"));
  tmux.SendKeys({"q"});
  EXPECT_TRUE(tmux.WaitForText("EXITED 0"));
}

TEST_F(CatalogInTerminal, AddsTheSampleDiskWithAllItsFiles) {
  std::string image = SampleImage(tmux, "SAMPLE-A.IMG");
  tmux.StartProgram("", "CALVODIR_DRIVE_A=" + image);
  ASSERT_TRUE(tmux.WaitForText("<A>DD TO DATABASE"));
  ASSERT_NO_FATAL_FAILURE(CreateCatalogue(tmux, "boxone"));
  ASSERT_NO_FATAL_FAILURE(AddSampleDisk());

  std::string disks = ReadWholeFile(tmux.folder() + "/BOXONE.DSK");
  std::string files = ReadWholeFile(tmux.folder() + "/BOXONE.FIL");
  ASSERT_EQ(disks.size(), 122u);
  EXPECT_EQ(disks.substr(0, 5), "00001");
  EXPECT_EQ(disks.substr(5, 40), std::string("HOLIDAY PHOTOS") + std::string(26, ' '));
  EXPECT_EQ(disks.substr(45, 40), std::string("BOX ONE") + std::string(33, ' '));
  EXPECT_EQ(disks.substr(85, 9), "3 1/2 HD ");
  EXPECT_EQ(disks.substr(108, 14), " 1      9     ");
  ASSERT_EQ(files.size(), 9u * 74);
  EXPECT_EQ(files.substr(0, 12), "SAMPLEDI.SK1");  // the volume label comes first
  EXPECT_EQ(files.substr(21, 10), "Disk Label");
  for (int i = 0; i < 9; ++i) EXPECT_EQ(files.substr(i * 74 + 67, 7), " 1     ") << i;
  EXPECT_NE(files.find("README.TXT             49 Bytes   03-12-1994     10:15:00  [A     ]"), std::string::npos);

  tmux.SendKeys({"m"});
  ASSERT_TRUE(tmux.WaitForText("<Q>UIT"));
  tmux.SendKeys({"q"});
  EXPECT_TRUE(tmux.WaitForText("EXITED 0"));
}

// The files of the sample disk as its directories hold them (every
// directory, the volume label first; sub-directories themselves are not
// files), written out here by hand from the image.
struct SampleFile {
  const char* name;
  int size;                // -1: the volume label
  const char* date;        // mm-dd-yyyy
  const char* time;        // hh:mm:ss
  const char* attributes;  // the six letter columns A D V S H P
};
constexpr SampleFile SampleFiles[] = {
    {"SAMPLEDI.SK1", -1, "03-14-2015", "09:26:52", "  V   "}, {"README.TXT", 49, "03-12-1994", "10:15:00", "A     "},
    {"CONFIG.SYS", 10, "03-12-1994", "10:16:30", "A     "},   {"MOTHER.TXT", 35, "04-02-1994", "18:20:10", "A     "},
    {"BANK.TXT", 34, "05-09-1994", "09:05:44", "A     "},     {"1993.TXT", 17, "12-31-1993", "23:59:58", "A     "},
    {"SCORES.DAT", 10, "06-01-1994", "14:30:00", "A     "},   {"HIDDEN.DAT", 16, "03-12-1994", "10:20:00", "A   H "},
    {"KEEP.TXT", 26, "03-12-1994", "10:21:00", "A    P"},
};

// The 67-character file line: the name from column 1, the size ending in
// column 25 (with its leading blank) or "Disk Label" over columns 22-31,
// " Bytes   ", the date, five blanks, the time, two blanks, [letters].
std::string FileLine(const SampleFile& file) {
  std::string line(25, ' ');
  line.replace(0, std::string(file.name).size(), file.name);
  std::string size = file.size < 0 ? "" : " " + std::to_string(file.size);
  line.replace(25 - size.size(), size.size(), size);
  line += " Bytes   ";
  if (file.size < 0) line.replace(21, 10, "Disk Label");
  return line + file.date + "     " + file.time + "  [" + file.attributes + "]";
}

std::string PrinterLine(const std::string& text) { return text + "\r\n"; }

TEST_F(CatalogInTerminal, PrintsTheSampleDiskByFileNameAndItsLabel) {
  std::string image = SampleImage(tmux, "SAMPLE-A.IMG");
  std::string printer = tmux.folder() + "/printed.prn";
  tmux.StartProgram("", "CALVODIR_DRIVE_A=" + image + " CALVODIR_PRINTER=" + printer);
  ASSERT_TRUE(tmux.WaitForText("<A>DD TO DATABASE"));
  ASSERT_NO_FATAL_FAILURE(CreateCatalogue(tmux, "boxone"));
  ASSERT_NO_FATAL_FAILURE(AddSampleDisk());
  tmux.SendKeys({"m"});
  ASSERT_TRUE(tmux.WaitForText("<Q>UIT"));

  // The listing by file name: one page, the files in the order of their
  // names by character code, each line from column 4 with the disk number
  // as stored.
  std::vector<std::string> lines;
  for (const SampleFile& file : SampleFiles) lines.push_back(FileLine(file));
  std::sort(lines.begin(), lines.end());
  const std::string equals(79, '='), dashes(79, '-');
  std::string listing =
      PrinterLine(equals) +
      PrinterLine("PRINT FILE: BOXONE" + std::string(15, ' ') + "CALVORENTHE" + std::string(27, ' ') + "PAGE # 1") +
      PrinterLine(equals) +
      PrinterLine("   FILENAME" + std::string(16, ' ') + "SIZE" + std::string(9, ' ') + "DATE" + std::string(10, ' ') +
                  "TIME" + std::string(5, ' ') + "ATTRIB" + std::string(3, ' ') + "DISK #") +
      PrinterLine(dashes);
  for (const std::string& line : lines) listing += PrinterLine("   " + line + "   1     ");
  listing += PrinterLine(equals) + PrinterLine("\f");
  ASSERT_EQ(lines.front().substr(0, 8), "1993.TXT");

  ASSERT_NO_FATAL_FAILURE(PrintListingByFileName(tmux));
  EXPECT_EQ(PrintedFile(printer, listing.size()), listing);

  // The label of disk 1: double-strike and emphasized on, the label (its
  // own double-strike on, five lines of two blanks and 30 columns, then
  // double-strike off on a sixth line), both modes off and a line end.
  // HOLIDAY PHOTOS (14) starts at position (30 - 14) / 2 = 8; BOX ONE (7)
  // at 11.5, rounded to the even 12.
  auto labelLine = [](int position, const std::string& text) {
    std::string line(30, ' ');
    line.replace(static_cast<std::size_t>(position - 1), text.size(), text);
    return PrinterLine("  " + line);
  };
  std::string label = std::string(
                          "\x1bG\x1b"
                          "E") +
                      "\x1bG" + labelLine(1, "DISK # 1") + labelLine(8, "HOLIDAY PHOTOS") + labelLine(1, "") +
                      labelLine(12, "BOX ONE") + labelLine(1, "") + PrinterLine("  \x1bH") +
                      PrinterLine(
                          "\x1bH\x1b"
                          "F");

  tmux.SendKeys({"p"});
  ASSERT_TRUE(tmux.WaitForText("Print Disk Label or Database?"));
  tmux.SendKeys({"l"});
  ASSERT_TRUE(tmux.WaitForText("Print Disk Labels from :"));
  tmux.SendKeys({"1", "Enter", "1", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Print <L>abels"));
  tmux.SendKeys({"l"});
  ASSERT_TRUE(tmux.WaitForText("Finished Printing!"));
  EXPECT_EQ(PrintedFile(printer, listing.size() + label.size()), listing + label);

  tmux.SendKeys({"m"});
  ASSERT_TRUE(tmux.WaitForText("<Q>UIT"));
  tmux.SendKeys({"q"});
  EXPECT_TRUE(tmux.WaitForText("EXITED 0"));
}

// The disk form proposes disk 00001 when it opens; while it is open,
// calvodir --add saves another image as disk 00001. The form's save then
// goes past that disk instead of over it, says so, and both disks keep
// their own files.
TEST_F(CatalogInTerminal, AFormOpenWhileTheBatchAddTakesItsNumberSavesPastIt) {
  const std::string image = SampleImage(tmux, "SAMPLE-A.IMG");
  SampleImage(tmux, "SAMPLE-B.IMG");
  tmux.StartProgram("", "CALVODIR_DRIVE_A=" + image);
  ASSERT_TRUE(tmux.WaitForText("<A>DD TO DATABASE"));
  ASSERT_NO_FATAL_FAILURE(CreateCatalogue(tmux, "boxone"));
  tmux.SendKeys({"a"});
  ASSERT_TRUE(tmux.WaitForText("Add Disks To file"));
  tmux.SendKeys({"a"});  // GET INFO on drive A
  ASSERT_TRUE(tmux.WaitForText("< PRESS ENTER TO EXIT >"));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForNoText("PRESS ENTER TO EXIT"));
  tmux.SendKeys({"f"});  // ADD TO FILE
  ASSERT_TRUE(tmux.WaitForText(std::vector<std::string>{"<ESC> Key To Exit", "DISK #:00001"}));
  tmux.SendKeys({"e"});
  ASSERT_TRUE(tmux.WaitForText("DISK NAME:\u2588"));
  tmux.SendKeys({"mine", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("DESCRIPTION:\u2588"));
  tmux.SendKeys({"Enter", "Enter", "Enter", "Enter", "Enter"});
  ASSERT_TRUE(tmux.WaitForNoText("DESCRIPTION:\u2588"));

  const std::string add = "cd " + ShellQuoted(tmux.folder()) + " && timeout 60 " + ShellQuoted(CALVODIR_BINARY) +
                          " --add BOXONE SAMPLE-B.IMG > added.txt 2>&1";
  ASSERT_EQ(std::system(add.c_str()), 0) << ReadWholeFile(tmux.folder() + "/added.txt");
  EXPECT_EQ(ReadWholeFile(tmux.folder() + "/added.txt").substr(0, 6), "00001 ");
  const std::string theirs = ReadWholeFile(tmux.folder() + "/BOXONE.DSK");
  const std::string theirFiles = ReadWholeFile(tmux.folder() + "/BOXONE.FIL");
  ASSERT_EQ(theirs.size(), 122u);

  tmux.SendKeys({"f"});  // SAVE WITH ALL FILES
  ASSERT_TRUE(tmux.WaitForText("DISK 00001 WAS TAKEN - SAVED AS DISK 00002!!!"));
  ASSERT_TRUE(tmux.WaitForText("Add Disks To file"));

  const std::string disks = ReadWholeFile(tmux.folder() + "/BOXONE.DSK");
  const std::string files = ReadWholeFile(tmux.folder() + "/BOXONE.FIL");
  ASSERT_EQ(disks.size(), 244u);
  EXPECT_EQ(disks.substr(0, 122), theirs);
  EXPECT_EQ(disks.substr(122, 5), "00002");
  EXPECT_EQ(disks.substr(127, 40), "MINE" + std::string(36, ' '));
  const std::size_t theirCount = theirFiles.size() / 74;
  // FirstFile of disk 2: the record after the batch add's files.
  const std::string firstFile = " " + std::to_string(theirCount + 1);
  EXPECT_EQ(disks.substr(230, 7), firstFile + std::string(7 - firstFile.size(), ' '));
  ASSERT_EQ(files.size(), theirFiles.size() + 9u * 74);
  EXPECT_EQ(files.substr(0, theirFiles.size()), theirFiles);
  for (std::size_t i = theirCount; i < theirCount + 9; ++i) EXPECT_EQ(files.substr(i * 74 + 67, 7), " 2     ") << i;

  tmux.SendKeys({"m"});
  ASSERT_TRUE(tmux.WaitForText("<Q>UIT"));
  tmux.SendKeys({"q"});
  EXPECT_TRUE(tmux.WaitForText("EXITED 0"));
}

}  // namespace

}  // namespace calvo
