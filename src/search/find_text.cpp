#include "search/find_text.h"

#include <array>
#include <cstdint>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace calvo {

namespace {

// A file line is blanks, a size and a date and time in digits, " Bytes",
// "-" and ":" between the figures and the attribute letters in brackets;
// a disk record adds words in capitals and blank padding. Names are the
// rest: capitals mostly, some digits and punctuation. The ranks follow
// that, letters by how often they begin or end names and extensions.
constexpr std::array<unsigned char, 256> MakeRanks() {
  std::array<unsigned char, 256> rank{};
  for (auto& r : rank) r = 8;  // punctuation, controls, code page 437 letters
  for (int c = 'a'; c <= 'z'; ++c) rank[static_cast<std::size_t>(c)] = 16;  // typed in capitals
  constexpr std::string_view byFrequency = "ESTARIONCDLMPXBGHFUWKVYJZQ";
  for (std::size_t i = 0; i < byFrequency.size(); ++i)
    rank[static_cast<unsigned char>(byFrequency[i])] = static_cast<unsigned char>(140 - 3 * i);
  rank['A'] = 170;  // the archive bit of nearly every file
  rank['.'] = 150;
  for (char c : std::string_view("Bytes[]")) rank[static_cast<unsigned char>(c)] = 180;
  rank['-'] = rank[':'] = rank['/'] = 190;
  for (int c = '0'; c <= '9'; ++c) rank[static_cast<std::size_t>(c)] = 220;
  rank[0] = 230;  // gap records are zero bytes
  rank[' '] = 255;
  return rank;
}

constexpr std::array<unsigned char, 256> Ranks = MakeRanks();

// Starting places i.. of the haystack are tested Lanes::Width at a time:
// a place is compared in full only when the text's two chosen bytes are
// both where they should be. Returns the first match or npos and leaves i
// at the first place not yet looked at. Lanes carries its own instruction
// set; the step is flattened into a caller of that set.
template <class Lanes>
std::size_t FindWide(const char* base, std::size_t& i, std::size_t lastStart, std::string_view text, std::size_t rarest,
                     std::size_t second) {
  const Lanes lanes(text[rarest], text[second]);
  const std::size_t n = text.size();
  for (; i + 2 * Lanes::Width - 1 <= lastStart; i += 2 * Lanes::Width) {
    std::uint64_t candidates =
        lanes.Candidates(base + i + rarest, base + i + second) |
        (std::uint64_t{lanes.Candidates(base + i + Lanes::Width + rarest, base + i + Lanes::Width + second)}
         << Lanes::Width);
    while (candidates != 0) {
      std::size_t at = i + static_cast<std::size_t>(__builtin_ctzll(candidates));
      if (std::memcmp(base + at, text.data(), n) == 0) return at;
      candidates &= candidates - 1;
    }
  }
  return std::string_view::npos;
}

#if defined(__x86_64__)
// Bit k set: place k of the 32 holds both chosen bytes.
class Avx2Lanes {
 public:
  static constexpr std::size_t Width = 32;
  __attribute__((target("avx2"))) Avx2Lanes(char rare, char other)
      : rare_(_mm256_set1_epi8(rare)), other_(_mm256_set1_epi8(other)) {}
  __attribute__((target("avx2"))) std::uint32_t Candidates(const char* rare, const char* other) const {
    const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rare));
    const __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(other));
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(r, rare_), _mm256_cmpeq_epi8(o, other_))));
  }

 private:
  __m256i rare_;
  __m256i other_;
};

__attribute__((target("avx2"), flatten)) std::size_t FindAvx2(const char* base, std::size_t& i, std::size_t lastStart,
                                                              std::string_view text, std::size_t rarest,
                                                              std::size_t second) {
  return FindWide<Avx2Lanes>(base, i, lastStart, text, rarest, second);
}
#endif

#if defined(__SSE2__)
// The same over 16 places.
class Sse2Lanes {
 public:
  static constexpr std::size_t Width = 16;
  Sse2Lanes(char rare, char other) : rare_(_mm_set1_epi8(rare)), other_(_mm_set1_epi8(other)) {}
  std::uint32_t Candidates(const char* rare, const char* other) const {
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rare));
    const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(other));
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(r, rare_), _mm_cmpeq_epi8(o, other_))));
  }

 private:
  __m128i rare_;
  __m128i other_;
};

__attribute__((flatten)) std::size_t FindSse2(const char* base, std::size_t& i, std::size_t lastStart,
                                              std::string_view text, std::size_t rarest, std::size_t second) {
  return FindWide<Sse2Lanes>(base, i, lastStart, text, rarest, second);
}
#endif

// The offset of the rarest byte of text, leaving out 'skip' (npos: none)
// and, where the text has any other, the byte value 'unlike'.
std::size_t RarestPlace(std::string_view text, std::size_t skip, int unlike) {
  std::size_t best = std::string_view::npos;
  for (int pass = 0; pass < 2 && best == std::string_view::npos; ++pass)
    for (std::size_t k = 0; k < text.size(); ++k) {
      const unsigned char byte = static_cast<unsigned char>(text[k]);
      if (k == skip || (pass == 0 && byte == unlike)) continue;
      if (best == std::string_view::npos || Ranks[byte] < Ranks[static_cast<unsigned char>(text[best])]) best = k;
    }
  return best;
}

}  // namespace

unsigned CatalogueByteRank(unsigned char byte) { return Ranks[byte]; }

TextFinder::TextFinder(std::string_view text) : text_(text) {
  if (text.size() < 2) return;
  rarest_ = RarestPlace(text, std::string_view::npos, -1);
  second_ = RarestPlace(text, rarest_, static_cast<unsigned char>(text[rarest_]));
}

std::size_t TextFinder::Find(std::string_view haystack, std::size_t from) const {
  const std::size_t n = text_.size();
  if (from >= haystack.size() || haystack.size() - from < n) return std::string_view::npos;
  if (n == 0) return from;
  const char* base = haystack.data();
  if (n == 1) {
    const void* hit = std::memchr(base + from, text_[0], haystack.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - base) : std::string_view::npos;
  }
  const std::size_t lastStart = haystack.size() - n;
  std::size_t i = from;
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    std::size_t hit = FindAvx2(base, i, lastStart, text_, rarest_, second_);
    if (hit != std::string_view::npos) return hit;
  }
#endif
#if defined(__SSE2__)
  std::size_t hit = FindSse2(base, i, lastStart, text_, rarest_, second_);
  if (hit != std::string_view::npos) return hit;
#endif
  const char rare = text_[rarest_];
  for (; i <= lastStart; ++i)
    if (base[i + rarest_] == rare && std::memcmp(base + i, text_.data(), n) == 0) return i;
  return std::string_view::npos;
}

}  // namespace calvo
