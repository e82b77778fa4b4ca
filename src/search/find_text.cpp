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
// first place it did not look at.
#if defined(__x86_64__)
__attribute__((target("avx2"))) std::size_t FindAvx2(const char* base, std::size_t& i, std::size_t lastStart,
                                                     std::string_view needle) {
  const std::size_t n = needle.size();
  const __m256i first = _mm256_set1_epi8(needle[0]);
  const __m256i last = _mm256_set1_epi8(needle[n - 1]);
  for (; i + 31 <= lastStart; i += 32) {
    __m256i heads = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i));
    __m256i tails = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i + n - 1));
    auto candidates = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(heads, first), _mm256_cmpeq_epi8(tails, last))));
    while (candidates != 0) {
      std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(candidates));
      if (std::memcmp(base + at + 1, needle.data() + 1, n - 2) == 0) return at;
      candidates &= candidates - 1;
    }
  }
  return std::string_view::npos;
}
#endif

#if defined(__SSE2__)
std::size_t FindSse2(const char* base, std::size_t& i, std::size_t lastStart, std::string_view needle) {
  const std::size_t n = needle.size();
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i last = _mm_set1_epi8(needle[n - 1]);
  for (; i + 15 <= lastStart; i += 16) {
    __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + n - 1));
    auto candidates = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last))));
    while (candidates != 0) {
      std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(candidates));
      if (std::memcmp(base + at + 1, needle.data() + 1, n - 2) == 0) return at;
      candidates &= candidates - 1;
    }
  }
  return std::string_view::npos;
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

