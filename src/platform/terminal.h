// The real platform: the terminal the program runs in, through ncursesw for
// output, with keys and mouse reports read straight from standard input.
//
// Use from main():
//
//   std::unique_ptr<TerminalPlatform> terminal = StartTerminalPlatform();
//   ThePlatform = terminal.get();
//   try {
//     ...run the program...
//     EndTerminalPlatform(Screen);  // the last screen stays on show
//     return 0;
//   } catch (const ProgramEndRequested& end) {
//     RestoreTerminalPlatform();    // SIGTERM, SIGHUP or the terminal gone
//     return end.ExitCode();
//   }
//
// StartTerminalPlatform exits with status 2 and a message on stderr when
// standard input or output is not a terminal, or curses cannot start.
#pragma once

#include <termios.h>

#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/program_interrupt.h"
#include "platform/terminal_ansi.h"
#include "platform/terminal_cells.h"
#include "platform/terminal_input.h"

namespace calvo {

// The input calls throw ProgramEndRequested (platform/program_interrupt.h)
// when a SIGTERM or SIGHUP came, or the terminal went away (reads keep
// failing).

class TerminalPlatform : public Platform {
 public:
  TerminalPlatform();
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  void Present(const ScreenCells& screen, bool pointerShown) override;
  void WaitForInput(int timeoutMs) override;
  bool NextKey(KeyEvent& key) override;
  bool HasMouse() override { return hasMouse_; }
  MouseReading Mouse() override;
  ClockReading Now() override;
  void Bell() override;

  // Ends curses and leaves finalScreen on the normal screen, cursor at the
  // model's cursor, colours reset.
  void End(const ScreenCells& finalScreen);
  // Ends curses and puts the terminal back, drawing nothing more.
  void Restore();

 private:
  void Pump(int timeoutMs);
  void ReadTerminal();
  void HandleSignals();
  void Resize();
  void ShowTooSmall();
  void Draw(const std::vector<CellRun>& runs, const Frame& frame);
  void Shutdown();
  std::string PaletteReset() const;

  termios savedModes_{};
  bool active_ = false;
  bool unicode_ = true;
  bool hasMouse_ = false;
  PairScheme scheme_ = PairScheme::Mono;
  PcPalette palette_ = PcPalette::TerminalOwn;
  AnsiColors lastScreenColors_ = AnsiColors::Eight;
  bool blinkAvailable_ = false;
  bool tooSmall_ = false;
  int readFailures_ = 0;
  TerminalInput input_;
  ScreenCells lastModel_;
  bool lastPointerShown_ = false;
  Frame sent_{};
  bool repaintAll_ = true;
};

std::unique_ptr<TerminalPlatform> StartTerminalPlatform();
// The two ways out, for the platform StartTerminalPlatform made.
void EndTerminalPlatform(const ScreenCells& finalScreen);
void RestoreTerminalPlatform();

}  // namespace calvo
