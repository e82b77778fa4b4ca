// The rollback journal of a change to a catalogue: "<NAME>.JNL", a third
// file beside the two record files that exists only while a change is
// under way. Before a change writes its first byte, the journal holds both
// files' lengths; before it overwrites (or cuts) bytes of either file, the
// journal holds those bytes too; each is synced (the journal's folder
// entry as well) before the catalogue is touched. When the change has
// synced the catalogue, the journal is removed and the folder synced.
//
// So a journal found whole by the next program that holds the catalogue
// ("hot") means a change never finished: putting every kept range back and
// cutting both files to their lengths gives the catalogue as it was before
// that change, whatever part of it reached the disk. A journal whose own
// checksums fail was never complete, so the catalogue was never touched
// by the change it began; it is removed. A kept range whose checksum fails
// is one whose overwrite never started, and so are all after it.
//
// The journal is text, so that a person can read what it holds: a header
// line, then one line for each kept range followed by its bytes.
//   CALVODIR-JOURNAL 1 <nonce> DSK <length> FIL <length> <checksum>
//   KEEP <DSK|FIL> <offset> <count> <checksum>
// A change that also writes the sidecar (catalog/catalog_sums.h) keeps its
// length too, in a header of the second kind:
//   CALVODIR-JOURNAL 2 <nonce> DSK <length> FIL <length> SUM <length> <checksum>
// The sidecar is only ever appended to, so its length is all there is to
// put back; a change that leaves it alone writes the first kind, which a
// program that knows no sidecar plays back as it always has.
// A length of -1 is a file that was missing (a sidecar missing then is
// removed again). Every checksum covers the journal's nonce, so bytes of
// an earlier journal never pass for this one's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_names.h"

namespace calvo {

class OpenFile;

// "<NAME>.JNL", in the current directory.
std::string JournalFileName(std::string_view base);

// The journal of one change, written as the change goes.
class CatalogJournal {
 public:
  explicit CatalogJournal(std::string_view base);
  ~CatalogJournal();
  CatalogJournal(const CatalogJournal&) = delete;
  CatalogJournal& operator=(const CatalogJournal&) = delete;

  bool Started() const { return file_ != nullptr; }
  // Makes the journal (an existing one is a failure: an unfinished change
  // must be put back first) with both files' lengths as they are now, and
  // syncs it and its folder entry. A folder that lets no file be made in
  // it (the catalogue's files writable, the folder not) is no failure: the
  // change is then written without a journal, kept whole against a failed
  // write or a kill as before, but not against a power cut. withSums: the
  // change writes the sidecar too, and the journal keeps its length.
  bool Begin(bool withSums = false);
  // Begun with the sidecar's length.
  bool KeepsSums() const { return withSums_; }
  // The sidecar's length when the journal began: -1 for a missing one.
  std::int64_t SumsLengthAtBegin() const { return sumLength_; }
  // Begun, with no journal because the folder refused it.
  bool Unjournaled() const { return unjournaled_; }
  // The length of a file when the journal began: -1 for a missing one.
  std::int64_t LengthAtBegin(CatalogFile file) const;
  // Adds the bytes at offset of file, before they are overwritten or cut,
  // and syncs the journal.
  bool Keep(CatalogFile file, std::int64_t offset, std::string_view bytes);
  // The change is on the disk: removes the journal and syncs the folder.
  bool End();
  const std::string& error() const { return error_; }

 private:
  bool Fail(std::string error);

  std::string base_;
  std::unique_ptr<OpenFile> file_;
  std::string nonce_;
  std::int64_t length_ = 0;  // the journal's own length so far
  std::int64_t diskLength_ = -1;
  std::int64_t fileLength_ = -1;
  std::int64_t sumLength_ = -1;
  bool withSums_ = false;
  bool unjournaled_ = false;
  std::string error_;
};

// What a journal's bytes hold, as the playback reads them: whole when the
// header's checksum holds; then the kept ranges up to the first one that is
// torn (its checksum fails, or it reaches past the length its file had when
// the journal began, which no kept range does). Outside bytes: every
// length and offset is checked before use.
struct JournalKept {
  CatalogFile file = CatalogFile::Disks;
  std::int64_t offset = 0;
  std::string_view bytes;  // inside the text read
};
struct JournalContents {
  bool whole = false;
  std::int64_t diskLength = -1;
  std::int64_t fileLength = -1;
  // A journal of the second kind: the sidecar's length (-1: missing).
  bool sums = false;
  std::int64_t sumLength = -1;
  std::vector<JournalKept> kept;
};
JournalContents ReadJournalText(std::string_view text);

enum class JournalOutcome {
  None,      // no journal: nothing to put back
  Restored,  // a hot journal was played back and removed
  Discarded  // a torn journal was removed; the catalogue was never touched
};

struct [[nodiscard]] JournalPlayback {
  bool ok = true;
  JournalOutcome outcome = JournalOutcome::None;
  std::string error;  // why it failed, empty when ok
};

// Whether "<NAME>.JNL" is there.
bool JournalExists(std::string_view base);

// Puts back what the journal of an unfinished change holds, syncs both
// files (and the sidecar, cut to its length or removed when it was
// missing, for a journal of the second kind) and removes the journal. The caller holds the catalogue, so the
// journal is not that of a change still under way. A failure leaves the
// journal in place, so that the next attempt puts back the same.
JournalPlayback PlayBackJournal(std::string_view base);

}  // namespace calvo
