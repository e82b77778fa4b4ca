// The platform for tests: scripted keys and mouse, a fake clock, and the
// screen read straight from the model. When the program waits and the
// script has nothing more to give, the fake clock runs on; after a minute of
// fake idle time ScriptExhausted is thrown, so a test never hangs.
#pragma once

#include <deque>
#include <vector>
#include <string>
#include <string_view>
#include <utility>

#include "platform/platform.h"
#include "platform/program_interrupt.h"
#include "platform/screen_cells.h"

namespace calvo {

// Like the request to end the program, not a std::exception, so no screen's
// own error handling can swallow it and run on.
class ScriptExhausted : public ProgramInterrupt {
 public:
  explicit ScriptExhausted(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

class HeadlessPlatform : public Platform {
 public:
  HeadlessPlatform();

  // Script, played in order.
  void Keys(std::string_view text);      // plain character codes
  void Key(unsigned char code);          // one character code
  void ExtendedKey(unsigned char scan);  // code 0, then the scan code
  void MouseAt(int row, int column, bool left, bool right = false);
  void Wait(int milliseconds);  // holds back what follows
  bool ScriptDone() const { return script_.empty(); }
  // True when no key or mouse step is left (only waits, or nothing).
  bool InputDone() const {
    for (const Step& step : script_)
      if (step.kind != Kind::Wait) return false;
    return true;
  }

  // Fake clock.
  void SetClock(int year, int month, int day, int hour, int minute, int second);
  void Advance(int milliseconds);
  long long ElapsedMilliseconds() const { return elapsed_; }
  void SetMousePresent(bool present) { mousePresent_ = present; }
  // A driver found behind the vector that answers the reset with 0.
  void SetMouseDriverBroken(bool broken) { mouseDriverBroken_ = broken; }
  void SetIdleLimit(int milliseconds) { idleLimit_ = milliseconds; }

  int bells = 0;
  int presents = 0;
  // With recording on, every Present keeps a copy of the screen and the
  // fake time it was shown at.
  struct Snapshot {
    long long atMilliseconds;
    ScreenCells screen;
  };
  bool recording = false;
  std::vector<Snapshot> snapshots;

  void Present(const ScreenCells& screen, bool pointerShown) override;
  void WaitForInput(int timeoutMs) override;
  bool NextKey(KeyEvent& key) override;
  bool HasMouse() override { return mousePresent_; }
  bool MouseDriverAnswersReset() override { return !mouseDriverBroken_; }
  MouseReading Mouse() override;
  ClockReading Now() override;
  void Bell() override { ++bells; }

 private:
  enum class Kind { Key, Mouse, Wait };
  struct Step {
    Kind kind;
    KeyEvent key;
    MouseReading mouse;
    int milliseconds = 0;
  };
  void ApplyMouseSteps();

  std::deque<Step> script_;
  MouseReading mouse_;
  bool pressedLeft_ = false, pressedRight_ = false;
  bool mousePresent_ = true;
  bool mouseDriverBroken_ = false;
  long long clockMs_ = 0;  // fake local time, milliseconds since 1970
  long long elapsed_ = 0;
  long long idle_ = 0;
  int idleLimit_ = 60000;
};

// Installs a fresh headless platform as ThePlatform for the life of the
// object and puts the screen, mouse layer and shared state back to start.
class HeadlessSession {
 public:
  HeadlessSession();
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;
  HeadlessPlatform& platform() { return platform_; }

 private:
  HeadlessPlatform platform_;
  Platform* previous_;
};

// Screen dumps: text of a row (CP437 bytes), and one attribute.
std::string ScreenRowText(int row);
std::string ScreenText(int row, int column, int length);
int ForegroundAt(int row, int column);
int BackgroundAt(int row, int column);
bool BlinkAt(int row, int column);
// The whole screen, one line per row, characters then a colour map.
std::string DumpScreen();

}  // namespace calvo
