// The published hash lists a disk is identified against: Logiqx XML DAT
// files (as TOSEC and No-Intro publish them: <game> or <machine> entries
// with <rom size crc md5 sha1 status>), and the emulators' software lists
// (<software> entries with their <part>s, each a disk image in a
// <dataarea>). Each disk image of a list becomes one entry: the release's
// title (its description), year, publisher, which disk of the release it
// is, whether the list calls it a bad dump, and its hashes.
//
// The XML is read by expat, opened the first time a list is read (a
// missing library is named with its package), streaming, and bounded:
// a text longer than MostTextBytes is cut, a list longer than
// MostListBytes is refused, and no more than MostEntries are kept, so a
// damaged or hostile list costs bounded time and memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace calvo {

inline constexpr std::size_t MostTextBytes = 4096;
inline constexpr std::uint64_t MostListBytes = std::uint64_t{256} << 20;
inline constexpr std::size_t MostEntries = 4'000'000;

struct ListEntry {
  std::string title, year, publisher;  // UTF-8
  std::string list;                    // the list's name, or its file's
  std::int32_t part = 0, total = 0;    // disk part of total; 0: not known
  bool badDump = false;
  bool sized = false;
  std::uint64_t size = 0;
  std::string crc32, md5, sha1;  // lower-case hex; empty where the list has none
};

class HashLists {
 public:
  // Adds the entries of one list held in 'bytes'; 'name' names it when
  // the list gives no name of its own. An empty result, or why the list
  // could not be read (what it held up to the fault is kept).
  std::string Add(std::string_view bytes, std::string_view name);
  // Reads a list file, or every .xml and .dat file of a folder, in name
  // order. The files read are counted in lists().
  std::string AddPath(const std::string& path);

  // The entry for an image of that size (0: any) and those hashes: by
  // SHA-1 when both have one, else by size and CRC-32 (an entry with only
  // a CRC). Null when no list holds it.
  const ListEntry* Find(std::uint64_t size, std::string_view crc32, std::string_view sha1) const;

  std::size_t size() const { return entries_.size(); }
  std::size_t lists() const { return lists_; }
  const std::vector<ListEntry>& entries() const { return entries_; }

 private:
  void Index(std::size_t entry);
  std::vector<ListEntry> entries_;
  std::unordered_multimap<std::string, std::size_t> bySha1_;
  std::unordered_multimap<std::string, std::size_t> byCrc_;  // "crc32"
  std::size_t lists_ = 0;
};

// Why expat cannot be loaded, for the user; empty when it was.
std::string ExpatProblem();

}  // namespace calvo
