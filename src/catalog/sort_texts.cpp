#include "catalog/sort_texts.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/shared_state.h"

namespace calvo {

bool TextBefore(std::string_view a, std::string_view b) {
  // memcmp compares as unsigned char, which is the order wanted.
  std::size_t common = std::min(a.size(), b.size());
  int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
  return order != 0 ? order < 0 : a.size() < b.size();
}

namespace {

// Below this many texts the key array is not worth building.
constexpr std::size_t KeyedSortFrom = 256;

// Eight bytes of a text from `offset`, most significant first, zeros past
// its end: comparing two keys as numbers orders the texts as those bytes
// do, and equal keys leave the order to the bytes after them.
std::uint64_t KeyAt(const std::string& text, std::size_t offset) {
  unsigned char bytes[8] = {};
  if (offset < text.size()) std::memcpy(bytes, text.data() + offset, std::min<std::size_t>(8, text.size() - offset));
  std::uint64_t key = 0;
  for (unsigned char b : bytes) key = (key << 8) | b;
  return key;
}

// A text and the sixteen bytes of it from the offset being sorted on.
struct Keyed {
  std::uint64_t key, nextKey;
  std::string* text;
};

bool KeysBefore(const Keyed& a, const Keyed& b) { return a.key != b.key ? a.key < b.key : a.nextKey < b.nextKey; }

// Sorts by the keys at `offset`, then each run of equal keys by the next
// sixteen bytes, and so on: the texts themselves are never compared, and
// names made of a few common words, or equal names, cost one more round
// per sixteen shared bytes instead of a comparison of whole texts.
void SortKeyed(Keyed* first, Keyed* last, std::size_t offset) {
  std::sort(first, last, KeysBefore);
  for (Keyed* run = first; run != last;) {
    Keyed* runEnd = run + 1;
    while (runEnd != last && !KeysBefore(*run, *runEnd)) ++runEnd;
    if (runEnd - run > 1) {
      std::size_t next = offset + 16;
      bool longer = std::any_of(run, runEnd, [&](const Keyed& k) { return k.text->size() > next; });
      if (longer) {
        for (Keyed* k = run; k != runEnd; ++k) {
          k->key = KeyAt(*k->text, next);
          k->nextKey = KeyAt(*k->text, next + 8);
        }
        SortKeyed(run, runEnd, next);
      } else {
        // Equal up to where they end, zeros after: the shorter text first,
        // and texts of one length are the same text.
        std::sort(run, runEnd, [](const Keyed& a, const Keyed& b) { return a.text->size() < b.text->size(); });
      }
    }
    run = runEnd;
  }
}

}  // namespace

void SortTexts(std::int32_t low, std::int32_t high) {
  std::int64_t first = std::max<std::int64_t>(low, 1);  // element 0 is never sorted
  std::int64_t last = std::min<std::int64_t>(high, TextArrayLimit);
  if (first >= last) return;
  SortTextRun(std::span<std::string>(TextArray).subspan(static_cast<std::size_t>(first),
                                                        static_cast<std::size_t>(last - first + 1)));
}

void SortTextRun(std::span<std::string> texts) {
  // Equal texts are byte-for-byte identical, so any correct sort gives the
  // same result; std::sort keeps the depth logarithmic whatever the input
  // (ordered, reversed, all equal) and moves the texts' handles only.
  if (texts.size() < 2) return;
  auto begin = texts.begin();
  auto end = texts.end();
  const std::size_t count = texts.size();
  if (count < KeyedSortFrom) {
    std::sort(begin, end, [](const std::string& a, const std::string& b) { return TextBefore(a, b); });
    return;
  }
  // Large runs (the listings' collections, which share their first
  // characters): sort small keys taken after the prefix all texts share,
  // held side by side in one array, and look at the texts themselves only
  // where the keys are equal.
  std::size_t shared = begin->size();
  for (auto it = begin + 1; it != end && shared > 0; ++it) {
    std::size_t limit = std::min(shared, it->size());
    std::size_t same = 0;
    while (same < limit && (*it)[same] == (*begin)[same]) ++same;
    shared = same;
  }
  std::vector<Keyed> keyed;
  keyed.reserve(count);
  for (auto it = begin; it != end; ++it) keyed.push_back({KeyAt(*it, shared), KeyAt(*it, shared + 8), &*it});
  SortKeyed(keyed.data(), keyed.data() + keyed.size(), shared);
  std::vector<std::string> sorted;
  sorted.reserve(count);
  for (const Keyed& k : keyed) sorted.push_back(std::move(*k.text));
  std::move(sorted.begin(), sorted.end(), begin);
}

}  // namespace calvo
