// Looking for a text in a block of many records at once, many starting
// places a step, for the searches that scan whole catalogue files.
#pragma once

#include <cstddef>
#include <string_view>

namespace calvo {

// A text to look for in block after block. The two places of the text
// compared first at every starting place are chosen once: the bytes that
// are rarest in catalogue records (blanks, digits and the letters of
// " Bytes" are everywhere, punctuation and most letters are not), so a
// rare word is passed over at the speed of the compares and a common one
// costs no more than a compare of its first and last bytes would.
class TextFinder {
 public:
  // The text must outlive the finder.
  explicit TextFinder(std::string_view text);

  std::string_view text() const { return text_; }
  // Where the text next occurs in haystack from 'from', or npos. An empty
  // text occurs at 'from' (while from <= haystack.size()).
  std::size_t Find(std::string_view haystack, std::size_t from) const;

  // The offsets in the text of the two bytes compared first (the same for a
  // text of one byte); for the tests.
  std::size_t RarestOffset() const { return rarest_; }
  std::size_t SecondOffset() const { return second_; }

 private:
  std::string_view text_;
  std::size_t rarest_ = 0;
  std::size_t second_ = 0;
};

// How common a byte is in catalogue records, 0 (rare) to 255 (everywhere).
unsigned CatalogueByteRank(unsigned char byte);

}  // namespace calvo
