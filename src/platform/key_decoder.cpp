/*
 * Decodes the buffer one step at a time: each step looks at the front and says whether to wait, to
 * discard bytes or to emit an event, and how many bytes that uses. The first byte picks the route;
 * ESC leads on to the CSI and SS3 decoders, others become a key or are dropped. Nothing is
 * remembered between calls, so the caller must offer the unconsumed bytes again, followed by the
 * new ones.
 */
#include "platform/key_decoder.h"

#include <optional>

#include "text/cp437.h"
#include "text/utf8.h"
#include "platform/pc_keys.h"

namespace calvo {

namespace {

constexpr unsigned char Esc = 0x1B;
// A CSI longer than this is garbage, not a sequence still arriving.
constexpr std::size_t LongestSequence = 32;

// What one step of decoding found at the front of the buffer.
struct Step {
  // DecodeInput moves on by length, so a Drop or Event must have a length of at least 1 or its
  // loop would never end. Incomplete can carry 0 because it stops the loop.
  enum class Kind { Incomplete, Drop, Event } kind = Kind::Drop;
  std::size_t length = 0;
  std::optional<InputEvent> event;
};

Step Incomplete() { return Step{Step::Kind::Incomplete, 0, std::nullopt}; }
Step Drop(std::size_t length) { return Step{Step::Kind::Drop, length, std::nullopt}; }
Step Key(std::size_t length, unsigned char code, unsigned char scan = 0) {
  InputEvent e;
  e.key = KeyEvent{code, scan};
  return Step{Step::Kind::Event, length, e};
}
Step Extended(std::size_t length, unsigned char scan) { return Key(length, 0, scan); }
Step Mouse(std::size_t length, MouseReport report) {
  InputEvent e;
  e.kind = InputEvent::Kind::Mouse;
  e.mouse = report;
  return Step{Step::Kind::Event, length, e};
}

// Serves both CSI and SS3 sequences, which share these final letters.
std::optional<unsigned char> ScanOfLetter(char final) {
  switch (final) {
    case 'A':
      return ScanUp;
    case 'B':
      return ScanDown;
    case 'C':
      return ScanRight;
    case 'D':
      return ScanLeft;
    case 'H':
      return ScanHome;
    case 'F':
      return ScanEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      // P to S are consecutive, as are the scan codes: 'R' gives 59 + 2 = 61, which is F3.
      return static_cast<unsigned char>(ScanF1 + (final - 'P'));
    case 'Z':
      return ScanBackTab;
    default:
      return std::nullopt;
  }
}

std::optional<unsigned char> ScanOfTilde(int number) {
  switch (number) {
    case 1:
    case 7:
      return ScanHome;
    case 4:
    case 8:
      return ScanEnd;
    case 2:
      return ScanInsert;
    case 3:
      return ScanDelete;
    case 5:
      return ScanPageUp;
    case 6:
      return ScanPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<unsigned char>(ScanF1 + (number - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      // The numbering skips 16, so F6 to F10 need an offset of their own: 17 gives 59 + 5 + 0 =
      // 64.
      return static_cast<unsigned char>(ScanF1 + 5 + (number - 17));
    default:
      return std::nullopt;
  }
}

// Leading numbers of a parameter text such as "1;5" or "<0;12;7".
std::vector<int> Numbers(std::string_view params) {
  // Starting with one zero means the result is never empty, so callers may read the first number
  // unchecked, and an omitted number reads as 0.
  std::vector<int> numbers{0};
  for (char c : params) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9' && numbers.back() < 100000) {
      // The limit in the condition stops a number at six digits (99999 can still become 999999),
      // so a long run of digits cannot overflow the int.
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

std::optional<MouseReport> MouseFromButtonCode(int code, bool released, int column, int row) {
  if (code & 64) return std::nullopt;  // the wheel: not a PC mouse thing
  MouseReport report;
  report.column = column;
  report.row = row;
  report.button = code & 3;
  // The low two bits hold the button, and 3 means none. Code 35 is 32 + 3: motion with no button
  // held.
  if (report.button == 3) report.button = -1;
  if (released) {
    report.action = MouseReport::Action::Release;
  } else if (code & 32) {
    report.action = MouseReport::Action::Motion;
  } else {
    // This form of release does not say which button went up: code 3 arrives here as button -1.
    report.action = report.button < 0 ? MouseReport::Action::Release : MouseReport::Action::Press;
  }
  return report;
}

Step DecodeX10Mouse(std::string_view b, bool moreMayCome) {  // ESC [ M b x y
  if (b.size() < 6) return moreMayCome ? Incomplete() : Drop(b.size());
  // Each value is sent with 32 added, so that it stays clear of the control bytes: '!' (33) is
  // column 1.
  auto value = [&](std::size_t i) { return static_cast<unsigned char>(b[i]) - 32; };
  auto report = MouseFromButtonCode(value(3), false, value(4), value(5));
  if (!report) return Drop(6);
  return Mouse(6, *report);
}

Step DecodeSgrMouse(std::size_t length, std::string_view params, char final) {
  std::vector<int> n = Numbers(params.substr(1));
  if (n.size() != 3) return Drop(length);
  // Here the final letter tells press from release, so a release still names its button: "<0;12;7"
  // ending in 'm' is the left button let go at column 12, row 7.
  auto report = MouseFromButtonCode(n[0], final == 'm', n[1], n[2]);
  if (!report) return Drop(length);
  return Mouse(length, *report);
}

Step DecodeCsi(std::string_view b, bool moreMayCome) {  // b starts with ESC [
  // This has to come before the general scan, which would take 'M' as the final byte and leave the
  // three data bytes to be read as typed keys.
  if (b.size() >= 3 && b[2] == 'M') return DecodeX10Mouse(b, moreMayCome);
  if (b.size() >= 3 && b[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A
    if (b.size() < 4) return moreMayCome ? Incomplete() : Drop(3);
    if (static_cast<unsigned char>(b[3]) < 0x20) return Drop(3);  // broken off
    if (b[3] >= 'A' && b[3] <= 'E') return Extended(4, static_cast<unsigned char>(ScanF1 + (b[3] - 'A')));
    return Drop(4);
  }
  std::size_t i = 2;
  while (i < b.size() && b[i] >= 0x20 && b[i] <= 0x3F) ++i;  // parameters, intermediates
  if (i >= b.size()) {
    if (moreMayCome && i < LongestSequence) return Incomplete();
    return Drop(i);
  }
  unsigned char final = static_cast<unsigned char>(b[i]);
  // The drop stops short of the offending byte, so an ESC that cuts into a sequence starts a new
  // one at the next step.
  if (final < 0x40 || final > 0x7E) return Drop(i);  // broken off by a control byte
  std::size_t length = i + 1;
  std::string_view params = b.substr(2, i - 2);
  if (!params.empty() && params[0] == '<') {
    if (final == 'M' || final == 'm') return DecodeSgrMouse(length, params, static_cast<char>(final));
    return Drop(length);
  }
  if (!params.empty() && (params[0] < '0' || params[0] > '9') && params[0] != ';')
    return Drop(length);  // private sequences (answers, paste marks)
  // Modifiers are ignored: "5;2~" is plain Page Up because only the first number counts, and a
  // letter's parameters are not looked at, so "1;5A" is plain Up.
  std::optional<unsigned char> scan =
      final == '~' ? ScanOfTilde(Numbers(params)[0]) : ScanOfLetter(static_cast<char>(final));
  if (!scan) return Drop(length);
  return Extended(length, *scan);
}

Step DecodeSs3(std::string_view b, bool moreMayCome) {  // b starts with ESC O
  std::size_t i = 2;
  while (i < b.size() && b[i] >= '0' && b[i] <= ';') ++i;  // modifier digits
  if (i >= b.size()) return moreMayCome ? Incomplete() : Drop(i);
  char final = b[i];
  if (static_cast<unsigned char>(final) < 0x20) return Drop(i);  // broken off by a control byte
  std::size_t length = i + 1;
  if (final == 'M') return Key(length, 13);  // keypad Enter
  if (final >= 'p' && final <= 'y')          // keypad digits
    return Key(length, static_cast<unsigned char>('0' + (final - 'p')));
  if (std::optional<unsigned char> scan = ScanOfLetter(final)) return Extended(length, *scan);
  return Drop(length);
}

Step DecodeEscape(std::string_view b, bool moreMayCome) {
  if (b.size() == 1) return moreMayCome ? Incomplete() : Key(1, 27);
  if (b[1] == '[') return DecodeCsi(b, moreMayCome);
  if (b[1] == 'O') return DecodeSs3(b, moreMayCome);
  // Only the first ESC is used up, since the second may begin a sequence: ESC ESC [ A gives Escape
  // and then Up.
  if (static_cast<unsigned char>(b[1]) == Esc) return Key(1, 27);
  // ESC and one more key: an Alt combination, which the PC program has no
  // use for. Swallow it whole, a UTF-8 letter included.
  unsigned char next = static_cast<unsigned char>(b[1]);
  std::size_t length = 2;
  if (next >= 0xC0) {
    while (length < b.size() && (static_cast<unsigned char>(b[length]) & 0xC0) == 0x80) ++length;
  }
  return Drop(length);
}

Step TypedUtf8(std::string_view b, bool moreMayCome) {
  const Utf8Char c = DecodeUtf8(b);
  if (c.form == Utf8Form::Truncated) return moreMayCome ? Incomplete() : Drop(c.length);
  if (c.form == Utf8Form::Invalid) return Drop(c.length);
  int code = UnicodeToCp437(c.codePoint);
  // Only codes from 0x80 up are passed on, as plain ASCII never reaches this function.
  if (code < 0x80) return Drop(c.length);
  return Key(c.length, static_cast<unsigned char>(code));
}

Step DecodeOne(std::string_view b, bool moreMayCome, bool utf8) {
  unsigned char c = static_cast<unsigned char>(b[0]);
  if (c == Esc) return DecodeEscape(b, moreMayCome);
  // Terminals differ in which of the two bytes Backspace sends, so both become the PC's code 8.
  if (c == 127 || c == 8) return Key(1, 8);
  if (c == 10 || c == 13) return Key(1, 13);
  if (c == 0) return Drop(1);  // would read as an extended-key prefix
  if (c < 0x80) return Key(1, c);
  if (utf8) return TypedUtf8(b, moreMayCome);
  // A Latin-1 byte has the same value as its Unicode code point, so it can be looked up directly.
  int code = UnicodeToCp437(c);
  if (code < 0x80) return Drop(1);
  return Key(1, static_cast<unsigned char>(code));
}

}  // namespace

DecodedInput DecodeInput(std::string_view bytes, bool moreMayCome, bool utf8) {
  DecodedInput out;
  while (out.consumed < bytes.size()) {
    Step step = DecodeOne(bytes.substr(out.consumed), moreMayCome, utf8);
    // Events found before the cut-off sequence are still returned: "a" followed by a lone ESC
    // gives one key and consumed = 1.
    if (step.kind == Step::Kind::Incomplete) break;
    if (step.event) out.events.push_back(*step.event);
    out.consumed += step.length;
  }
  return out;
}

}  // namespace calvo
