#include "platform/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "text/cp437.h"
#include "text/fd_write.h"
#include "platform/terminal_ansi.h"
#include "platform/terminal_signals.h"

namespace calvo {

namespace {

TerminalPlatform* active = nullptr;

// Failed reads in a row after which the terminal counts as gone.
constexpr int ReadFailuresBeforeGiveUp = 3;

long long MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void Fail(const char* message) {
  std::fprintf(stderr, "calvodir: %s\n", message);
  std::exit(2);
}

void WriteAll(std::string_view bytes) {
  WriteAllToFd(STDOUT_FILENO, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

bool TerminfoHas(const char* capability) {
  char* value = tigetstr(const_cast<char*>(capability));
  return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

std::string TerminfoString(const char* capability) {
  return TerminfoHas(capability) ? tigetstr(const_cast<char*>(capability)) : "";
}

const char* Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// init_color's scale is 0-1000; rounded up so that the terminal's 0-255
// comes back as the same byte.
short CursesLevel(int byte) { return static_cast<short>((byte * 1000 + 254) / 255); }

void SetUpColours(PairScheme scheme, PcPalette palette) {
  if (scheme == PairScheme::EightBold) assume_default_colors(COLOR_BLACK, COLOR_BLACK);
  if (palette == PcPalette::Redefined) {
    for (int pc = 0; pc < 16; ++pc) {
      Rgb rgb = PcRgb(pc);
      init_color(static_cast<short>(PcPaletteBase + pc), CursesLevel(rgb.red), CursesLevel(rgb.green),
                 CursesLevel(rgb.blue));
    }
  }
  for (const PairColors& p : PairsToDefine(scheme, palette)) init_pair(p.pair, p.foreground, p.background);
}

}  // namespace

TerminalPlatform::TerminalPlatform() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) Fail("standard input and output must be a terminal");
  std::setlocale(LC_ALL, "");
  tcgetattr(STDIN_FILENO, &savedModes_);
  RememberSignalDispositions();
  std::string unknown = UnknownTerminalMessage(Setting("TERM"));
  // Asked first with an error code, as newterm itself would end the
  // program with a message of its own.
  int setupError = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &setupError) != OK) Fail(unknown.c_str());
  del_curterm(cur_term);
  if (newterm(nullptr, stdout, stdin) == nullptr) Fail(unknown.c_str());
  // A terminal that cannot place the cursor (TERM=dumb) would show only
  // its last row.
  if (!TerminfoHas("cup")) {
    endwin();
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes_);
    std::string cannot = CursorlessTerminalMessage(Setting("TERM"));
    Fail(cannot.c_str());
  }
  active_ = true;
  unicode_ = LocaleShowsCp437();
  input_ = TerminalInput(LocaleIsUtf8());

  if (has_colors()) start_color();
  scheme_ = ChoosePairScheme(has_colors(), COLORS, COLOR_PAIRS);
  palette_ = ChoosePcPalette(scheme_, has_colors() ? COLORS : 0, can_change_color(), Setting("COLORTERM"),
                             Setting("CALVODIR_COLORS"));
  SetUpColours(scheme_, palette_);
  if (palette_ == PcPalette::Announced) WriteAll(PcPaletteSequences());
  lastScreenColors_ = LastScreenColors(palette_, scheme_ == PairScheme::Sixteen, Setting("COLORTERM"));
  blinkAvailable_ = (termattrs() & A_BLINK) != 0;
  noecho();
  raw();
  nonl();
  curs_set(0);
  keypad(stdscr, FALSE);
  typeahead(-1);  // curses never reads the keyboard: we do
  leaveok(stdscr, TRUE);
  erase();
  refresh();

  hasMouse_ = TerminalReportsMouse(Setting("TERM"), TerminfoHas("kmous"), Setting("CALVODIR_NO_MOUSE"));
  if (hasMouse_) WriteAll(MouseModesOn);
  // After a crash the colours redefined are put back too (curses does it
  // itself at every other end).
  std::string restore = std::string(MouseModesOff) + TerminfoString("rmcup") + PlainRestore + PaletteReset() +
                        (palette_ == PcPalette::Redefined ? TerminfoString("oc") : std::string());
  InstallTerminalSignals(restore, savedModes_);
  tooSmall_ = LINES < ScreenRows || COLS < ScreenColumns;
  if (tooSmall_) ShowTooSmall();
}

TerminalPlatform::~TerminalPlatform() {
  Restore();
  if (active == this) active = nullptr;
}

std::string TerminalPlatform::PaletteReset() const { return palette_ == PcPalette::Announced ? PcPaletteReset() : ""; }

void TerminalPlatform::Shutdown() {
  refresh();
  endwin();
  WriteAll(MouseModesOff + PaletteReset());
}

void TerminalPlatform::Restore() {
  if (!active_) return;
  active_ = false;
  Shutdown();
  WriteAll(PlainRestore);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes_);
  RemoveTerminalSignals();
}

void TerminalPlatform::End(const ScreenCells& finalScreen) {
  if (!active_) return;
  active_ = false;
  bool fits = !tooSmall_;
  Shutdown();
  // endwin has left the alternate screen; the last screen goes onto the
  // normal one so that it stays on show after the program.
  if (fits) WriteAll(ScreenAsAnsi(finalScreen, unicode_, lastScreenColors_));
  WriteAll(PlainRestore);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes_);
  RemoveTerminalSignals();
}

