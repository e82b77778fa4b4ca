/*
 * Turns screen checks into GoogleTest results: the checks read the headless screen cell by cell or
 * as text, and a mismatch carries the wanted value, the value found and a dump of the screen.
 */
#include "headless_session.h"

#include "screen/screen.h"

namespace calvo {

::testing::AssertionResult TextAt(int row, int column, const std::string& text) {
  std::string shown = ScreenText(row, column, static_cast<int>(text.size()));
  if (shown == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << row << " column " << column << " shows \"" << shown
                                       << "\", expected \"" << text << "\"\nscreen:\n"
                                       << DumpScreen();
}

::testing::AssertionResult ColorsAt(int row, int column, int length, int foreground, int background) {
  for (int c = column; c < column + length; ++c) {
    // Attribute 0x9E gives 0x8E here, so shownFg is 14 + 16 = 30; without the blink bit it would
    // pass for plain 14.
    int fg = CellAttr(row, c) & 0x8F;  // blink bit kept as 16-31
    int shownFg = (fg & 15) + ((fg & 0x80) ? 16 : 0);
    if (shownFg != foreground || BackgroundAt(row, c) != background)
      return ::testing::AssertionFailure()
             << "row " << row << " column " << c << " is " << shownFg << " on " << BackgroundAt(row, c) << ", expected "
             << foreground << " on " << background << "\nscreen:\n"
             << DumpScreen();
  }
  // A length of 0 or less skips the loop and succeeds.
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ColorsAt(int row, int column, int length, Foreground foreground, PcColor background) {
  return ColorsAt(row, column, length, foreground.Number(), static_cast<int>(background));
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in KeyEvent's namespace.
void PrintTo(const KeyEvent& key, std::ostream* out) {
  if (key.IsExtended())
    *out << "F(" << static_cast<int>(key.scan) << ")";
  else
    *out << "'" << key.Character() << "' (" << static_cast<int>(key.code) << ")";
}

}  // namespace calvo
