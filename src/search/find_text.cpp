#include "search/find_text.h"

#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The block is searched as a whole, many starting places at a time: a
// place is only compared in full when the needle's first and last
// characters are both where they should be, which in catalogue text is
// rare for a word. Each wide step looks at the starting places i to
// i + width - 1 and returns the first match or npos, leaving i at the
// first place it did not look at. The step is written once over Lanes,
// which compares Width places at a time: its members carry their own
// instruction set, and the step is flattened into a caller of that set.
template <class Lanes>
std::size_t FindWide(const char* base, std::size_t& i, std::size_t lastStart,
                     std::string_view needle) {
  const std::size_t n = needle.size();
  const Lanes lanes(needle[0], needle[n - 1]);
  for (; i + Lanes::Width - 1 <= lastStart; i += Lanes::Width) {
    unsigned candidates = lanes.Candidates(base + i, base + i + n - 1);
    while (candidates != 0) {
      std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(candidates));
      if (std::memcmp(base + at + 1, needle.data() + 1, n - 2) == 0) return at;
      candidates &= candidates - 1;
    }
  }
  return std::string_view::npos;
}

#if defined(__x86_64__)
// Bit k set: place k of the 32 holds the first character and place
// k + n - 1 the last.
class Avx2Lanes {
 public:
  static constexpr std::size_t Width = 32;
  __attribute__((target("avx2"))) Avx2Lanes(char first, char last)
      : first_(_mm256_set1_epi8(first)), last_(_mm256_set1_epi8(last)) {}
  __attribute__((target("avx2"))) unsigned Candidates(const char* heads,
                                                      const char* tails) const {
    const __m256i h = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(heads));
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tails));
    return static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(h, first_), _mm256_cmpeq_epi8(t, last_))));
  }

 private:
  __m256i first_;
  __m256i last_;
};

__attribute__((target("avx2"), flatten)) std::size_t FindAvx2(const char* base, std::size_t& i,
                                                              std::size_t lastStart,
                                                              std::string_view needle) {
  return FindWide<Avx2Lanes>(base, i, lastStart, needle);
}
#endif

#if defined(__SSE2__)
// The same over 16 places.
class Sse2Lanes {
 public:
  static constexpr std::size_t Width = 16;
  Sse2Lanes(char first, char last) : first_(_mm_set1_epi8(first)), last_(_mm_set1_epi8(last)) {}
  unsigned Candidates(const char* heads, const char* tails) const {
    const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(heads));
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tails));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(h, first_), _mm_cmpeq_epi8(t, last_))));
  }

 private:
  __m128i first_;
  __m128i last_;
};

__attribute__((flatten)) std::size_t FindSse2(const char* base, std::size_t& i,
                                              std::size_t lastStart, std::string_view needle) {
  return FindWide<Sse2Lanes>(base, i, lastStart, needle);
}
#endif

}  // namespace

std::size_t FindText(std::string_view haystack, std::size_t from, std::string_view needle) {
  const std::size_t n = needle.size();
  if (from >= haystack.size() || haystack.size() - from < n) return std::string_view::npos;
  if (n == 0) return from;
  const char* base = haystack.data();
  if (n == 1) {
    const void* hit = std::memchr(base + from, needle[0], haystack.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - base) : std::string_view::npos;
  }
  const std::size_t lastStart = haystack.size() - n;
  std::size_t i = from;
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    std::size_t hit = FindAvx2(base, i, lastStart, needle);
    if (hit != std::string_view::npos) return hit;
  }
#endif
#if defined(__SSE2__)
  std::size_t hit = FindSse2(base, i, lastStart, needle);
  if (hit != std::string_view::npos) return hit;
#endif
  for (; i <= lastStart; ++i)
    if (base[i] == needle[0] && std::memcmp(base + i, needle.data(), n) == 0) return i;
  return std::string_view::npos;
}

