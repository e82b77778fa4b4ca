/*
 * Reads XML lists of known disk images and finds which release an image belongs to from its
 * hashes. AddPath loads a file or the list files of a folder and hands each to Add, which runs
 * expat, loaded at run time, over the bytes. Expat calls back into a ListReader, which gathers one
 * release at a time and appends its images to the shared entry vector when the release's element
 * closes. Only after the parse does Add index the new entries by SHA-1 and CRC-32, so Find sees a
 * list once its Add is done.
 */
#include "collection/hash_lists.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "loader/optional_library.h"

namespace calvo {

namespace {

// expat's calls, declared here by their documented signatures (the
// library is built with char as XML_Char), so that its header is not
// needed to build.
struct ExpatParser;
using StartHandler = void (*)(void*, const char*, const char**);
using EndHandler = void (*)(void*, const char*);
using TextHandler = void (*)(void*, const char*, int);
// Filled by LoadExpat; the pointers are to be called only when it returned non-null, since a
// failed load can leave some of them null.
struct Expat {
  ExpatParser* (*create)(const char*) = nullptr;
  void (*free)(ExpatParser*) = nullptr;
  void (*userData)(ExpatParser*, void*) = nullptr;
  void (*elements)(ExpatParser*, StartHandler, EndHandler) = nullptr;
  void (*text)(ExpatParser*, TextHandler) = nullptr;
  int (*parse)(ExpatParser*, const char*, int, int) = nullptr;
  int (*errorCode)(ExpatParser*) = nullptr;
  const char* (*errorString)(int) = nullptr;
  unsigned long (*line)(ExpatParser*) = nullptr;
  int (*stop)(ExpatParser*, unsigned char) = nullptr;
};

// One object serves both the loading and ExpatProblem, so the problem reported is that of the load
// that was tried.
OptionalLibrary& ExpatLibrary() {
  static OptionalLibrary library("libexpat.so.1", "CALVODIR_SONAME_EXPAT", "libexpat1");
  return library;
}

// The lookup runs once, on the first call, and its outcome is kept: after a failure every later
// call returns null too. The && chain stops at the first function not found, so a library lacking
// any one of them counts as not loaded.
const Expat* LoadExpat() {
  static Expat expat;
  static const bool loaded = [] {
    OptionalLibrary& library = ExpatLibrary();
    return library.Find("XML_ParserCreate", expat.create) && library.Find("XML_ParserFree", expat.free) &&
           library.Find("XML_SetUserData", expat.userData) && library.Find("XML_SetElementHandler", expat.elements) &&
           library.Find("XML_SetCharacterDataHandler", expat.text) && library.Find("XML_Parse", expat.parse) &&
           library.Find("XML_GetErrorCode", expat.errorCode) && library.Find("XML_ErrorString", expat.errorString) &&
           library.Find("XML_GetCurrentLineNumber", expat.line) && library.Find("XML_StopParser", expat.stop);
  }();
  return loaded ? &expat : nullptr;
}

// Folds A to F only, enough for hex digits; any other character is left for Hex to reject.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// Accepts lower case only, so a hash goes through Lower first.
bool Hex(std::string_view text, std::size_t digits) {
  return text.size() == digits &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// "(Disk 2 of 3)" in a release's name: 2 and 3.
bool DiskOfName(std::string_view name, std::int32_t& part, std::int32_t& total) {
  // False leaves part and total untouched, so Close can try the release's name and then its title
  // with the same variables.
  const std::size_t at = name.find("(Disk ");
  if (at == std::string_view::npos) return false;
  int p = 0, t = 0;
  // Six is the length of "(Disk ". The p < 1000 test stops the digits before an int could
  // overflow; a longer number then fails the " of " test.
  std::size_t i = at + 6;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9' && p < 1000) p = p * 10 + (name[i++] - '0');
  if (name.substr(i, 4) != " of ") return false;
  i += 4;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9' && t < 1000) t = t * 10 + (name[i++] - '0');
  // Refuses disk 0, a part above its total such as "(Disk 3 of 2)", and anything but a bracket
  // straight after the total.
  if (p < 1 || t < p || i >= name.size() || name[i] != ')') return false;
  part = p;
  total = t;
  return true;
}

// The reading of one list: the release being read and its images.
class ListReader {
 public:
  ListReader(const Expat& expat, ExpatParser* parser, std::vector<ListEntry>& entries, std::string name)
      : expat_(expat), parser_(parser), entries_(entries), listName_(std::move(name)) {}

  static void Start(void* self, const char* name, const char** attributes) {
    static_cast<ListReader*>(self)->Open(name, attributes);
  }
  static void End(void* self, const char* name) { static_cast<ListReader*>(self)->Close(name); }
  // Expat may deliver one element's text in several calls, so the pieces are appended, up to
  // MostTextBytes in all.
  static void Text(void* self, const char* text, int length) {
    auto* reader = static_cast<ListReader*>(self);
    if (reader->collecting_ && length > 0 && reader->text_.size() < MostTextBytes)
      reader->text_.append(
          text, std::min<std::size_t>(static_cast<std::size_t>(length), MostTextBytes - reader->text_.size()));
  }
  bool full() const { return full_; }

 private:
  // Expat passes names and values alternately, ended by a null. The view points into expat's
  // memory, valid only during the callback, so callers copy what they keep. A missing attribute
  // and an empty one look alike.
  static std::string_view Attribute(const char** attributes, std::string_view wanted) {
    for (std::size_t i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2)
      if (wanted == attributes[i]) return std::string_view(attributes[i + 1]).substr(0, MostTextBytes);
    return {};
  }

  void Open(std::string_view name, const char** attributes) {
    if (name == "softwarelist" || name == "datafile") {
      // Replaces the name Add gave, the file's stem; a DAT gives its own in the header's name
      // element instead.
      if (std::string_view given = Attribute(attributes, "name"); !given.empty()) listName_ = given;
    } else if (name == "game" || name == "machine" || name == "software") {
      inRelease_ = true;
      releaseName_ = Attribute(attributes, "name");
      title_.clear();
      year_.clear();
      publisher_.clear();
      images_.clear();
      parts_ = 0;
      partHasImage_ = false;
    } else if (inRelease_ && name == "part") {
      ++parts_;
      partHasImage_ = false;
    } else if (inRelease_ && name == "rom") {
      Image(attributes);
    } else if (inRelease_ &&
               (name == "description" || name == "year" || name == "manufacturer" || name == "publisher")) {
      collecting_ = true;
      text_.clear();
    } else if (!inRelease_ && name == "header") {
      inHeader_ = true;
    } else if (inHeader_ && name == "name") {
      collecting_ = true;
      text_.clear();
    }
  }

  // A hash of the wrong length or with other characters is dropped, not the whole image; an image
  // left with only an MD5 is skipped. That return comes before partHasImage_ is set, so a later
  // usable image of the same part can still stand for the disk.
  void Image(const char** attributes) {
    ListEntry entry;
    entry.crc32 = Lower(Attribute(attributes, "crc"));
    entry.md5 = Lower(Attribute(attributes, "md5"));
    entry.sha1 = Lower(Attribute(attributes, "sha1"));
    if (!Hex(entry.crc32, 8)) entry.crc32.clear();
    if (!Hex(entry.md5, 32)) entry.md5.clear();
    if (!Hex(entry.sha1, 40)) entry.sha1.clear();
    if (entry.crc32.empty() && entry.sha1.empty()) return;  // a nodump: nothing to match
    const std::string_view size = Attribute(attributes, "size");
    // Twelve digits at most, so the sum fits 64 bits. A size that is missing or not plain digits
    // leaves the entry unsized, and Find then accepts it for any size.
    entry.sized = !size.empty() && size.size() <= 12 &&
                  std::all_of(size.begin(), size.end(), [](char c) { return c >= '0' && c <= '9'; });
    for (char c : size) entry.size = entry.sized ? entry.size * 10 + static_cast<std::uint64_t>(c - '0') : 0;
    entry.badDump = Attribute(attributes, "status") == "baddump";
    // In a software list each part is a disk; in a DAT each image.
    if (parts_ > 0 && partHasImage_) return;  // a second image of one part: not another disk
    partHasImage_ = true;
    images_.push_back(std::move(entry));
  }

  void Close(std::string_view name) {
    if (collecting_) {
      collecting_ = false;
      if (inHeader_ && name == "name" && !text_.empty())
        listName_ = text_;
      else if (name == "description")
        title_ = text_;
      else if (name == "year")
        year_ = text_;
      else if (name == "manufacturer" || name == "publisher")
        publisher_ = text_;
    }
    // Cleared after the text is stored, because the name's own closing tag needs inHeader_ still
    // set.
    if (name == "header") inHeader_ = false;
    if (!inRelease_ || (name != "game" && name != "machine" && name != "software")) return;
    inRelease_ = false;
    std::int32_t namedPart = 0, namedTotal = 0;
    const bool named = DiskOfName(releaseName_, namedPart, namedTotal) || DiskOfName(title_, namedPart, namedTotal);
    const auto total = static_cast<std::int32_t>(images_.size());
    for (std::size_t i = 0; i < images_.size(); ++i) {
      if (entries_.size() >= MostEntries) {
        full_ = true;
        // Zero means not resumable: XML_Parse then returns 0 as for an error, and Add tells the
        // two apart by full().
        expat_.stop(parser_, 0);
        return;
      }
      ListEntry& entry = images_[i];
      entry.title = title_.empty() ? releaseName_ : title_;
      entry.year = year_;
      entry.publisher = publisher_;
      entry.list = listName_;
      // A lone image takes its numbers from the name: "(Disk 2 of 3)" gives part 2, total 3. Three
      // images in one release are numbered 1 to 3 of 3 by position, whatever the name says. A lone
      // image without such a name gets 0 and 0.
      entry.part = named && total == 1 ? namedPart : total > 1 ? static_cast<std::int32_t>(i + 1) : 0;
      entry.total = named && total == 1 ? namedTotal : total > 1 ? total : 0;
      entries_.push_back(std::move(entry));
    }
  }

  const Expat& expat_;
  ExpatParser* parser_;
  std::vector<ListEntry>& entries_;
  std::string listName_;
  bool inRelease_ = false, inHeader_ = false, collecting_ = false, partHasImage_ = false, full_ = false;
  std::string releaseName_, title_, year_, publisher_, text_;
  std::vector<ListEntry> images_;
  int parts_ = 0;
};

}  // namespace

std::string ExpatProblem() { return ExpatLibrary().Problem(); }

std::string HashLists::Add(std::string_view bytes, std::string_view name) {
  const Expat* expat = LoadExpat();
  if (expat == nullptr) return ExpatProblem();
  if (bytes.size() > MostListBytes) return std::string(name) + ": too large for a hash list";
  ExpatParser* parser = expat->create(nullptr);
  if (parser == nullptr) return std::string(name) + ": out of memory";
  // Marks where this list's entries begin, so that the loop after the parse indexes these and no
  // earlier ones twice.
  const std::size_t before = entries_.size();
  ListReader reader(*expat, parser, entries_, std::string(name));
  expat->userData(parser, &reader);
  expat->elements(parser, ListReader::Start, ListReader::End);
  expat->text(parser, ListReader::Text);
  std::string error;
  // In pieces, so that no length passes what an int holds.
  constexpr std::size_t Piece = std::size_t{1} << 20;
  for (std::size_t at = 0;; at += Piece) {
    const std::size_t length = std::min(Piece, bytes.size() - std::min(at, bytes.size()));
    // A list of 2.5 MiB goes in as 1, 1 and 0.5 MiB, the third flagged as final. Empty input still
    // makes one final call, which lets expat report the missing document.
    const bool last = at + length >= bytes.size();
    if (expat->parse(parser, bytes.data() + at, static_cast<int>(length), last ? 1 : 0) == 0) {
      if (!reader.full())
        error = std::string(name) + ": line " + std::to_string(expat->line(parser)) + ": " +
                expat->errorString(expat->errorCode(parser));
      break;
    }
    if (last) break;
  }
  // Freed only after the loop, as the error text and line number are asked of the parser. Releases
  // completed before an error stay in entries_ and are indexed below.
  expat->free(parser);
  for (std::size_t i = before; i < entries_.size(); ++i) Index(i);
  ++lists_;
  if (reader.full())
    return std::string(name) + ": more than " + std::to_string(MostEntries) + " images; the rest left out";
  return error;
}

std::string HashLists::AddPath(const std::string& path) {
  std::error_code failed;
  std::vector<std::string> files;
  if (std::filesystem::is_directory(path, failed)) {
    for (std::filesystem::directory_iterator it(path, failed), end; !failed && it != end; it.increment(failed)) {
      const std::string extension = it->path().extension().string();
      if (extension == ".xml" || extension == ".dat" || extension == ".XML" || extension == ".DAT")
        files.push_back(it->path().string());
    }
    if (failed) return path + ": " + failed.message();
    // Directory order is unspecified; sorting makes the lists load in the same order each time.
    std::sort(files.begin(), files.end());
  } else {
    files.push_back(path);
  }
  std::string errors;
  // A file that fails adds its message and the loop goes on, so a non-empty result does not mean
  // that nothing was loaded.
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      errors += (errors.empty() ? "" : "; ") + file + ": cannot be read";
      continue;
    }
    std::string bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    // tellg gives -1 on failure, so the sign is tested before the cast to unsigned.
    if (length < 0 || static_cast<std::uint64_t>(length) > MostListBytes) {
      errors += (errors.empty() ? "" : "; ") + file + ": too large for a hash list";
      continue;
    }
    bytes.resize(static_cast<std::size_t>(length));
    in.seekg(0);
    in.read(bytes.data(), length);
    const std::string name = std::filesystem::path(file).stem().string();
    if (std::string error = Add(bytes, name); !error.empty()) errors += (errors.empty() ? "" : "; ") + error;
  }
  return errors;
}

