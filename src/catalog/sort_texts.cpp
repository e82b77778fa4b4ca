#include "catalog/sort_texts.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "catalog/shared_state.h"

bool TextBefore(std::string_view a, std::string_view b) {
  // memcmp compares as unsigned char, which is the order wanted.
  std::size_t common = std::min(a.size(), b.size());
  int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
  return order != 0 ? order < 0 : a.size() < b.size();
}

void SortTexts(std::int32_t low, std::int32_t high) {
  // Equal texts are byte-for-byte identical, so any correct sort gives the
  // same result; std::sort keeps the depth logarithmic whatever the input
  // (ordered, reversed, all equal) and swaps the texts' handles only.
  std::int64_t first = std::max<std::int64_t>(low, 1);  // element 0 is never sorted
  std::int64_t last = std::min<std::int64_t>(high, TextArrayLimit);
  if (first >= last) return;
  auto begin = TextArray.begin() + static_cast<std::ptrdiff_t>(first);
  auto end = TextArray.begin() + static_cast<std::ptrdiff_t>(last) + 1;
  std::sort(begin, end, [](const std::string& a, const std::string& b) { return TextBefore(a, b); });
}
