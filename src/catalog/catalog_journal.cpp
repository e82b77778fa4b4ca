#include "catalog/catalog_journal.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "catalog/catalog_sums.h"
#include "catalog/open_catalog_file.h"
#include "text/lower_hex.h"

namespace calvo {

namespace {

constexpr std::string_view Magic = "CALVODIR-JOURNAL 1";
constexpr std::string_view MagicWithSums = "CALVODIR-JOURNAL 2";
constexpr std::string_view MagicWord = "CALVODIR-JOURNAL ";
// The latest kind of journal this program reads.
constexpr std::int64_t LatestKind = 2;
// A line of the journal is never longer than this (the header's is about
// 90 characters): a longer one is not a journal line.
constexpr std::size_t LongestLine = 200;
// The most the journal may hold: far more than any change keeps (the cut
// of a repair keeps at most a few tens of megabytes), and a bound on what
// a damaged journal can make the program read.
constexpr std::int64_t LargestJournal = std::int64_t{1} << 31;

// FNV-1a, 64 bits, over the nonce and the text: a torn or zeroed sector
// fails it, and so does a line of another journal.
std::uint64_t Checksum(std::string_view nonce, std::string_view text, std::string_view bytes = {}) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (std::string_view part : {nonce, text, bytes})
    for (char c : part) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 0x100000001b3ULL;
    }
  return hash;
}

std::string Hex(std::uint64_t value) { return LowerHex(value, 16); }

std::string NewNonce() {
  std::random_device device;
  const std::uint64_t now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return Hex((static_cast<std::uint64_t>(device()) << 32 ^ device()) ^ now);
}

std::string_view FileTag(CatalogFile file) { return file == CatalogFile::Disks ? "DSK" : "FIL"; }

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t blank = line.find(' ');
    words.push_back(line.substr(0, blank));
    if (blank == std::string_view::npos) break;
    line.remove_prefix(blank + 1);
  }
  return words;
}

// A whole decimal number from -1 up, nothing else in the word.
bool Number(std::string_view word, std::int64_t& value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size() && value >= -1;
}

bool LengthNow(const std::string& name, std::int64_t& length, std::string& error) {
  OpenFile open(name, false);
  if (!open.LengthOrMissing(length)) {
    error = open.error();
    return false;
  }
  if (!open.IsOpen()) length = -1;
  return true;
}

// The journals of this program's changes under way: never an unfinished
// change's, whatever a hold taken inside one of them finds.
std::set<std::string>& ActiveJournals() {
  static std::set<std::string> active;
  return active;
}

using KeptRange = JournalKept;

}  // namespace

JournalContents ReadJournalText(std::string_view text) {
  JournalContents journal;
  const std::size_t end = text.substr(0, LongestLine).find('\n');
  if (end == std::string_view::npos) return journal;
  const std::string_view header = text.substr(0, end);
  const std::vector<std::string_view> words = Words(header);
  // CALVODIR-JOURNAL 1 <nonce> DSK <n> FIL <n> <checksum>
  // CALVODIR-JOURNAL 2 <nonce> DSK <n> FIL <n> SUM <n> <checksum>
  const bool sums = words.size() == 10 && header.substr(0, MagicWithSums.size()) == MagicWithSums;
  const bool plain = words.size() == 8 && header.substr(0, Magic.size()) == Magic;
  if ((!sums && !plain) || words[3] != "DSK" || words[5] != "FIL" || (sums && words[7] != "SUM")) return journal;
  const std::string_view nonce = words[2];
  const std::string_view checksum = words.back();
  const std::string_view signedPart = header.substr(0, header.size() - checksum.size() - 1);
  if (nonce.size() != 16 || Hex(Checksum(nonce, signedPart)) != checksum || !Number(words[4], journal.diskLength) ||
      !Number(words[6], journal.fileLength) || (sums && !Number(words[8], journal.sumLength)))
    return journal;
  journal.sums = sums;
  journal.whole = true;
  for (std::size_t at = end + 1; at < text.size();) {
    const std::size_t lineEnd = text.substr(at, LongestLine).find('\n');
    if (lineEnd == std::string_view::npos) break;
    const std::string_view line = text.substr(at, lineEnd);
    const std::vector<std::string_view> entry = Words(line);
    std::int64_t offset = 0, count = 0;
    // KEEP <DSK|FIL> <offset> <count> <checksum>
    if (entry.size() != 5 || entry[0] != "KEEP" || (entry[1] != "DSK" && entry[1] != "FIL") ||
        !Number(entry[2], offset) || !Number(entry[3], count) || offset < 0 || count < 0)
      break;
    const std::size_t bytesAt = at + lineEnd + 1;
    if (static_cast<std::uint64_t>(count) + 1 > text.size() - bytesAt) break;
    const std::string_view bytes = text.substr(bytesAt, static_cast<std::size_t>(count));
    const std::string_view signedLine = line.substr(0, line.size() - entry[4].size() - 1);
    if (Hex(Checksum(nonce, signedLine, bytes)) != entry[4] || text[bytesAt + bytes.size()] != '\n') break;
    const CatalogFile file = entry[1] == "DSK" ? CatalogFile::Disks : CatalogFile::Files;
    // Only bytes a file held when the journal began are ever kept.
    const std::int64_t length = file == CatalogFile::Disks ? journal.diskLength : journal.fileLength;
    if (length < 0 || offset > length || count > length - offset) break;
    journal.kept.push_back({file, offset, bytes});
    at = bytesAt + bytes.size() + 1;
  }
  return journal;
}

