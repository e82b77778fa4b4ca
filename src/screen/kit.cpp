/*
 * Draws boxes, centred text and the clock into the screen model, and waits for keys or time. The
 * box routines check the frame with ApplyRangeRules, write it row by row, then shade the cells
 * beside and below it. Drawing reaches the display only at a Refresh, which InKey and
 * WaitKeepingKeys make, so a message must be drawn before its pause. Colours and cursor are shared
 * state in Screen: CenterText writes in whatever colours were set last, and the box routines leave
 * theirs set.
 */
#include "screen/kit.h"

#include <cmath>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace calvo {

namespace {

// Both box routines draw nothing off the screen or below 3x3, and drop a
// shadow that would leave the screen. Returns false when nothing is drawn.
bool ApplyRangeRules(const Rect& box, BoxShadow& shadow) {
  if (box.left < 1 || box.top < 1 || box.right > ScreenColumns || box.bottom > ScreenRows) return false;
  // The shadow takes two columns on the right and one row below: with 80 columns, a box ending in
  // column 78 keeps it and one ending in 79 loses it. As shadow is a reference, the caller sees
  // the change.
  if ((shadow == BoxShadow::On && box.right > ScreenColumns - 2) || box.bottom > ScreenRows - 1)
    shadow = BoxShadow::Off;
  return box.right - box.left >= 2 && box.bottom - box.top >= 2;
}

// A negative count must become 0 here, because as a string length it would turn into a huge
// unsigned number.
std::string Repeat(unsigned char c, int count) { return std::string(count > 0 ? count : 0, static_cast<char>(c)); }

std::string Chars(std::initializer_list<unsigned char> codes) {
  std::string text;
  for (unsigned char c : codes) text += static_cast<char>(c);
  return text;
}

void ShadeRightOf(int row, int right) {
  ShadeCell(row, right + 1);
  ShadeCell(row, right + 2);
}

// Shades the bottom edge's right side too, as the callers' row loops stop before that row. The row
// below is shifted one column: a box over columns 10 to 20 shades 11 to 22.
void ShadeBelow(int bottom, int left, int right) {
  ShadeRightOf(bottom, right);
  for (int c = left + 1; c <= right + 2; ++c) ShadeCell(bottom + 1, c);
}

}  // namespace

void ShadeCell(int row, int column) {
  // The mask clears the background and the bright bit but keeps blinking and the three low colour
  // bits: yellow on blue, 0x1E, becomes 0x06, brown on black.
  SetCellAttr(row, column, static_cast<unsigned char>(CellAttr(row, column) & 0x87));
}

void DrawBox(const Rect& frame, BoxMode mode, BoxShadow shadow, BoxStyle style) {
  if (!ApplyRangeRules(frame, shadow)) return;
  // The names bind to Rect's members by position, so they must follow the order of its
  // declaration.
  const auto [left, top, right, bottom] = frame;
  const unsigned char* box = style == BoxStyle::Single ? SingleLine : DoubleLine;
  const PcColor light = mode == BoxMode::Raised ? PcColor::White : PcColor::Black;
  const PcColor dark = mode == BoxMode::Raised ? PcColor::Black : PcColor::White;
  int inner = right - left - 1;

  // The first colour covers the top and left edges and the bottom-left corner; the second takes
  // the top-right corner, the right edge and the rest of the bottom.
  WriteAt(top, left, Chars({box[0]}) + Repeat(box[1], inner), light, PcColor::Grey);
  SetColors(dark, PcColor::Grey);
  WriteText(Chars({box[2]}));
  for (int r = top + 1; r < bottom; ++r) {
    WriteAt(r, left, Chars({box[5]}) + Repeat(' ', inner), light, PcColor::Grey);
    SetColors(dark, PcColor::Grey);
    WriteText(Chars({box[5]}));
    if (shadow == BoxShadow::On) ShadeRightOf(r, right);
  }
  WriteAt(bottom, left, Chars({box[3]}), light, PcColor::Grey);
  SetColors(dark, PcColor::Grey);
  WriteText(Repeat(box[1], inner) + Chars({box[4]}));
  if (shadow == BoxShadow::On) ShadeBelow(bottom, left, right);
}

void ShadowBox(const Rect& frame, Foreground foreground, PcColor background, BoxShadow shadow) {
  if (!ApplyRangeRules(frame, shadow)) return;
  const auto [left, top, right, bottom] = frame;
  const unsigned char* box = DoubleLine;
  int inner = right - left - 1;
  SetColors(foreground, background);
  Locate(top, left);
  WriteLine(Chars({box[0]}) + Repeat(box[1], inner) + Chars({box[2]}));
  for (int r = top + 1; r < bottom; ++r) {
    Locate(r, left);
    WriteText(Chars({box[5]}) + Repeat(' ', inner) + Chars({box[5]}));
    if (shadow == BoxShadow::On) ShadeRightOf(r, right);
  }
  Locate(bottom, left);
  WriteText(Chars({box[3]}) + Repeat(box[1], inner) + Chars({box[4]}));
  if (shadow == BoxShadow::On) ShadeBelow(bottom, left, right);
}

