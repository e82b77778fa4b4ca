// Program entry: the batch add (--add), a command-line search when the
// command tail is not blank, otherwise the interactive program on the
// terminal.
#include <cstdio>
#include <exception>

#include <string>
#include <vector>

#include <unistd.h>

#include "acquire/batch_add.h"
#include "acquire/disk_services.h"
#include "platform/terminal.h"
#include "screen/screen.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (IsBatchAddCommand(arguments)) {
    return RunBatchAdd(arguments, stdout, stderr, ::isatty(STDERR_FILENO) == 1);
  }
  std::string tail = CommandTail(argc, argv);
  if (!CommandTailIsBlank(tail)) {
    std::fprintf(stderr,
                 "calvodir: searching from the command line is not available yet; "
                 "start calvodir without arguments\n");
    return 2;
  }
  DisableBreak(0);  // Ctrl-C and Ctrl-Break never interrupt the program
  std::unique_ptr<TerminalPlatform> terminal = StartTerminalPlatform();
  ThePlatform = terminal.get();
  try {
    RunInteractive();
    EndTerminalPlatform(Screen);
    return 0;
  } catch (const ProgramEndRequested& end) {
    RestoreTerminalPlatform();
    return end.ExitCode();
  } catch (const std::exception& failure) {
    RestoreTerminalPlatform();
    std::fprintf(stderr, "calvodir: %s\n", failure.what());
    return 1;
  }
}