namespace {

// Puts one file back: its kept ranges, the latest first (an earlier range
// holds what was there before a later write over the same bytes), then its
// length, then a sync.
bool PutFileBack(std::string_view base, CatalogFile which, std::int64_t length, const std::vector<KeptRange>& kept,
                 std::string& error) {
  if (length < 0) return true;  // missing then: the change made it, and left it empty or as it was
  OpenFile file(CatalogFileName(base, which), true, false);
  if (!file.IsOpen()) {
    if (file.Missing()) return true;  // gone since: there is nothing to put back into
    error = file.error();
    return false;
  }
  bool back = true;
  for (auto range = kept.rbegin(); range != kept.rend() && back; ++range)
    if (range->file == which) back = file.WriteAt(range->offset, range->bytes);
  back = back && file.Truncate(length) && file.Sync();
  if (!back) error = file.error();
  return back;
}

// Puts the sidecar back: cut to its length, or removed when the change
// made it. Only appended to, it has no kept ranges.
bool PutSumsBack(std::string_view base, std::int64_t length, std::string& error) {
  const std::string name = SumsFileName(base);
  if (length < 0) return OpenFile::Remove(name, error);
  OpenFile file(name, true, false);
  if (!file.IsOpen()) {
    if (file.Missing()) return true;
    error = file.error();
    return false;
  }
  std::int64_t now = 0;
  if (!file.Length(now)) {
    error = file.error();
    return false;
  }
  if (now == length) return true;
  const bool back = file.Truncate(length) && file.Sync();
  if (!back) error = file.error();
  return back;
}

}  // namespace

std::string JournalFileName(std::string_view base) { return std::string(base) + ".JNL"; }

CatalogJournal::CatalogJournal(std::string_view base) : base_(base) {}

CatalogJournal::~CatalogJournal() {
  if (Started()) ActiveJournals().erase(base_);
}

bool CatalogJournal::Fail(std::string error) {
  error_ = std::move(error);
  return false;
}

