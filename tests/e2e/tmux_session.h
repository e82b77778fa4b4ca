// Drives the real program in a detached tmux session of exactly 80x25 on a
// private server, and reads the screen back. Waits poll the screen until a
// text appears; their deadline only guards against a hang, and a miss
// reports the last screen seen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calvo {

bool TmuxAvailable();

class TmuxSession {
 public:
  TmuxSession();
  ~TmuxSession();  // kills the private server, whatever happened
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Runs the program in the pane under sh, then prints "EXITED <status>" and
  // keeps the pane open. The working directory is a fresh empty folder.
  void StartProgram(const std::string& arguments = "", const std::string& environment = "");

  // tmux key names ("q", "C-c", "Enter") or raw bytes.
  void SendKeys(const std::vector<std::string>& keys);
  void SendBytes(const std::string& bytes);
  // A left click (press and release) at a 1-based row and column.
  void Click(int row, int column);
  void Resize(int columns, int rows);

  std::string Screen(bool withColours = false);
  std::vector<std::string> ScreenRows();
  // A tmux format of the pane, e.g. "#{mouse_any_flag}".
  std::string PaneValue(const std::string& format);

  // Until every one of the texts is on the screen at the same time.
  ::testing::AssertionResult WaitForText(const std::vector<std::string>& texts, int deadlineMs = 15000);
  ::testing::AssertionResult WaitForText(const std::string& text, int deadlineMs = 15000) {
    return WaitForText(std::vector<std::string>{text}, deadlineMs);
  }
  // Until the text is gone from the screen.
  ::testing::AssertionResult WaitForNoText(const std::string& text, int deadlineMs = 15000);

  // The program's process id (the child of the pane's shell), 0 when gone.
  int ProgramPid();
  // Closes the pane's terminal, as when a terminal window is shut.
  void KillPane();
  // Kills the private tmux server: every terminal of it goes away at once.
  void KillServer();
  const std::string& folder() const { return folder_; }

 private:
  std::string Tmux(std::vector<std::string> arguments, int* status = nullptr);
  std::string socket_;
  std::string folder_;
  bool started_ = false;
};

// Until the process is gone.
::testing::AssertionResult WaitForProcessEnd(int pid, int deadlineMs = 15000);

}  // namespace calvo
