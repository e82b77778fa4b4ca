// Signals while the terminal is ours. Handlers only write to a self-pipe or,
// for a crash, put the terminal back with write() and tcsetattr() before the
// signal takes its default course; everything else happens in the main loop.
#pragma once

#include <termios.h>

#include <string_view>

namespace calvo {

// Notes the dispositions to go back to, before curses puts in its own.
void RememberSignalDispositions();
// Installs the handlers (after curses has started, so curses' own do not
// win). restore: the bytes that put the terminal back (at most 255);
// saved: the terminal modes from before the program started.
void InstallTerminalSignals(std::string_view restore, const termios& saved);
// Back to the dispositions remembered (or found by InstallTerminalSignals).
void RemoveTerminalSignals();

// The read end of the self-pipe, to poll along with the terminal.
int SignalWakeFd();

struct PendingSignals {
  bool resized = false;
  int endSignal = 0;  // SIGTERM or SIGHUP when one came, else 0
};
// SIGTERM or SIGHUP (or SIGINT under EndSignalsNoted) when one has come
// since the handlers went in, else 0.
// Only reads a flag, so long loops may ask at every step.
int EndSignalNoted();

// For a command that runs without the terminal (the batch add), for the
// life of the object: SIGTERM, SIGHUP and SIGINT are only noted, for
// EndSignalNoted() and HonourEndRequest(), so the command can finish the
// disk it is saving first; SIGPIPE is ignored, so a closed standard output
// is a write error the command sees. The dispositions from before come
// back afterwards, and nothing noted is left.
class EndSignalsNoted {
 public:
  EndSignalsNoted();
  ~EndSignalsNoted();
  EndSignalsNoted(const EndSignalsNoted&) = delete;
  EndSignalsNoted& operator=(const EndSignalsNoted&) = delete;
};

// Empties the self-pipe and says what came.
PendingSignals TakePendingSignals();

// Writes the restore bytes and the saved modes (async-signal-safe).
void EmergencyRestore();

}  // namespace calvo
