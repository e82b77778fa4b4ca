// A person at the real program: the sample disk added, one of its files
// found by SEARCH FOR FILE, the disk found by name, its description edited
// and the disk deleted, with both catalogue files read back after each step.
#include <gtest/gtest.h>

#include <string>

#include "catalog_steps.h"
#include "support/fixtures.h"
#include "tmux_session.h"

namespace calvo {

namespace {

class SearchScreenInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }

  std::string Disks() { return ReadWholeFile(tmux.folder() + "/BOXONE.DSK"); }
  std::string Files() { return ReadWholeFile(tmux.folder() + "/BOXONE.FIL"); }

  // A new catalogue BOXONE holding the sample disk, saved with its 9 files
  // as disk 1 "HOLIDAY PHOTOS", "BOX ONE"; back at the main menu.
  void AddSampleDisk() {
    const std::string image = SampleImage(tmux, "SAMPLE-A.IMG");
    tmux.StartProgram("", "CALVODIR_DRIVE_A=" + image);
    ASSERT_TRUE(tmux.WaitForText("<O>PEN FILE"));
    ASSERT_NO_FATAL_FAILURE(CreateCatalogue(tmux, "boxone"));
    ASSERT_NO_FATAL_FAILURE(AddFirstDisk(tmux, "holiday photos", "box one"));
    tmux.SendKeys({"m"});
    ASSERT_TRUE(tmux.WaitForText("<Q>UIT"));
    ASSERT_EQ(Disks().size(), 122u);
    ASSERT_EQ(Files().size(), 9u * 74);
  }

  // From the search prompt: the text typed, then the button's key.
  void SearchFor(const std::string& text, const std::string& button) {
    ASSERT_TRUE(tmux.WaitForText("SEARCH FOR ?"));
    tmux.SendKeys({text, "Enter"});
    ASSERT_TRUE(tmux.WaitForText("<M>AIN"));
    tmux.SendKeys({button});
  }

  TmuxSession tmux;
};

TEST_F(SearchScreenInTerminal, FindsEditsAndDeletesTheSampleDisk) {
  AddSampleDisk();
  if (HasFatalFailure()) return;
  tmux.SendKeys({"s"});
  SearchFor("readme", "f");
  ASSERT_TRUE(tmux.WaitForText({"SEARCHING FOR [ README ]    PRESS <ESC> KEY TO EXIT!!",
                                "README.TXT             49 Bytes   03-12-1994     10:15:00  DISK # 1",
                                "TO EXIT PRESS <ESC> KEY!!"}));
  tmux.SendKeys({"Escape"});

  SearchFor("holiday", "d");
  ASSERT_TRUE(tmux.WaitForText({"DISK NAME:HOLIDAY PHOTOS", "DESCRIPTION:BOX ONE", "<F>ORWARD"}));
  tmux.SendKeys({"e"});
  ASSERT_TRUE(tmux.WaitForText("HOLIDAY PHOTOS\u2588"));  // the name field, editing
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("BOX ONE\u2588"));
  tmux.SendKeys({"BSpace", "BSpace", "BSpace", "two", "Enter", "Enter", "Enter", "Enter", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("SAVING CHANGES!!"));
  ASSERT_TRUE(tmux.WaitForNoText("SAVING CHANGES!!"));
  std::string disks = Disks();
  ASSERT_EQ(disks.size(), 122u);
  EXPECT_EQ(disks.substr(0, 45), "00001HOLIDAY PHOTOS" + std::string(26, ' '));
  EXPECT_EQ(disks.substr(45, 40), "BOX TWO" + std::string(33, ' '));
  EXPECT_EQ(disks.substr(108, 14), " 1      9     ");

  tmux.SendKeys({"d"});
  ASSERT_TRUE(tmux.WaitForText("DISK NAME:DELETED"));
  EXPECT_EQ(Disks(), "00001DELETED" + std::string(110, ' '));
  std::string files = Files();
  ASSERT_EQ(files.size(), 9u * 74);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(files.substr(i * 74, 74), "DELETED" + std::string(67, ' ')) << i;

  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("<Q>UIT"));
  // The deleted disk is found no more.
  tmux.SendKeys({"s"});
  SearchFor("holiday", "d");
  ASSERT_TRUE(tmux.WaitForText("NO MATCHES WERE FOUND!!!"));
  ASSERT_TRUE(tmux.WaitForText("<Q>UIT"));
  tmux.SendKeys({"q"});
  EXPECT_TRUE(tmux.WaitForText("EXITED 0"));
}

}  // namespace

}  // namespace calvo
