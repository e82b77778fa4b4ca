// The red bars of a search from the shell: the header on row 8, the paging
// prompt and the end and error bars on row 25.
#pragma once

#include <string>
#include <string_view>

namespace calvo {

constexpr int HeaderBarRow = 8;
constexpr int BottomBarRow = 25;

inline constexpr std::string_view PagingPromptText = "Press any key to continue or ,<ESC> to quit!";
inline constexpr std::string_view EndOfSearchText = "End of search!";

std::string HeaderBarText(std::string_view searchWord);
std::string ErrorBarText(std::string_view tail);

// Column where a bar's text starts: the centring of CenterText for up to 78
// characters; a longer text has no centred place, so it starts in column 1
// and whatever passes column 80 is not shown, the bar never wrapping.
int BarTextColumn(int length);
// The whole 80-column bar in bright white on red.
void WriteBar(int row, std::string_view text);

}  // namespace calvo
