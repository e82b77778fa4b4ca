// The one sort of the program: a run of texts into ascending order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace calvo {

// Byte order with bytes taken as unsigned 0-255; a text sorts before every
// longer text that begins with it. No case folding, no locale.
bool TextBefore(std::string_view a, std::string_view b);

// Sorts TextArray elements low..high (both inclusive) in place; nothing
// outside the range is touched, and low >= high does nothing. A range
// reaching past the array is cut to elements 1..TextArrayLimit.
void SortTexts(std::int32_t low, std::int32_t high);

// The same sort over any run of texts, for a collection held outside
// TextArray (a listing's, which can outgrow it).
void SortTextRun(std::span<std::string> texts);

}  // namespace calvo
