// Program entry: a command-line search when the command tail is not blank,
// otherwise the interactive program on the terminal.
#include <cstdio>
#include <exception>

#include "acquire/disk_services.h"
#include "export/export_command.h"
#include "platform/terminal.h"
#include "screen/screen.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  if (IsExportCommand(argc, argv)) return RunExportCommand(argc, argv);
  if (IsDuplicatesCommand(argc, argv)) return RunDuplicatesCommand(argc, argv);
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
