// A person at the real program: creating a catalogue and adding a floppy
// image with all its files, then reading the catalogue files back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tmux_session.h"

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CatalogInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }

  // Unpacks a shipped sample image into the program's folder.
  std::string SampleImage(const std::string& name) {
    std::string image = tmux.folder() + "/" + name;
    std::string command = "gzip -dc '" CALVODIR_SOURCE_DIR "/tools/samples/" + name + ".gz' > '" +
                          image + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return image;
  }

  // Open from the menu: type the name, answer the question with Y.
  void CreateCatalogue(const std::string& name) {
    tmux.SendKeys({"o"});
    ASSERT_TRUE(tmux.WaitForText("Enter Database Name To Open"));
    tmux.SendKeys({name, "Enter"});
    ASSERT_TRUE(tmux.WaitForText(std::vector<std::string>{"File Does Not Exist! Open It?", "<Y>es           <N>o"}));
    tmux.SendKeys({"y"});
    ASSERT_TRUE(tmux.WaitForNoText("File Does Not Exist!"));
  }

  TmuxSession tmux;
};

TEST_F(CatalogInTerminal, OpenCreatesAnEmptyCatalogue) {
  tmux.StartProgram();
  ASSERT_TRUE(tmux.WaitForText("<O>PEN FILE"));
  CreateCatalogue("mydisks");  // typed in lower case, stored in upper case
  EXPECT_EQ(FileText(tmux.folder() + "/MYDISKS.DSK"), "");
  EXPECT_EQ(FileText(tmux.folder() + "/MYDISKS.FIL"), "");
  EXPECT_TRUE(std::filesystem::exists(tmux.folder() + "/MYDISKS.FIL"));
  tmux.SendKeys({"q"});
  EXPECT_TRUE(tmux.WaitForText("EXITED 0"));
}

TEST_F(CatalogInTerminal, AddsTheSampleDiskWithAllItsFiles) {
  std::string image = SampleImage("SAMPLE-A.IMG");
  tmux.StartProgram("", "CALVODIR_DRIVE_A=" + image);
  ASSERT_TRUE(tmux.WaitForText("<A>DD TO DATABASE"));
  CreateCatalogue("boxone");

  tmux.SendKeys({"a"});
  ASSERT_TRUE(tmux.WaitForText("Add Disks To file"));
  tmux.SendKeys({"a"});  // GET INFO on drive A
  ASSERT_TRUE(tmux.WaitForText({"DISK TYPE: 3 1/2 HD", "TOTAL BYTES:  1474560",
                                "# OF FILES: 9", "< PRESS ENTER TO EXIT >"}));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForNoText("PRESS ENTER TO EXIT"));
  tmux.SendKeys({"f"});  // ADD TO FILE
  ASSERT_TRUE(tmux.WaitForText(std::vector<std::string>{"<ESC> Key To Exit", "DISK #:00001"}));
  tmux.SendKeys({"e"});
  ASSERT_TRUE(tmux.WaitForText("DISK NAME:\u2588"));  // the field's block cursor
  tmux.SendKeys({"holiday photos", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("DESCRIPTION:\u2588"));
  // Description, then type, free space, set position and set size as found.
  tmux.SendKeys({"box one", "Enter", "Enter", "Enter", "Enter", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("BOX ONE"));
  tmux.SendKeys({"f"});  // SAVE WITH ALL FILES
  ASSERT_TRUE(tmux.WaitForText("Add Disks To file"));
  ASSERT_TRUE(tmux.WaitForNoText("<ESC> Key To Exit"));

  std::string disks = FileText(tmux.folder() + "/BOXONE.DSK");
  std::string files = FileText(tmux.folder() + "/BOXONE.FIL");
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
  EXPECT_NE(files.find("README.TXT             49 Bytes   03-12-1994     10:15:00  [A     ]"),
            std::string::npos);

  tmux.SendKeys({"m"});
  ASSERT_TRUE(tmux.WaitForText("<Q>UIT"));
  tmux.SendKeys({"q"});
  EXPECT_TRUE(tmux.WaitForText("EXITED 0"));
}

}  // namespace
