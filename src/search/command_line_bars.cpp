/*
 * Builds the texts of the red bars and lays each bar's text over a full row of blanks.
 */
#include "search/command_line_bars.h"

#include <algorithm>

#include "screen/kit.h"
#include "screen/screen.h"

namespace calvo {

std::string HeaderBarText(std::string_view searchWord) { return "Searching For << " + std::string(searchWord) + " >>"; }

std::string ErrorBarText(std::string_view tail) { return "Error in COMMAND$ > " + std::string(tail); }

int BarTextColumn(int length) { return length > ScreenColumns - 2 ? 1 : CenterColumn(length); }

void WriteBar(int row, std::string_view text) {
  std::string line(ScreenColumns, ' ');
  int length = static_cast<int>(text.size());
  std::size_t start = static_cast<std::size_t>(BarTextColumn(length) - 1);
  // Replaces as many characters as it inserts, so the line stays 80 long: a 90-character text
  // starts at index 0 and loses its last 10.
  line.replace(start, std::min(text.size(), line.size() - start), text.substr(0, line.size() - start));
  WriteAt(row, 1, line, PcColor::White, PcColor::Red);
}

}  // namespace calvo
