#include "print/collected_disks.h"

#include <algorithm>
#include <cstring>

#include "catalog/records.h"

namespace {

constexpr std::size_t HeadBytes = 8;

std::uint64_t HeadOf(std::string_view record) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < HeadBytes; ++i)
    head = (head << 8) | static_cast<unsigned char>(record[static_cast<std::size_t>(DiskColumns::DiskName.offset) + i]);
  return head;
}

int CompareSpan(const char* a, const char* b, FieldSpan span, std::size_t skip = 0) {
  auto offset = static_cast<std::size_t>(span.offset) + skip;
  return std::memcmp(a + offset, b + offset, static_cast<std::size_t>(span.width) - skip);
}

}  // namespace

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
  entries_.push_back({HeadOf(RecordAt(index)), index});
}

std::string_view CollectedDisks::RecordAt(std::uint32_t index) const {
  return std::string_view(records_).substr(static_cast<std::size_t>(index) * static_cast<std::size_t>(DiskRecordLength),
                                           static_cast<std::size_t>(DiskRecordLength));
}

std::string_view CollectedDisks::Record(std::size_t i) const { return RecordAt(entries_[i].index); }

bool CollectedDisks::Before(const Entry& a, const Entry& b) const {
  if (a.head != b.head) return a.head < b.head;
  const char* ra = RecordAt(a.index).data();
  const char* rb = RecordAt(b.index).data();
  // The rest of the name, then the set part and total (adjacent), then the
  // disk number: memcmp compares bytes as unsigned, as the text sort does.
  if (int c = CompareSpan(ra, rb, DiskColumns::DiskName, HeadBytes)) return c < 0;
  static_assert(DiskColumns::SetTotal.offset == DiskColumns::SetPart.offset + DiskColumns::SetPart.width);
  constexpr FieldSpan SetFields{DiskColumns::SetPart.offset, DiskColumns::SetPart.width + DiskColumns::SetTotal.width};
  if (int c = CompareSpan(ra, rb, SetFields)) return c < 0;
  return CompareSpan(ra, rb, DiskColumns::DiskNo) < 0;
}

void CollectedDisks::Sort(std::size_t from, std::size_t to) {
  std::sort(entries_.begin() + static_cast<std::ptrdiff_t>(from), entries_.begin() + static_cast<std::ptrdiff_t>(to),
            [this](const Entry& a, const Entry& b) { return Before(a, b); });
}