void TerminalPlatform::Draw(const std::vector<CellRun>& runs, const Frame& frame) {
  cchar_t cells[ScreenColumns];
  for (const CellRun& run : runs) {
    for (int i = 0; i < run.length; ++i) {
      const Cell& cell = frame.cells[run.row][run.column + i];
      wchar_t glyph[2] = {
          unicode_ ? static_cast<wchar_t>(Cp437ToUnicode(cell.ch)) : static_cast<wchar_t>(Cp437ToAscii(cell.ch)),
          L'\0'};
      CellStyle style = StyleForAttr(cell.attr, scheme_, blinkAvailable_);
      attr_t attrs = (style.bold ? A_BOLD : A_NORMAL) | (style.blink ? A_BLINK : A_NORMAL) |
                     (style.reverse ? A_REVERSE : A_NORMAL);
      setcchar(&cells[i], glyph, attrs, style.pair, nullptr);
    }
    // Puts the cells without moving the cursor, so the bottom-right cell
    // does not scroll.
    mvadd_wchnstr(run.row, run.column, cells, run.length);
  }
}

void TerminalPlatform::Present(const ScreenCells& screen, bool pointerShown) {
  lastModel_ = screen;
  lastPointerShown_ = pointerShown;
  if (!active_ || tooSmall_) return;
  Frame frame =
      ComposeFrame(screen, pointerShown && input_.PointerKnown(), input_.PointerRow(), input_.PointerColumn());
  std::vector<CellRun> runs = repaintAll_ ? AllRuns() : ChangedRuns(sent_, frame);
  if (runs.empty()) return;
  Draw(runs, frame);
  refresh();
  sent_ = frame;
  repaintAll_ = false;
}

void TerminalPlatform::ShowTooSmall() {
  CellStyle grey = StyleForAttr(0x07, scheme_, false);
  attr_set(A_NORMAL, grey.pair, nullptr);
  erase();
  int row = 0;
  for (const std::string& line : TooSmallMessage(COLS, LINES, unicode_))
    if (row < LINES) mvaddstr(row++, 0, line.c_str());
  refresh();
}

void TerminalPlatform::Resize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resizeterm(size.ws_row, size.ws_col);
  tooSmall_ = LINES < ScreenRows || COLS < ScreenColumns;
  if (tooSmall_) {
    ShowTooSmall();
    return;
  }
  attrset(A_NORMAL);
  erase();
  clearok(curscr, TRUE);
  repaintAll_ = true;
  Present(lastModel_, lastPointerShown_);
}

void TerminalPlatform::HandleSignals() {
  PendingSignals pending = TakePendingSignals();
  if (pending.endSignal != 0) throw ProgramEndRequested(pending.endSignal);
  if (pending.resized && active_) Resize();
}

void TerminalPlatform::ReadTerminal() {
  char bytes[4096];
  ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n > 0) {
    readFailures_ = 0;
    input_.AddBytes(std::string_view(bytes, static_cast<std::size_t>(n)), MonotonicMs());
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (++readFailures_ >= ReadFailuresBeforeGiveUp) throw ProgramEndRequested(SIGHUP);
}

// Waits up to timeoutMs for the terminal or a signal, then takes in what
// came; the signal pipe is read only when the poll says it holds something.
// A sequence still arriving shortens the wait to its escape timeout.
void TerminalPlatform::Pump(int timeoutMs) {
  int escapeWait = input_.MillisecondsToEscapeTimeout(MonotonicMs());
  if (escapeWait >= 0 && escapeWait < timeoutMs) timeoutMs = escapeWait;
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
  int ready = poll(fds, 2, timeoutMs < 0 ? 0 : timeoutMs);
  if (ready > 0 && (fds[1].revents & POLLIN)) HandleSignals();
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) ReadTerminal();
  if (ready > 0 && (fds[0].revents & POLLNVAL)) throw ProgramEndRequested(SIGHUP);
  input_.Decode(MonotonicMs());
  // Nobody can see what the keys would choose; Escape or q leaves. A
  // sequence still arriving is kept until it is whole or has timed out, so
  // that a lone Escape is seen as the key.
  if (tooSmall_ && input_.MillisecondsToEscapeTimeout(MonotonicMs()) < 0 && input_.DropKeys())
    throw ProgramEndRequested(ProgramEndRequested::UserQuit);
}

void TerminalPlatform::WaitForInput(int timeoutMs) {
  input_.Decode(MonotonicMs());
  Pump(input_.HasKeys() ? 0 : timeoutMs);
}

bool TerminalPlatform::NextKey(KeyEvent& key) {
  input_.Decode(MonotonicMs());
  return input_.NextKey(key);
}

// The mouse as the last wait for input left it: every report wakes that
// wait, so reading it again here would only add a system call per pass.
MouseReading TerminalPlatform::Mouse() {
  input_.Decode(MonotonicMs());
  return input_.ReadMouse();
}

ClockReading TerminalPlatform::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm t{};
  localtime_r(&now.tv_sec, &t);
  return ClockReading{t.tm_year + 1900,
                      t.tm_mon + 1,
                      t.tm_mday,
                      t.tm_hour,
                      t.tm_min,
                      t.tm_sec,
                      static_cast<int>(now.tv_nsec / 1000000)};
}

void TerminalPlatform::Bell() { beep(); }

std::unique_ptr<TerminalPlatform> StartTerminalPlatform() {
  auto platform = std::make_unique<TerminalPlatform>();
  active = platform.get();
  return platform;
}

void EndTerminalPlatform(const ScreenCells& finalScreen) {
  if (active != nullptr) active->End(finalScreen);
}

void RestoreTerminalPlatform() {
  if (active != nullptr) active->Restore();
}

}  // namespace calvo
