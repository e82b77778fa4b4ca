/*
 * Plays a script of key, mouse and wait steps to the program and moves a fake clock instead of
 * sleeping. Steps leave the front of one queue: NextKey takes keys, WaitForInput uses up waits,
 * and mouse steps are applied by whichever input call meets them first. HeadlessSession puts such
 * a platform in ThePlatform, and the functions at the end read characters and attributes back from
 * the screen model, with rows and columns counted from 1.
 */
#include "headless_platform.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "catalog/shared_state.h"
#include "screen/mouse.h"
#include "screen/screen.h"

namespace calvo {

HeadlessPlatform::HeadlessPlatform() { SetClock(2026, 12, 20, 10, 30, 0); }

void HeadlessPlatform::Keys(std::string_view text) {
  for (char c : text) Key(static_cast<unsigned char>(c));
}

void HeadlessPlatform::Key(unsigned char code) { script_.push_back(Step{Kind::Key, KeyEvent{code, 0}, {}, 0}); }

void HeadlessPlatform::ExtendedKey(unsigned char scan) { script_.push_back(Step{Kind::Key, KeyEvent{0, scan}, {}, 0}); }

void HeadlessPlatform::MouseAt(int row, int column, bool left, bool right) {
  script_.push_back(Step{Kind::Mouse, {}, MouseReading{row, column, left, right}, 0});
}

void HeadlessPlatform::Wait(int milliseconds) { script_.push_back(Step{Kind::Wait, {}, {}, milliseconds}); }

// timegm here and gmtime_r in Now both work in UTC, so the host's time zone never shifts the fake
// time. Elapsed time is left alone.
void HeadlessPlatform::SetClock(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  clockMs_ = static_cast<long long>(timegm(&t)) * 1000;
}

void HeadlessPlatform::Advance(int milliseconds) {
  clockMs_ += milliseconds;
  elapsed_ += milliseconds;
}

void HeadlessPlatform::Present(const ScreenCells& screen, bool) {
  ++presents;
  if (recording) snapshots.push_back(Snapshot{elapsed_, screen});
}

// Mouse steps take no fake time: all those at the front are applied at once, up to the next key or
// wait, and the last one gives the position.
void HeadlessPlatform::ApplyMouseSteps() {
  while (!script_.empty() && script_.front().kind == Kind::Mouse) {
    mouse_ = script_.front().mouse;
    // A press counts once even when its release follows before the next
    // reading, as on the terminal.
    pressedLeft_ = pressedLeft_ || mouse_.leftDown;
    pressedRight_ = pressedRight_ || mouse_.rightDown;
    script_.pop_front();
    idle_ = 0;
  }
}

// A key at the front returns at once, with the clock unmoved. A wait is used up in slices:
// Wait(100) with a timeout of 30 advances 30, 30, 30 and then 10. Only time spent with an empty
// script counts as idle.
void HeadlessPlatform::WaitForInput(int timeoutMs) {
  ApplyMouseSteps();
  if (!script_.empty() && script_.front().kind == Kind::Key) return;
  if (!script_.empty()) {  // a Wait step: time passes, then what follows
    Step& wait = script_.front();
    int step = std::min(timeoutMs, wait.milliseconds);
    Advance(step);
    wait.milliseconds -= step;
    if (wait.milliseconds <= 0) script_.pop_front();
    idle_ = 0;
    return;
  }
  Advance(timeoutMs);
  idle_ += timeoutMs;
  // With the limit of 60000 and timeouts of 50, the 1200th idle call just reaches the limit and
  // the 1201st throws.
  if (idle_ > idleLimit_) {
    // GoogleTest names only std::exception types, so a test that did not
    // expect this would show no more than "unknown exception": say it here.
    static const char message[] =
        "the test script ran out of input while the program was still waiting "
        "for a key or a click";
    std::fprintf(stderr, "HeadlessPlatform: %s\n", message);
    throw ScriptExhausted(message);
  }
}

// Returns false while a wait is in front, so a key behind it stays hidden until WaitForInput has
// used the wait up.
bool HeadlessPlatform::NextKey(KeyEvent& key) {
  ApplyMouseSteps();
  if (script_.empty() || script_.front().kind != Kind::Key) return false;
  key = script_.front().key;
  script_.pop_front();
  idle_ = 0;
  return true;
}

MouseReading HeadlessPlatform::Mouse() {
  ApplyMouseSteps();
  MouseReading reading = mouse_;
  reading.leftDown = reading.leftDown || pressedLeft_;
  reading.rightDown = reading.rightDown || pressedRight_;
  // The remembered press is reported once. After a press and release applied together, this
  // reading shows the button down and the next shows it up.
  pressedLeft_ = pressedRight_ = false;
  return reading;
}

ClockReading HeadlessPlatform::Now() {
  std::time_t seconds = static_cast<std::time_t>(clockMs_ / 1000);
  std::tm t{};
  gmtime_r(&seconds, &t);
  return ClockReading{
      t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(clockMs_ % 1000)};
}

HeadlessSession::HeadlessSession() : previous_(ThePlatform) {
  // The destructor puts the old pointer back before platform_ is destroyed, so ThePlatform never
  // points at a dead object.
  ThePlatform = &platform_;
  ResetScreen();
  MouseForget();
  ResetSharedState();
}

HeadlessSession::~HeadlessSession() {
  MouseForget();
  ThePlatform = previous_;
}

std::string ScreenText(int row, int column, int length) {
  std::string text;
  // Text running past the right edge is cut short, not wrapped to the next row.
  for (int c = column; c < column + length && c <= ScreenColumns; ++c) text += static_cast<char>(CellChar(row, c));
  return text;
}

std::string ScreenRowText(int row) { return ScreenText(row, 1, ScreenColumns); }

// The low four bits are the foreground, the next three the background and the top one blink: 0x9E
// is 14 on 1, blinking.
int ForegroundAt(int row, int column) { return CellAttr(row, column) & 15; }
int BackgroundAt(int row, int column) { return (CellAttr(row, column) >> 4) & 7; }
bool BlinkAt(int row, int column) { return (CellAttr(row, column) & 0x80) != 0; }

std::string DumpScreen() {
  static const char hex[] = "0123456789ABCDEF";
  std::string dump;
  for (int r = 1; r <= ScreenRows; ++r) {
    for (int c = 1; c <= ScreenColumns; ++c) {
      unsigned char ch = CellChar(r, c);
      // Other codes print as a dot, which keeps the dump plain ASCII.
      dump += (ch >= 32 && ch < 127) ? static_cast<char>(ch) : '.';
    }
    dump += "  ";
    // The whole upper half is shown, blink bit included, so blinking on background 1 prints as 9.
    for (int c = 1; c <= ScreenColumns; ++c) dump += hex[CellAttr(r, c) >> 4 & 15];
    dump += ' ';
    for (int c = 1; c <= ScreenColumns; ++c) dump += hex[CellAttr(r, c) & 15];
    dump += '\n';
  }
  return dump;
}

}  // namespace calvo
