/*
 * Draws boxes, shadows and centred text into the screen model and runs the timed waits. The box
 * routines first pass their corners to ApplyRangeRules, which may refuse the box or switch its
 * shadow off, and then write from the top row down. Drawing becomes visible when a wait reaches
 * Refresh through InKey or WaitKeepingKeys, which is how AlertBox shows its box during Pause. The
 * current colours are shared state that drawing leaves changed.
 */
#include "screen/kit.h"

#include <cmath>
#include <string>

#include "platform/platform.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace calvo {

namespace {

// Both box routines draw nothing off the screen or below 3x3, and drop a
// shadow that would leave the screen. Returns false when nothing is drawn.
bool ApplyRangeRules(int left, int top, int right, int bottom, BoxShadow& shadow) {
  if (left < 1 || top < 1 || right > ScreenColumns || bottom > ScreenRows) return false;
  // A shadow takes two columns on the right and one row below, so on 80 columns a shadowed box may
  // reach column 78 at most.
  if ((shadow == BoxShadow::On && right > ScreenColumns - 2) || bottom > ScreenRows - 1)
    shadow = BoxShadow::Off;
  return right - left >= 2 && bottom - top >= 2;
}

std::string Repeat(unsigned char c, int count) {
  return std::string(count > 0 ? count : 0, static_cast<char>(c));
}

std::string Chars(std::initializer_list<unsigned char> codes) {
  std::string text;
  for (unsigned char c : codes) text += static_cast<char>(c);
  return text;
}

void ShadeRightOf(int row, int right) {
  ShadeCell(row, right + 1);
  ShadeCell(row, right + 2);
}

void ShadeBelow(int bottom, int left, int right) {
  ShadeRightOf(bottom, right);
  // The shadow is shifted right: a box in columns 5 to 17 darkens columns 6 to 19 of the row
  // below.
  for (int c = left + 1; c <= right + 2; ++c) ShadeCell(bottom + 1, c);
}

}  // namespace

void ShadeCell(int row, int column) {
  // The mask keeps the blink bit and the three basic foreground bits, and clears the background
  // and the brightness. Yellow on blue, 0x1E, becomes 0x06, brown on black.
  SetCellAttr(row, column, static_cast<unsigned char>(CellAttr(row, column) & 0x87));
}

void DrawBox(int left, int top, int right, int bottom, BoxMode mode, BoxShadow shadow,
             BoxStyle style) {
  if (!ApplyRangeRules(left, top, right, bottom, shadow)) return;
  const unsigned char* box = style == BoxStyle::Single ? SingleLine : DoubleLine;
  // Bright white and black trade places between the modes, which alone makes the same box look
  // raised or pressed in.
  int light = mode == BoxMode::Raised ? 15 : 0;
  int dark = mode == BoxMode::Raised ? 0 : 15;
  int inner = right - left - 1;

  WriteAt(top, left, Chars({box[0]}) + Repeat(box[1], inner), light, 7);
  SetColors(dark, 7);
  WriteText(Chars({box[2]}));
  for (int r = top + 1; r < bottom; ++r) {
    WriteAt(r, left, Chars({box[5]}) + Repeat(' ', inner), light, 7);
    SetColors(dark, 7);
    WriteText(Chars({box[5]}));
    if (shadow == BoxShadow::On) ShadeRightOf(r, right);
  }
  // Only this corner belongs to the left edge's colour; the rest of the bottom row takes the
  // colour of the right edge.
  WriteAt(bottom, left, Chars({box[3]}), light, 7);
  SetColors(dark, 7);
  WriteText(Repeat(box[1], inner) + Chars({box[4]}));
  if (shadow == BoxShadow::On) ShadeBelow(bottom, left, right);
}

void ShadowBox(int left, int top, int right, int bottom, int foreground, int background,
               BoxShadow shadow) {
  if (!ApplyRangeRules(left, top, right, bottom, shadow)) return;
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

// Relies on the default rounding mode: length 75 gives 2.5 and column 2, length 73 gives 3.5 and
// column 4.
int CenterColumn(int length) {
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

std::string ClockFace(std::string_view hhmmss) {
  std::string face(hhmmss);
  // This compares text, not numbers, so the hour must have two digits: "09" sorts before "12", but
  // "9:" would not.
  if (face.substr(0, 2) < "12") {
    face += "am";
  } else {
    int hour = std::stoi(face.substr(0, 2)) - 12;
    face.replace(0, 2, std::string(1, static_cast<char>('0' + hour / 10)) +
                           static_cast<char>('0' + hour % 10));
    face += "pm";
  }
  // Catches both midnight, still "00", and noon, which the subtraction above has just turned from
  // "12" into "00".
  if (face.substr(0, 2) == "00") face.replace(0, 2, "12");
  return face;
}

void ShowClock() {
  SetColors(0, 7);
  Locate(3, 65);
  std::string face = ClockFace(TimeOfDay());
  WriteLine(face);
  // This face lasts for the one second after midnight, when the date written earlier has gone out
  // of date.
  if (face == "12:00:00am") {
    Locate(3, 7);
    WriteLine(DateToday());
  }
}

void WaitKey() {
  for (;;) {
    bool keyCame = !InKey().empty();
    ShowClock();
    if (keyCame) return;
  }
}

void Pause(int seconds, PauseKeys keys) {
  int count = 0;
  std::string lastSeen;
  for (;;) {
    std::string now = TimeOfDay();
    // The first reading already counts as one, so Pause(1) ends at the next change of second and
    // Pause(0) returns before reading a key. A wait cut short by a click finds the same time and
    // adds nothing.
    if (now != lastSeen) {
      ++count;
      lastSeen = now;
    }
    if (count > seconds) return;
    if (keys == PauseKeys::Ignore) {
      WaitKeepingKeys();
      continue;
    }
    std::string key = InKey();
    if (key.empty()) continue;
    // InKey has already removed the key, so it goes back in front of those typed after it.
    if (keys == PauseKeys::EndAndLeave) PutKeyBack(key);
    return;
  }
}

void ClearBottomLine() {
  SetColors(14, 1);
  Locate(25, 1);
  WriteText(std::string(ScreenColumns, ' '));
}

// Nothing here refreshes the terminal, so the box appears at the caller's next wait or Refresh.
void NoticeBox(int left, int top, int right, int bottom, std::string_view text) {
  ShadowBox(left, top, right, bottom, 14, 4, BoxShadow::On);
  SetColors(15, 4);
  CenterText((top + bottom) / 2, text);
}

void AlertBox(int left, int top, int right, int bottom, std::string_view text, int seconds,
              MessageSound sound) {
  ShadowBox(left, top, right, bottom, 14, 4, BoxShadow::On);
  SetColors(15, 4);
  if (sound == MessageSound::Bell) Bell();
  CenterText((top + bottom) / 2, text);
  Pause(seconds);
}

void MessageBox(int left, int top, int right, int bottom, std::string_view text, int seconds,
                MessageSound sound) {
  AlertBox(left, top, right, bottom, text, seconds, sound);
  BlankRows(top, bottom + 1, 14, 1);
}

}  // namespace calvo