int CenterColumn(int length) {
  // With 80 columns, length 10 gives column 35; length 11 gives 34.5 and length 13 gives 33.5, and
  // both become 34.
  if (length >= ScreenColumns) return 1;
  // Rounded to nearest, an exact half to even; a 79-character text would
  // get column 0 and starts in column 1 instead.
  int column = static_cast<int>(std::nearbyint((ScreenColumns - length) / 2.0));
  return column < 1 ? 1 : column;
}

void CenterText(int row, std::string_view text) {
  Locate(row, CenterColumn(static_cast<int>(text.size())));
  WriteText(text);
}

// Needs a two-digit 24-hour hour at the front, since hours are compared as text. "09:05:00"
// becomes "09:05:00am" and "13:05:00" becomes "01:05:00pm".
std::string ClockFace(std::string_view hhmmss) {
  std::string face(hhmmss);
  if (face.substr(0, 2) < "12") {
    face += "am";
  } else {
    int hour = std::stoi(face.substr(0, 2)) - 12;
    face.replace(0, 2, std::string(1, static_cast<char>('0' + hour / 10)) + static_cast<char>('0' + hour % 10));
    face += "pm";
  }
  // Midnight arrives here as 00 unchanged and noon as 00 after the subtraction, so one replacement
  // turns both into 12.
  if (face.substr(0, 2) == "00") face.replace(0, 2, "12");
  return face;
}

void ShowClock() {
  SetColors(PcColor::Black, PcColor::Grey);
  Locate(3, 65);
  std::string face = ClockFace(TimeOfDay());
  WriteLine(face);
  // The date is rewritten only by a pass that draws midnight itself; other passes leave it as it
  // stands.
  if (face == "12:00:00am") {
    Locate(3, 7);
    WriteLine(DateToday());
  }
}

void WaitKey() {
  for (;;) {
    // The result is held until the clock is drawn, so the pass that ends the wait updates the
    // clock as well.
    bool keyCame = InKey().has_value();
    ShowClock();
    if (keyCame) return;
  }
}

void Pause(int seconds, PauseKeys keys) {
  // As lastSeen starts empty, the first pass already counts as a change. With seconds 2, count is
  // 1 at once, 2 at the next change and 3 at the one after, which ends the pause. With 0 it
  // returns before any refresh.
  int count = 0;
  std::string lastSeen;
  for (;;) {
    std::string now = TimeOfDay();
    if (now != lastSeen) {
      ++count;
      lastSeen = now;
    }
    if (count > seconds) return;
    if (keys == PauseKeys::Ignore) {
      // This may return early when a key comes; count still grows only when the time text differs.
      WaitKeepingKeys();
      continue;
    }
    std::optional<KeyEvent> key = InKey();
    if (!key) continue;
    // InKey has already removed the key, so it goes back to the front, ahead of any typed after
    // it.
    if (keys == PauseKeys::EndAndLeave) PutKeyBack(*key);
    return;
  }
}

void ClearBottomLine() {
  SetColors(PcColor::Yellow, PcColor::Blue);
  Locate(25, 1);
  // Filling column 80 does not scroll the screen, because WriteText puts off the wrap until
  // another character follows.
  WriteText(std::string(ScreenColumns, ' '));
}

void NoticeBox(const Rect& box, std::string_view text) {
  ShadowBox(box, PcColor::Yellow, PcColor::Red, BoxShadow::On);
  SetColors(PcColor::White, PcColor::Red);
  // Integer division picks the upper of two middle rows: a box on rows 10 to 13 has its text on
  // row 11.
  CenterText((box.top + box.bottom) / 2, text);
}

void AlertBox(const Rect& box, std::string_view text, int seconds, MessageSound sound) {
  ShadowBox(box, PcColor::Yellow, PcColor::Red, BoxShadow::On);
  SetColors(PcColor::White, PcColor::Red);
  if (sound == MessageSound::Bell) Bell();
  CenterText((box.top + box.bottom) / 2, text);
  // The first poll inside Pause is what shows the box.
  Pause(seconds);
}

void MessageBox(const Rect& box, std::string_view text, int seconds, MessageSound sound) {
  AlertBox(box, text, seconds, sound);
  // Whole screen rows are blanked, not just the box's columns, so anything beside the box goes
  // too.
  BlankRows(box.top, box.bottom + 1, PcColor::Yellow, PcColor::Blue);
}

}  // namespace calvo
