// A person cataloguing a shareware floppy with the look inside archives
// turned on: a disk holding a ZIP, an ARJ and an LZH added through the
// screens, a file inside the ZIP found by the screen search and by --find,
// and the listing by file name printed with the members in it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalog_steps.h"
#include "support/archive_fixtures.h"
#include "support/fat_image_builder.h"
#include "support/fixtures.h"
#include "tmux_session.h"

namespace calvo {

namespace {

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
    image_.AddFile(name, ReadWholeFile(made));
  }

  TempDir work_;
  FatImage image_{"-F 12", 1440};
  TmuxSession tmux;
};

TEST_F(ArchivesInTerminal, AddsFindsAndPrintsTheFilesInsideArchives) {
  const std::string printer = tmux.folder() + "/printed.prn";
  tmux.StartProgram("", "CALVODIR_ARCHIVES=1 CALVODIR_DRIVE_A=" + image_.Path() + " CALVODIR_PRINTER=" + printer);
  ASSERT_TRUE(tmux.WaitForText("<O>PEN FILE"));
  ASSERT_NO_FATAL_FAILURE(CreateCatalogue(tmux, "bbs"));
  // Four files on the disk and four inside its archives.
  ASSERT_NO_FATAL_FAILURE(AddFirstDisk(tmux, "bbs disk", "games", {"# OF FILES: 8"}));

  // Each archive's line, then its members' lines with the mark in column 59.
  const std::string files = ReadWholeFile(tmux.folder() + "/BBS.FIL");
  ASSERT_EQ(files.size(), 8u * 74);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < files.size(); at += 74) lines.push_back(files.substr(at, 67));
  const std::string member = "12-10-1993     01:00:00 +[A     ]";
  const std::vector<std::string> want = {"GAMES.ZIP",
                                         "DOOM.WAD                3 Bytes   " + member,
                                         "README.TXT              7 Bytes   " + member,
                                         "TOOLS.ARJ",
                                         "PKUNZIP.EXE             2 Bytes   " + member,
                                         "UTIL.LZH",
                                         "LHARCM~1.DOC            5 Bytes   " + member,
                                         "NOTES.TXT"};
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
  ASSERT_TRUE(tmux.WaitForText(
      std::vector<std::string>{"SEARCHING FOR [ DOOM ]    PRESS <ESC> KEY TO EXIT!!",
                               "DOOM.WAD                3 Bytes   12-10-1993     01:00:00  DISK # 1"}));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("SEARCH FOR ?"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("<Q>UIT"));

  // The listing by file name holds every line, the members with their mark.
  ASSERT_NO_FATAL_FAILURE(PrintListingByFileName(tmux));
  std::vector<std::string> sorted = lines;
  std::sort(sorted.begin(), sorted.end());
  std::string body;
  for (const std::string& line : sorted) body += "   " + line + "   1     \r\n";
  const std::string printed = PrintedFile(printer, body.size());
  EXPECT_NE(printed.find(body), std::string::npos) << printed;
  EXPECT_NE(printed.find("   DOOM.WAD                3 Bytes   " + member + "   1     \r\n"), std::string::npos);
  tmux.SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitForText("EXITED 0"));

  // --find with a wildcard, among the members only.
  const std::string command =
      "cd '" + tmux.folder() + "' && timeout 60 " CALVODIR_BINARY " --find BBS 'DOOM.*' --in-archives > found.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadWholeFile(tmux.folder() + "/found.txt"),
            "DOOM.WAD                3 Bytes   " + member + "  00001  BBS DISK - GAMES  (in GAMES.ZIP)  \\GAMES.ZIP\\DOOM.WAD\n");
}

}  // namespace

}  // namespace calvo
