// What the program does with its arguments. A blank command line starts the
// interactive program; a first argument starting with "-" is an option from
// the table below; anything else is a search from the shell.
//
// Adding an option is one entry in CommandLineOptions (command_line.cpp):
// its name, its synopsis and help lines for the usage, and the function
// that runs it with the arguments after the name and returns the exit
// status.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace calvo {

struct CommandLineOption {
  std::string_view name;                                    // "--version"
  std::string_view synopsis;                                // after "calvodir " in the usage, e.g. "--pdf NAME FILE"
  std::string_view help;                                    // one or more lines of what it does, without indent
  int (*run)(std::span<const std::string_view> arguments);  // arguments after the name
};

// Every option, in the order the usage lists them.
std::span<const CommandLineOption> CommandLineOptions();
const CommandLineOption* FindCommandLineOption(std::string_view name);

// The text --help prints, built from the table.
std::string UsageText();
std::string VersionText();

// The program: the exit status of whatever the arguments ask for.
int RunCommandLine(int argc, char** argv);

// A search from the shell on the terminal when it can show the whole
// screen, as plain lines otherwise. tail: the command tail as read.
int RunCommandLineSearch(const std::string& tail);

}  // namespace calvo
