// Program entry: the command line decides (the interactive program, a
// search from the shell, or an option).
#include "shell/command_line.h"

int main(int argc, char** argv) { return calvo::RunCommandLine(argc, argv); }
