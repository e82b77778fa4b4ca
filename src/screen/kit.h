// The drawing and waiting kit every screen is built from.
#pragma once

#include <string>
#include <string_view>

#include "screen/screen.h"

namespace calvo {

// CP437 box characters, in the order corner, line, corner, corner, corner,
// line: top-left, horizontal, top-right, bottom-left, bottom-right, vertical.
constexpr unsigned char SingleLine[6] = {0xDA, 0xC4, 0xBF, 0xC0, 0xD9, 0xB3};
constexpr unsigned char DoubleLine[6] = {0xC9, 0xCD, 0xBB, 0xC8, 0xBC, 0xBA};

// The box procedures' mode, shadow and line-style arguments, with the
// numbers the screens were first written with.
enum class BoxMode { Raised = 1, Sunken = 2 };   // light edge top-left, or bottom-right
enum class BoxShadow { Off = 0, On = 1 };        // a shadow right of and below the box
enum class BoxStyle { Single = 1, Double = 2 };  // SingleLine or DoubleLine

// Grey three-dimensional box: its light edge bright white, its dark edge
// black. Leaves the colours set to its dark edge on grey. A shadow that
// would fall off the screen is left out.
void DrawBox(const Rect& box, BoxMode mode, BoxShadow shadow, BoxStyle style);
// Double-line box in the caller's colours; leaves them set.
void ShadowBox(const Rect& box, Foreground foreground, PcColor background, BoxShadow shadow);
// Dims one cell as a shadow falling on it: the character stays.
void ShadeCell(int row, int column);

// Column at which CenterText starts a text of this length.
int CenterColumn(int length);
void CenterText(int row, std::string_view text);

// The time of day as the banner shows it: "hh:mm:ssam" / "hh:mm:sspm".
std::string ClockFace(std::string_view hhmmss);
void ShowClock();
// Waits for any key, the clock running; the key is discarded.
void WaitKey();
// What a pause does with the keys typed while it runs.
enum class PauseKeys {
  // A key ends it early and is taken, so the key that cut a press or a
  // message short does not also act on the screen that comes next.
  EndAndTake,
  // A key ends it early and stays unread for the screen that comes next.
  EndAndLeave,
  // Keys do not end it; every key typed meanwhile stays unread, in order,
  // for the screen that comes next.
  Ignore,
};
// Waits for n changes of the time of day (between n - 1 and n seconds); the
// clock is not redrawn meanwhile.
void Pause(int seconds, PauseKeys keys = PauseKeys::EndAndTake);
void ClearBottomLine();

// Whether a message box rings the bell as it comes up: errors do; a plain
// report (an empty disk) does not.
enum class MessageSound { Bell, Silent };
// The error box of the program's own style: yellow on red with a shadow,
// the text centred on the middle row in bright white on red, the bell, and
// a pause that a key ends early. The box stays on the screen.
void AlertBox(const Rect& box, std::string_view text, int seconds, MessageSound sound = MessageSound::Bell);
// AlertBox, then its rows (and the shadow row) blanked in yellow on blue.
void MessageBox(const Rect& box, std::string_view text, int seconds, MessageSound sound = MessageSound::Bell);
// The same box left on the screen (no bell, no wait, no blanking).
void NoticeBox(const Rect& box, std::string_view text);

}  // namespace calvo
