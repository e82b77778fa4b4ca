// The disks a listing by disk name has collected, for the letter passes of
// a large catalogue: every collected record is copied once into one arena,
// and the sort moves small fixed-size entries (the first eight bytes of the
// key and the record's place in the arena) instead of whole texts. A disk
// number has five digits, so no more than 99,999 records can be valid and
// the arena never holds more than about 12 MB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CollectedDisks {
 public:
  // Room for `expected` records, so that collecting copies each only once.
  void Reserve(std::size_t expected);
  // Keeps a copy of a whole disk record (DiskRecordLength bytes).
  void Add(std::string_view record);
  std::size_t Size() const { return entries_.size(); }

  // Sorts entries from..to-1 by the listing's key: DiskName (40), SetPart
  // (3), SetTotal (3), DiskNo (5), compared as unsigned bytes, the same
  // order the text sort gives the concatenated keys.
  void Sort(std::size_t from, std::size_t to);
  // Moves the entries so that those of one bucket follow each other, the
  // buckets in ascending order, keeping collection order within a bucket.
  // bucketOf(record) gives a bucket below bucketCount.
  template <typename BucketOf>
  void GroupBy(std::size_t bucketCount, BucketOf&& bucketOf, std::vector<std::size_t>& starts);

  // The record of entry i (after sorting: the i-th in key order).
  std::string_view Record(std::size_t i) const;

 private:
  struct Entry {
    std::uint64_t head;   // key bytes 1-8 (the start of the name), most significant first
    std::uint32_t index;  // the record's place in the arena
  };
  bool Before(const Entry& a, const Entry& b) const;
  std::string_view RecordAt(std::uint32_t index) const;

  std::string records_;
  std::vector<Entry> entries_;
};

template <typename BucketOf>
void CollectedDisks::GroupBy(std::size_t bucketCount, BucketOf&& bucketOf, std::vector<std::size_t>& starts) {
  std::vector<std::size_t> counts(bucketCount, 0);
  std::vector<std::size_t> buckets(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    buckets[i] = bucketOf(RecordAt(entries_[i].index));
    ++counts[buckets[i]];
  }
  starts.assign(bucketCount + 1, 0);
  for (std::size_t b = 0; b < bucketCount; ++b) starts[b + 1] = starts[b] + counts[b];
  std::vector<Entry> grouped(entries_.size());
  std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
  for (std::size_t i = 0; i < entries_.size(); ++i) grouped[next[buckets[i]]++] = entries_[i];
  entries_.swap(grouped);
}
