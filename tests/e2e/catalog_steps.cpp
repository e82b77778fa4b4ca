/*
 * Types keys into the program and waits for the screen text they should bring, so that the next
 * keys reach the screen meant for them. The steps share nothing but the session passed in, and
 * their order matters: a catalogue must be open before a disk is added, and the caller has to go
 * back from the add screen to the main menu before printing. Files are handled apart from the
 * screen, by unpacking through the shell and by reading again until enough bytes are there.
 */
#include "catalog_steps.h"

#include <unistd.h>

#include <cstdlib>

#include "support/fixtures.h"
#include "text/ascii_case.h"

namespace calvo {

std::string SampleImage(const TmuxSession& tmux, const std::string& name) {
  const std::string image = tmux.folder() + "/" + name;
  const std::string command =
      "gzip -dc " + ShellQuoted(CALVODIR_SOURCE_DIR "/tools/samples/" + name + ".gz") + " > " + ShellQuoted(image);
  // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void; the path
  // comes back even when unpacking failed.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return image;
}

void CreateCatalogue(TmuxSession& tmux, const std::string& name, const std::string& menuKey) {
  tmux.SendKeys({menuKey});
  ASSERT_TRUE(tmux.WaitForText("Enter Database Name To Open"));
  tmux.SendKeys({name, "Enter"});
  ASSERT_TRUE(tmux.WaitForText(std::vector<std::string>{"File Does Not Exist! Open It?", "<Y>es           <N>o"}));
  tmux.SendKeys({"y"});
  ASSERT_TRUE(tmux.WaitForNoText("File Does Not Exist!"));
}

void AddFirstDisk(TmuxSession& tmux, const std::string& name, const std::string& description,
                  const std::vector<std::string>& infoTexts) {
  tmux.SendKeys({"a"});
  ASSERT_TRUE(tmux.WaitForText("Add Disks To file"));
  tmux.SendKeys({"a"});  // GET INFO on drive A
  std::vector<std::string> info = infoTexts;
  info.push_back("< PRESS ENTER TO EXIT >");
  ASSERT_TRUE(tmux.WaitForText(info));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForNoText("PRESS ENTER TO EXIT"));
  tmux.SendKeys({"f"});  // ADD TO FILE
  ASSERT_TRUE(tmux.WaitForText(std::vector<std::string>{"<ESC> Key To Exit", "DISK #:00001"}));
  tmux.SendKeys({"e"});
  ASSERT_TRUE(tmux.WaitForText("DISK NAME:\u2588"));  // the field's block cursor
  tmux.SendKeys({name, "Enter"});
  ASSERT_TRUE(tmux.WaitForText("DESCRIPTION:\u2588"));
  // Description, then type, free space, set position and set size as found.
  tmux.SendKeys({description, "Enter", "Enter", "Enter", "Enter", "Enter"});
  ASSERT_TRUE(tmux.WaitForText(UpperAscii(description)));  // the fields keep what is typed in upper case
  tmux.SendKeys({"f"});                                    // SAVE WITH ALL FILES
  ASSERT_TRUE(tmux.WaitForText("Add Disks To file"));
  // Waits for the form's own key hint to go, so the step does not return while the form is still
  // drawn.
  ASSERT_TRUE(tmux.WaitForNoText("<ESC> Key To Exit"));
}

void PrintListingByFileName(TmuxSession& tmux) {
  tmux.SendKeys({"p"});
  ASSERT_TRUE(tmux.WaitForText("Print Disk Label or Database?"));
  tmux.SendKeys({"d"});
  ASSERT_TRUE(tmux.WaitForText("-----< PRINT MENU >-----"));
  tmux.SendKeys({"f"});
  ASSERT_TRUE(tmux.WaitForNoText("-----< PRINT MENU >-----"));
  ASSERT_TRUE(tmux.WaitForText("<Q>UIT"));
}

std::string PrintedFile(const std::string& path, std::size_t bytes) {
  // At most 300 reads with 50 ms between them. Text longer than asked for comes back whole, so an
  // equality check also catches surplus output.
  for (int waited = 0; waited < 15000; waited += 50) {
    std::string text = ReadWholeFile(path);
    if (text.size() >= bytes) return text;
    usleep(50 * 1000);
  }
  return ReadWholeFile(path);
}

}  // namespace calvo
