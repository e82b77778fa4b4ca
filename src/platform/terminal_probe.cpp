/*
 * Queries the size of the terminal on standard output; a failed query counts as not being able to
 * show the screen.
 */
#include "platform/terminal_probe.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/screen_cells.h"

namespace calvo {

bool TerminalShowsWholeScreen() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return false;
  return size.ws_row >= ScreenRows && size.ws_col >= ScreenColumns;
}

}  // namespace calvo
