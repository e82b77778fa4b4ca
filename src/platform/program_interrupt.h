// What stops the program from outside what it is doing: a request to end
// it (SIGTERM, SIGHUP, the terminal gone), or in tests a script that ran
// out of input. None of these derives from std::exception, so a screen
// that catches its own faults with catch (const std::exception&) never
// takes one of them for a fault of its own; they pass through every screen
// to main() or to the test.
#pragma once

namespace calvo {

class ProgramInterrupt {
 public:
  virtual ~ProgramInterrupt() = default;
  virtual const char* what() const noexcept = 0;
};

// Thrown out of the platform's input calls when the program must end: on a
// signal (status 128 + its number), or when the user quits from where no
// screen can be shown (UserQuit, status 0).
class ProgramEndRequested : public ProgramInterrupt {
 public:
  static constexpr int UserQuit = 0;
  explicit ProgramEndRequested(int sig) : signal(sig) {}
  const char* what() const noexcept override { return "the program was asked to end"; }
  int ExitCode() const { return signal == UserQuit ? 0 : 128 + signal; }
  int signal;
};

}  // namespace calvo