// Stores positions, not pointers, because entries_ moves its elements as it grows.
void HashLists::Index(std::size_t entry) {
  const ListEntry& e = entries_[entry];
  if (!e.sha1.empty()) bySha1_.emplace(e.sha1, entry);
  if (!e.crc32.empty()) byCrc_.emplace(e.crc32, entry);
}

// The hashes must be lower-case hex, as the keys are and no folding is done here. The pointer
// returned leads into entries_, so a later Add can invalidate it.
const ListEntry* HashLists::Find(std::uint64_t size, std::string_view crc32, std::string_view sha1) const {
  if (!sha1.empty()) {
    const auto [first, last] = bySha1_.equal_range(std::string(sha1));
    // A good dump before a bad one of the same bytes.
    const ListEntry* found = nullptr;
    for (auto it = first; it != last; ++it)
      if (found == nullptr || (found->badDump && !entries_[it->second].badDump)) found = &entries_[it->second];
    if (found != nullptr) return found;
  }
  if (crc32.empty()) return nullptr;
  const auto [first, last] = byCrc_.equal_range(std::string(crc32));
  for (auto it = first; it != last; ++it) {
    const ListEntry& e = entries_[it->second];
    // Only an entry without a SHA-1 is matched by its CRC alone; one with
    // a SHA-1 the disk does not share is another image.
    if (!e.sha1.empty() && !sha1.empty()) continue;
    // Size 0 from the caller stands for unknown and fits any entry; otherwise a sized entry must
    // agree, which guards against two images that share a CRC-32.
    if (!e.sized || size == 0 || e.size == size) return &e;
  }
  return nullptr;
}

}  // namespace calvo
