/*
 * Collects disk records in one string and orders them through small entries that carry the sort
 * key and the record's index. Add appends the record and builds its entry, Sort moves only
 * entries, and Record and Prefetch follow an entry back to the text. Views from Record point into
 * the string, so a later Add can invalidate them.
 */
#include "print/collected_disks.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "catalog/record_layout.h"

namespace calvo {

namespace {

// Name, set part, set total, disk number.
constexpr FieldSpan KeyFields[] = {DiskRecordOffset::DiskName, DiskRecordOffset::SetPart, DiskRecordOffset::SetTotal,
                                   DiskRecordOffset::DiskNo};

}  // namespace

CollectedDisks::Entry CollectedDisks::EntryFor(std::string_view record, std::uint32_t index) {
  unsigned char bytes[KeyWords * 8] = {};
  std::size_t at = 0;
  for (FieldSpan span : KeyFields) {
    std::memcpy(bytes + at, record.data() + span.offset, static_cast<std::size_t>(span.width));
    at += static_cast<std::size_t>(span.width);
  }
  Entry entry{};
  for (std::size_t w = 0; w < KeyWords; ++w) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + w * 8, 8);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    entry.key[w] = word;
  }
  // Key bytes 48 to 50 fill the top three bytes of the last word (6 * 8 = 48), and the zeroed low
  // five take the index, so the OR changes no key byte.
  entry.key[KeyWords - 1] |= index;  // below the key's last three bytes
  return entry;
}

void CollectedDisks::Reserve(std::size_t expected) {
  records_.reserve(expected * static_cast<std::size_t>(DiskRecordLength));
  entries_.reserve(expected);
}

void CollectedDisks::Add(std::string_view record) {
  auto index = static_cast<std::uint32_t>(entries_.size());
  // Records come from the scanner at their full length; a short one is
  // blank-padded as the scanner pads a partial last record.
  std::string_view whole = record.substr(0, static_cast<std::size_t>(DiskRecordLength));
  records_ += whole;
  records_.append(static_cast<std::size_t>(DiskRecordLength) - whole.size(), ' ');
  // Built from the arena copy rather than the argument, so EntryFor finds padding where a short
  // record has no field.
  entries_.push_back(EntryFor(RecordAt(index), index));
}

std::string_view CollectedDisks::RecordAt(std::uint32_t index) const {
  return std::string_view(records_).substr(static_cast<std::size_t>(index) * static_cast<std::size_t>(DiskRecordLength),
                                           static_cast<std::size_t>(DiskRecordLength));
}

std::uint32_t CollectedDisks::IndexOf(const Entry& entry) {
  return static_cast<std::uint32_t>(entry.key[KeyWords - 1] & IndexMask);
}

std::string_view CollectedDisks::Record(std::size_t i) const { return RecordAt(IndexOf(entries_[i])); }

void CollectedDisks::Prefetch(std::size_t i) const {
  // A position past the end is allowed, so a caller can look ahead near the end of its loop.
  if (i >= entries_.size()) return;
  const char* record = RecordAt(IndexOf(entries_[i])).data();
  constexpr std::size_t CacheLine = 64;
  for (std::size_t at = 0; at < static_cast<std::size_t>(DiskRecordLength); at += CacheLine)
    __builtin_prefetch(record + at);
  // A record need not start on a cache line, so its last byte can lie in a line the 64-byte steps
  // missed.
  __builtin_prefetch(record + DiskRecordLength - 1);
}

bool CollectedDisks::Before(const Entry& a, const Entry& b) {
  for (std::size_t w = 0; w < KeyWords; ++w)
    if (a.key[w] != b.key[w]) return a.key[w] < b.key[w];
  return false;
}

void CollectedDisks::Sort() {
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return Before(a, b); });
}

}  // namespace calvo
