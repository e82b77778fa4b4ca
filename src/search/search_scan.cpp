#include "search/search_scan.h"

#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "catalog/record_scanner.h"
#include "catalog/records.h"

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

// Where needle next occurs in haystack from 'from', or npos.
std::size_t FindFrom(std::string_view haystack, std::size_t from, std::string_view needle) {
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

// The one loop both searches share. The text is looked for over the whole
// block at once; a hit that lies inside the searched columns of one record
// makes that record a candidate for accept(). A hit that runs past them
// (into the next field or record) is not one, but a later hit in the same
// record may be. searchedWidth: the leading columns of a record searched.
template <typename Accept>
SearchResult Search(std::string_view base, CatalogFile which, std::string_view searchText, int searchedWidth,
                    const SearchProgress& progress, Accept&& accept) {
  SearchResult result;
  RecordScanner scanner(base, which);
  if (!scanner.IsOpen()) {
    result.error = scanner.error();
    return result;
  }
  const std::size_t length = static_cast<std::size_t>(scanner.RecordLength());
  const std::size_t width = static_cast<std::size_t>(searchedWidth);
  // A text longer than the searched columns can match nothing.
  if (searchText.size() <= width) {
    RecordBlock block;
    while (scanner.NextBlock(block)) {
      std::size_t from = 0;
      while (true) {
        std::size_t hit = FindFrom(block.bytes, from, searchText);
        if (hit == std::string_view::npos) break;
        std::size_t index = hit / length;
        std::size_t recordStart = index * length;
        if (hit - recordStart + searchText.size() > width) {
          from = hit + 1;
          continue;
        }
        from = recordStart + length;
        std::string_view record = block.bytes.substr(recordStart, length);
        if (!accept(record, block.firstRecordNumber + static_cast<std::int32_t>(index), result.matches)) continue;
        int count = static_cast<int>(result.matches.size());
        if (progress) progress(count);
        if (count >= MatchLimit) {
          result.end = SearchEnd::LimitReached;
          result.matches.clear();
          return result;
        }
      }
    }
    if (scanner.Failed()) {
      result.error = scanner.error();
      result.matches.clear();
      return result;
    }
  }
  result.end = result.matches.empty() ? SearchEnd::NoMatches : SearchEnd::Found;
  return result;
}

bool IsOwnRecord(std::string_view record, std::int32_t recordNumber) {
  return LeadingNumber(record.substr(0, static_cast<std::size_t>(DiskColumns::DiskNo.width))) == recordNumber;
}

}  // namespace

bool DiskRecordMatches(std::string_view record, std::int32_t recordNumber, std::string_view searchText) {
  return record.find(searchText) != std::string_view::npos && !ContainsDeleted(record) &&
         IsOwnRecord(record, recordNumber);
}

bool FileRecordMatches(std::string_view record, std::string_view searchText) {
  return record.substr(0, static_cast<std::size_t>(FileColumns::FileEntry.width)).find(searchText) !=
         std::string_view::npos;
}

std::string FileMatchText(std::string_view record) {
  return FieldOf(record, FieldSpan{0, 58}) + " DISK #" + FieldOf(record, FileColumns::FileDiskNo);
}

SearchResult DiskSearch(std::string_view base, std::string_view searchText, const SearchProgress& progress) {
  return Search(base, CatalogFile::Disks, searchText, DiskRecordLength, progress,
                [](std::string_view record, std::int32_t number, std::vector<std::string>& matches) {
                  if (ContainsDeleted(record) || !IsOwnRecord(record, number)) return false;
                  matches.emplace_back(record);
                  return true;
                });
}

SearchResult FileSearch(std::string_view base, std::string_view searchText, const SearchProgress& progress) {
  return Search(base, CatalogFile::Files, searchText, FileColumns::FileEntry.width, progress,
                [](std::string_view record, std::int32_t, std::vector<std::string>& matches) {
                  matches.push_back(FileMatchText(record));
                  return true;
                });
}
