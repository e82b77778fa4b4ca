/*
 * Drives tmux by running its command line as a child process for every action and reading the
 * answer through a pipe. The session's methods build argument lists, one helper adds the private
 * socket and the neutral configuration, and another forks, executes and collects the output.
 * StartProgram has to succeed before keys are sent or the screen is read, since those commands
 * address the session "e2e" that it creates. The waits poll, either captured screens or the
 * process entries under /proc, until a condition holds or the deadline passes.
 */
#include "tmux_session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/fixtures.h"

namespace calvo {

namespace {

namespace fs = std::filesystem;

// Runs a program (no shell) and gives its standard output.
std::string Run(const std::vector<std::string>& argv, int* status) {
  int out[2];
  // On this path *status is left untouched, which is why callers that ask for it preset it to -1.
  if (pipe(out) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    int quiet = open("/dev/null", O_WRONLY);  // "no server running" and the like
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    // execvp wants an array of char pointers closed by a null pointer; the strings stay owned by
    // argv.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only if execvp failed. _exit leaves without running the exit handlers and flushing
    // the buffers copied from the test process; 127 is the shell's status for a command not found.
    _exit(127);
  }
  // While the parent held this write end open, read would never report the end of the output.
  close(out[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int result = 0;
  // The wait comes after the output is drained: a child with more to write than the pipe holds
  // would otherwise block and never end.
  waitpid(pid, &result, 0);
  if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return text;
}

void Nap() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

// A steady clock, so that setting the system time cannot stretch or shorten a deadline.
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The command name stands in parentheses and may itself hold blanks or ')', so parsing starts
// after the last one: "42 (a) b) S 7" leaves "S 7", parent 7. A vanished process or a zombie gives
// -1.
int ParentOf(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 2));
  char state;
  int parent = -1;
  rest >> state >> parent;
  return state == 'Z' ? -1 : parent;
}

// A zombie still has its stat file although it has ended, so state Z counts as not alive.
bool ProcessAlive(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

}  // namespace

bool TmuxAvailable() {
  int status = -1;
  Run({"tmux", "-V"}, &status);
  return status == 0;
}

TmuxSession::TmuxSession() {
  // The process id separates test programs running side by side, the counter the sessions within
  // one of them.
  static int counter = 0;
  socket_ = "calvodir-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  // mkdtemp fills in the X's in place, so this must be a writable array; if it fails, folder_
  // stays empty.
  char pattern[] = "/tmp/calvodir-e2e-XXXXXX";
  if (mkdtemp(pattern) != nullptr) folder_ = pattern;
}

TmuxSession::~TmuxSession() {
  if (started_) Tmux({"kill-server"});
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

std::string TmuxSession::Tmux(std::vector<std::string> arguments, int* status) {
  // tmux itself in a UTF-8 locale whatever the test runs under (CI often has
  // none set), so the screen it reads back keeps the box and block glyphs.
  arguments.insert(arguments.begin(), {"env", "LC_ALL=C.UTF-8", "tmux", "-L", socket_, "-f", "/dev/null"});
  return Run(arguments, status);
}

void TmuxSession::StartProgram(const std::string& arguments, const std::string& environment) {
  std::string program = std::string(CALVODIR_BINARY) + (arguments.empty() ? "" : " " + arguments);
  // tmux closes a pane when its command ends; the sleep keeps the last screen readable. The
  // arguments are pasted in as shell text, so they may hold pipes and redirections.
  std::string script = program + "; echo EXITED $?; sleep 60";
  // The caller's variables follow the defaults, so a TERM among them wins. Quoting the script
  // keeps $? from being expanded by an outer shell.
  std::string command =
      "env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 " + environment + " sh -c " + ShellQuoted(script);
  int status = -1;
  Tmux({"new-session", "-d", "-x", "80", "-y", "25", "-s", "e2e", "-c", folder_, command}, &status);
  started_ = status == 0;
  ASSERT_TRUE(started_) << "tmux could not start a session";
}

// A string that tmux knows as a key name is pressed as that key, any other is typed: {"two",
// "Enter"} types three letters and confirms.
void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments{"send-keys", "-t", "e2e"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

void TmuxSession::SendBytes(const std::string& bytes) {
  std::vector<std::string> arguments{"send-keys", "-t", "e2e", "-H"};
  char hex[4];
  // With a signed char, 0x81 would be widened to ffffff81 and no longer fit two digits.
  for (unsigned char c : bytes) {
    std::snprintf(hex, sizeof hex, "%02x", c);
    arguments.push_back(hex);
  }
  Tmux(arguments);
}

// The mouse report names the column first: Click(3, 10) sends ESC[<0;10;3M for the press and the
// same with a small m for the release.
void TmuxSession::Click(int row, int column) {
  std::string at = std::to_string(column) + ";" + std::to_string(row);
  SendBytes("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
}

void TmuxSession::Resize(int columns, int rows) {
  Tmux({"resize-window", "-t", "e2e", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::string TmuxSession::Screen(bool withColours) {
  std::vector<std::string> arguments{"capture-pane", "-p", "-t", "e2e"};
  if (withColours) arguments.push_back("-e");
  return Tmux(arguments);
}

std::vector<std::string> TmuxSession::ScreenRows() {
  std::vector<std::string> rows;
  std::istringstream lines(Screen());
  std::string line;
  while (std::getline(lines, line)) rows.push_back(line);
  return rows;
}

std::string TmuxSession::PaneValue(const std::string& format) {
  std::string value = Tmux({"display-message", "-p", "-t", "e2e", format});
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value;
}

::testing::AssertionResult TmuxSession::WaitForText(const std::vector<std::string>& texts, int deadlineMs) {
  long long end = NowMs() + deadlineMs;
  std::string screen;
  for (;;) {
    // All texts are sought in one capture, and the deadline is checked only after a look, so the
    // screen is read at least once.
    screen = Screen();
    bool all = true;
    for (const std::string& text : texts) all = all && screen.find(text) != std::string::npos;
    if (all) return ::testing::AssertionSuccess();
    if (NowMs() > end) break;
    Nap();
  }
  std::string wanted;
  for (const std::string& text : texts) wanted += " \"" + text + "\"";
  return ::testing::AssertionFailure() << "the screen never showed" << wanted << "; it last showed:\n" << screen;
}

::testing::AssertionResult TmuxSession::WaitForNoText(const std::string& text, int deadlineMs) {
  long long end = NowMs() + deadlineMs;
  std::string screen;
  for (;;) {
    screen = Screen();
    // A text that has not appeared yet also counts as gone, so callers wait for it to show first.
    if (screen.find(text) == std::string::npos) return ::testing::AssertionSuccess();
    if (NowMs() > end) break;
    Nap();
  }
  return ::testing::AssertionFailure() << "\"" << text << "\" stayed on the screen:\n" << screen;
}

int TmuxSession::ProgramPid() {
  int shell = std::atoi(PaneValue("#{pane_pid}").c_str());
  if (shell <= 0) return 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    int pid = std::atoi(name.c_str());
    if (ParentOf(pid) != shell) continue;
    std::ifstream comm("/proc/" + name + "/comm");
    std::string command;
    std::getline(comm, command);
    // The name matters because the shell has other children: once the program has ended, its child
    // is the sleep, and the answer is 0.
    if (command == "calvodir") return pid;
  }
  return 0;
}

void TmuxSession::KillPane() { Tmux({"kill-pane", "-t", "e2e"}); }

void TmuxSession::KillServer() { Tmux({"kill-server"}); }

::testing::AssertionResult WaitForProcessEnd(int pid, int deadlineMs) {
  long long end = NowMs() + deadlineMs;
  // The process descends from the tmux server, not from the test, so waitpid cannot be used and
  // /proc is polled.
  while (ProcessAlive(pid)) {
    if (NowMs() > end) return ::testing::AssertionFailure() << "process " << pid << " is still running";
    Nap();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace calvo
