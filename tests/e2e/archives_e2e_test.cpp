// A person cataloguing a shareware floppy with the look inside archives
// turned on: a disk holding a ZIP, an ARJ and an LZH added through the
// screens, a file inside the ZIP found by the screen search and by --find,
// and the listing by file name printed with the members in it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/archive_fixtures.h"
#include "support/fat_image_builder.h"
#include "tmux_session.h"

namespace calvo {

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits until the printer file holds at least `bytes` bytes.
std::string PrintedFile(const std::string& path, std::size_t bytes) {
  for (int waited = 0; waited < 15000; waited += 50) {
    std::string text = FileText(path);
    if (text.size() >= bytes) return text;
    usleep(50 * 1000);
  }
  return FileText(path);
}

constexpr const char* Stamp = "1993-12-10 01:00:00";

class ArchivesInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    for (FixtureArchive format : {FixtureArchive::Zip, FixtureArchive::Arj, FixtureArchive::Lzh}) {
      if (!ArchiverInstalled(format)) {
        GTEST_SKIP() << ArchiverOf(format) << " is not installed: tools/install-deps.sh installs it";
      }
    }
    Put(FixtureArchive::Zip, "GAMES.ZIP", {{"DOOM.WAD", "wad"}, {"readme.txt", "read me"}});
    Put(FixtureArchive::Arj, "TOOLS.ARJ", {{"pkunzip.exe", "MZ"}});
    Put(FixtureArchive::Lzh, "UTIL.LZH", {{"LharcManual.doc", "lharc"}});
    image_.AddFile("NOTES.TXT", "notes");
  }

  void Put(FixtureArchive format, const std::string& name, const std::vector<FixtureFile>& files) {
    const std::string made = work_.Path() + "/" + name;
    MakeArchive(format, work_.Path() + "/" + name + ".files", files, Stamp, made);
    image_.AddFile(name, FileText(made));
  }

  TempDir work_;
  FatImage image_{"-F 12", 1440};
  TmuxSession tmux;
};

TEST_F(ArchivesInTerminal, AddsFindsAndPrintsTheFilesInsideArchives) {
  const std::string printer = tmux.folder() + "/printed.prn";
  tmux.StartProgram("", "CALVODIR_ARCHIVES=1 CALVODIR_DRIVE_A=" + image_.Path() +
                            " CALVODIR_PRINTER=" + printer);
  ASSERT_TRUE(tmux.WaitForText("<O>PEN FILE"));
  tmux.SendKeys({"o"});
  ASSERT_TRUE(tmux.WaitForText("Enter Database Name To Open"));
  tmux.SendKeys({"bbs", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("File Does Not Exist! Open It?"));
  tmux.SendKeys({"y"});
  ASSERT_TRUE(tmux.WaitForNoText("File Does Not Exist!"));

  // Four files on the disk and four inside its archives.
  tmux.SendKeys({"a"});
  ASSERT_TRUE(tmux.WaitForText("Add Disks To file"));
  tmux.SendKeys({"a"});
  ASSERT_TRUE(tmux.WaitForText(std::vector<std::string>{"# OF FILES: 8", "< PRESS ENTER TO EXIT >"}));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForNoText("PRESS ENTER TO EXIT"));
  tmux.SendKeys({"f"});
  ASSERT_TRUE(tmux.WaitForText("DISK #:00001"));
  tmux.SendKeys({"e"});
  ASSERT_TRUE(tmux.WaitForText("DISK NAME:\u2588"));
  tmux.SendKeys({"bbs disk", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("DESCRIPTION:\u2588"));
  tmux.SendKeys({"games", "Enter", "Enter", "Enter", "Enter", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("GAMES"));
  tmux.SendKeys({"f"});
  ASSERT_TRUE(tmux.WaitForText("Add Disks To file"));
  ASSERT_TRUE(tmux.WaitForNoText("<ESC> Key To Exit"));

  // Each archive's line, then its members' lines with the mark in column 59.
  const std::string files = FileText(tmux.folder() + "/BBS.FIL");
  ASSERT_EQ(files.size(), 8u * 74);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < files.size(); at += 74) lines.push_back(files.substr(at, 67));
  const std::string member = "12-10-1993     01:00:00 +[A     ]";
  const std::vector<std::string> want = {
      "GAMES.ZIP", "DOOM.WAD                3 Bytes   " + member,
      "README.TXT              7 Bytes   " + member, "TOOLS.ARJ",
      "PKUNZIP.EXE             2 Bytes   " + member, "UTIL.LZH",
      "LHARCM~1.DOC            5 Bytes   " + member, "NOTES.TXT"};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, want[i].size()), want[i]) << i;
    EXPECT_EQ(lines[i][58] == '+', want[i].size() > 12) << i;
  }

  // The screen search finds the member like any file.
  tmux.SendKeys({"m"});
  ASSERT_TRUE(tmux.WaitForText("<Q>UIT"));
  tmux.SendKeys({"s"});
  ASSERT_TRUE(tmux.WaitForText("SEARCH FOR ?"));
  tmux.SendKeys({"doom", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("<M>AIN"));
  tmux.SendKeys({"f"});
  ASSERT_TRUE(tmux.WaitForText(std::vector<std::string>{"SEARCHING FOR [ DOOM ]    PRESS <ESC> KEY TO EXIT!!",
                                "DOOM.WAD                3 Bytes   12-10-1993     01:00:00  DISK # 1"}));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("SEARCH FOR ?"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("<Q>UIT"));

  // The listing by file name holds every line, the members with their mark.
  tmux.SendKeys({"p"});
  ASSERT_TRUE(tmux.WaitForText("Print Disk Label or Database?"));
  tmux.SendKeys({"d"});
  ASSERT_TRUE(tmux.WaitForText("-----< PRINT MENU >-----"));
  tmux.SendKeys({"f"});
  ASSERT_TRUE(tmux.WaitForNoText("-----< PRINT MENU >-----"));
  ASSERT_TRUE(tmux.WaitForText("<Q>UIT"));
  std::vector<std::string> sorted = lines;
  std::sort(sorted.begin(), sorted.end());
  std::string body;
  for (const std::string& line : sorted) body += "   " + line + "   1     \r\n";
  const std::string printed = PrintedFile(printer, body.size());
  EXPECT_NE(printed.find(body), std::string::npos) << printed;
  EXPECT_NE(printed.find("   DOOM.WAD                3 Bytes   " + member + "   1     \r\n"),
            std::string::npos);
  tmux.SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitForText("EXITED 0"));

  // --find with a wildcard, among the members only.
  const std::string command = "cd '" + tmux.folder() + "' && timeout 60 " CALVODIR_BINARY
                              " --find BBS 'DOOM.*' --in-archives > found.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(FileText(tmux.folder() + "/found.txt"),
            "DOOM.WAD                3 Bytes   " + member + "  00001  BBS DISK - GAMES\n");
}

}  // namespace

}  // namespace calvo