bool CatalogJournal::Begin(bool withSums) {
  if (Started() || unjournaled_) return true;
  if (!LengthNow(CatalogFileName(base_, CatalogFile::Disks), diskLength_, error_) ||
      !LengthNow(CatalogFileName(base_, CatalogFile::Files), fileLength_, error_) ||
      (withSums && !LengthNow(SumsFileName(base_), sumLength_, error_)))
    return false;
  withSums_ = withSums;
  auto file = std::make_unique<OpenFile>(OpenFile::NewFile(JournalFileName(base_)));
  const int refused = file->errorNumber();
  if (!file->IsOpen() && (refused == EACCES || refused == EPERM || refused == EROFS) &&
      !DirectoryEntryExists(JournalFileName(base_))) {
    unjournaled_ = true;
    return true;
  }
  if (!file->IsOpen())
    return Fail(DirectoryEntryExists(JournalFileName(base_))
                    ? JournalFileName(base_) + ": an unfinished change is still to be put back; nothing written"
                    : file->error());
  nonce_ = NewNonce();
  std::string header = std::string(withSums ? MagicWithSums : Magic) + " " + nonce_ + " DSK " +
                       std::to_string(diskLength_) + " FIL " + std::to_string(fileLength_);
  if (withSums) header += " SUM " + std::to_string(sumLength_);
  header += " " + Hex(Checksum(nonce_, header)) + "\n";
  if (!file->WriteAt(0, header) || !file->Sync()) {
    std::string error = file->error();
    file.reset();
    std::string ignored;
    (void)OpenFile::Remove(JournalFileName(base_), ignored);
    return Fail(std::move(error));
  }
  length_ = static_cast<std::int64_t>(header.size());
  file_ = std::move(file);
  ActiveJournals().insert(base_);
  return true;
}

std::int64_t CatalogJournal::LengthAtBegin(CatalogFile file) const {
  return file == CatalogFile::Disks ? diskLength_ : fileLength_;
}

bool CatalogJournal::Keep(CatalogFile file, std::int64_t offset, std::string_view bytes) {
  if (unjournaled_ || bytes.empty()) return true;
  if (!Started()) return Fail("the journal was not begun");
  std::string line =
      "KEEP " + std::string(FileTag(file)) + " " + std::to_string(offset) + " " + std::to_string(bytes.size());
  line += " " + Hex(Checksum(nonce_, line, bytes)) + "\n";
  std::string entry = line;
  entry.append(bytes);
  entry += '\n';
  if (length_ + static_cast<std::int64_t>(entry.size()) > LargestJournal)
    return Fail(JournalFileName(base_) + ": the change keeps too much to journal");
  if (!file_->WriteAt(length_, entry) || !file_->Sync()) return Fail(file_->error());
  length_ += static_cast<std::int64_t>(entry.size());
  return true;
}

bool CatalogJournal::End() {
  if (!Started()) return true;
  if (!OpenFile::Remove(JournalFileName(base_), error_)) return false;
  file_.reset();
  ActiveJournals().erase(base_);
  return true;
}

bool JournalExists(std::string_view base) { return DirectoryEntryExists(JournalFileName(base)); }

JournalPlayback PlayBackJournal(std::string_view base) {
  JournalPlayback playback;
  if (ActiveJournals().contains(std::string(base)) || !JournalExists(base)) return playback;
  const std::string name = JournalFileName(base);
  auto failed = [&](std::string error) { return JournalPlayback{false, JournalOutcome::None, std::move(error)}; };
  OpenFile journal(name, false);
  std::int64_t length = 0;
  if (!journal.IsOpen() || !journal.Length(length)) return failed(journal.error());
  std::string text;
  if (!journal.ReadAt(0, static_cast<std::size_t>(std::min(length, LargestJournal)), text))
    return failed(journal.error());
  (void)journal.Close();
  const JournalContents read = ReadJournalText(text);
  // A journal of a later kind, which a newer program wrote, is not taken
  // for a torn one: removing it would leave that program's change half done.
  if (!read.whole && text.starts_with(MagicWord)) {
    const std::string_view rest = std::string_view(text).substr(MagicWord.size(), 8);
    std::int64_t kind = 0;
    if (Number(rest.substr(0, rest.find(' ')), kind) && kind > LatestKind)
      return failed(name + ": written by a newer version of calvodir, which must put its unfinished change back");
  }
  std::string error;
  if (read.whole) {
    if (!PutFileBack(base, CatalogFile::Disks, read.diskLength, read.kept, error) ||
        !PutFileBack(base, CatalogFile::Files, read.fileLength, read.kept, error) ||
        (read.sums && !PutSumsBack(base, read.sumLength, error)))
      return failed(name + ": putting back an unfinished change failed: " + error);
  }
  if (!OpenFile::Remove(name, error)) return failed(error);
  playback.outcome = read.whole ? JournalOutcome::Restored : JournalOutcome::Discarded;
  return playback;
}

}  // namespace calvo
