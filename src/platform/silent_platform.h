// The platform of the commands that run without the screens: nothing is
// shown, no key ever comes, and the clock runs on at every wait, so a
// message box that pauses for a few seconds returns at once. The screens
// the disk routines draw go to the screen model only.
#pragma once

#include "platform/platform.h"

namespace calvo {

class SilentPlatform final : public Platform {
 public:
  void Present(const ScreenCells&, bool) override {}
  void WaitForInput(int timeoutMs) override { clockMs_ += timeoutMs > 0 ? timeoutMs : 1; }
  bool NextKey(KeyEvent&) override { return false; }
  bool HasMouse() override { return false; }
  MouseReading Mouse() override { return {}; }
  // Every reading moves the clock on too: a loop that only watches the
  // clock ends as well.
  ClockReading Now() override;
  void Bell() override {}

 private:
  long long clockMs_ = 0;
};

}  // namespace calvo
