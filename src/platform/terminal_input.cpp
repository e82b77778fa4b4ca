/*
 * Turns raw terminal bytes into queued keys and a mouse state. AddBytes collects bytes and stamps
 * their arrival, Decode passes them to DecodeInput and sorts the events into the key queue or
 * Apply, and NextKey and ReadMouse hand out the results. A cut-off sequence can stay in pending_,
 * so Decode has to be called again once MillisecondsToEscapeTimeout has run down. Two free
 * functions cover the too-small message and the choice of mouse reporting.
 */
#include "platform/terminal_input.h"

#include "platform/pc_keys.h"

namespace calvo {

void TerminalInput::AddBytes(std::string_view bytes, long long nowMs) {
  if (bytes.empty()) return;
  pending_.append(bytes);
  lastByteMs_ = nowMs;
}

void TerminalInput::Decode(long long nowMs) {
  if (pending_.empty()) return;
  // With the last byte at 1000, an unfinished sequence still waits at 1024 and is settled at 1025,
  // the moment MillisecondsToEscapeTimeout reaches 0.
  bool moreMayCome = nowMs - lastByteMs_ < EscapeTimeoutMs;
  DecodedInput decoded = DecodeInput(pending_, moreMayCome, utf8_);
  pending_.erase(0, decoded.consumed);
  for (const InputEvent& event : decoded.events) {
    if (event.kind == InputEvent::Kind::Key) {
      keys_.push_back(event.key);
    } else {
      Apply(event.mouse);
    }
  }
}

int TerminalInput::MillisecondsToEscapeTimeout(long long nowMs) const {
  if (pending_.empty()) return -1;
  long long left = lastByteMs_ + EscapeTimeoutMs - nowMs;
  return left < 0 ? 0 : static_cast<int>(left);
}

bool TerminalInput::NextKey(KeyEvent& key) {
  if (keys_.empty()) return false;
  key = keys_.front();
  keys_.pop_front();
  return true;
}

void TerminalInput::Apply(const MouseReport& report) {
  pointerKnown_ = true;
  row_ = report.row;
  column_ = report.column;
  // Other button numbers give no bit, so their presses only move the pointer.
  unsigned bit = report.button == 0 ? 1u : report.button == 2 ? 2u : 0u;
  switch (report.action) {
    case MouseReport::Action::Press:
      held_ |= bit;
      // Outlives a release that arrives before the next ReadMouse, so a quick click is not lost.
      latched_ |= bit;
      break;
    case MouseReport::Action::Release:
      // A release without a button (old-style reports) lets go of all.
      held_ &= report.button < 0 ? 0u : ~bit;
      break;
    case MouseReport::Action::Motion:
      held_ |= bit;  // a drag reports the button it holds
      break;
  }
}

MouseReading TerminalInput::ReadMouse() {
  unsigned down = held_ | latched_;
  latched_ = 0;
  return MouseReading{row_, column_, (down & 1) != 0, (down & 2) != 0};
}

bool TerminalInput::DropKeys() {
  bool quit = false;
  for (const KeyEvent& key : keys_)
    quit = quit || (key.scan == 0 && (key.code == KeyEscape || key.code == 'q' || key.code == 'Q'));
  keys_.clear();
  pending_.clear();
  return quit;
}

std::vector<std::string> TooSmallMessage(int columns, int rows, bool unicode) {
  std::string text = std::string("calvodir needs a terminal of at least 80x25 ") + (unicode ? "\u2014" : "-") +
                     " this one is " + std::to_string(columns) + "x" + std::to_string(rows) +
                     ". Make it larger, or press q or Escape to quit.";
  // A width of zero or less is taken as 1, which puts each word on its own line.
  const std::size_t width = columns > 1 ? static_cast<std::size_t>(columns) : 1;
  std::vector<std::string> lines;
  std::string line;
  std::size_t lineWidth = 0;  // in columns: one a character, whatever its UTF-8 length
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    std::size_t wordWidth = 0;
    // Skips UTF-8 continuation bytes (10xxxxxx), so the three-byte dash counts as one column.
    for (unsigned char byte : word) wordWidth += (byte & 0xC0) != 0x80;
    // A word wider than the terminal is not split; it gets a line to itself.
    if (lineWidth > 0 && lineWidth + 1 + wordWidth > width) {
      lines.push_back(line);
      line.clear();
      lineWidth = 0;
    }
    if (lineWidth > 0) {
      line += ' ';
      ++lineWidth;
    }
    line += word;
    lineWidth += wordWidth;
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool TerminalReportsMouse(std::string_view term, bool terminfoHasMouseKey, std::string_view noMouseSetting) {
  if (noMouseSetting == "1") return false;
  if (terminfoHasMouseKey) return true;
  // Matches by prefix, so xterm-256color counts as xterm.
  for (std::string_view family : {"xterm", "screen", "tmux", "rxvt", "kitty", "alacritty", "foot", "vte"})
    if (term.substr(0, family.size()) == family) return true;
  return false;
}

}  // namespace calvo
