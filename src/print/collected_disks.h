// The disks a listing by disk name has collected, for the letter passes of
// a large catalogue: every collected record is copied once into one arena,
// and the sort moves fixed-size entries (the whole key as big-endian words,
// one cache line, and the record's place in the arena) instead of whole
// texts, so it compares words in place and never chases a record. A disk
// number has five digits, so no more than 99,999 records can be valid: the
// arena and the entries never hold more than about 19 MB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calvo {

class CollectedDisks {
 public:
  // Room for `expected` records, so that collecting copies each only once.
  void Reserve(std::size_t expected);
  // Keeps a copy of a whole disk record (DiskRecordLength bytes).
  void Add(std::string_view record);
  std::size_t Size() const { return entries_.size(); }

  // Sorts the entries by the listing's key: DiskName (40), SetPart
  // (3), SetTotal (3), DiskNo (5), compared as unsigned bytes, the same
  // order the text sort gives the concatenated keys.
  void Sort();
  // The first byte of entry i's key (the first character of the name).
  unsigned char FirstKeyByte(std::size_t i) const { return static_cast<unsigned char>(entries_[i].key[0] >> 56); }

  // The record of entry i (after sorting: the i-th in key order).
  std::string_view Record(std::size_t i) const;
  // Asks for the record of entry i to be brought into the cache: printed in
  // key order, the records are read from all over the arena, and waiting
  // for each in turn would cost more than the formatting.
  void Prefetch(std::size_t i) const;

 private:
  // The 51 key bytes, eight to a word with the first byte most
  // significant: comparing the words in turn as unsigned numbers is
  // comparing the keys byte by byte. The key ends in the disk number, so
  // no two are equal and the five bytes after it never decide an order:
  // they hold the record's place in the arena (an entry is 56 bytes).
  static constexpr std::size_t KeyWords = 7;
  struct Entry {
    std::uint64_t key[KeyWords];
  };
  // The low five bytes of the last word; a place is below 99,999.
  static constexpr std::uint64_t IndexMask = 0xFFFFFFFFFF;
  static Entry EntryFor(std::string_view record, std::uint32_t index);
  static std::uint32_t IndexOf(const Entry& entry);
  static bool Before(const Entry& a, const Entry& b);
  std::string_view RecordAt(std::uint32_t index) const;

  std::string records_;
  std::vector<Entry> entries_;
};

}  // namespace calvo
