#include "catalog/catalog_check.h"

#include <algorithm>
#include <cstdio>

#include "catalog/record_scanner.h"
#include "catalog/record_layout.h"
#include "catalog/removal_rules.h"
#include "catalog/removed_names.h"
#include "catalog/shared_state.h"
#include "text/progress_line.h"

namespace calvo {

namespace {

bool AllBytesAre(std::string_view bytes, char c) {
  return std::all_of(bytes.begin(), bytes.end(), [c](char b) { return b == c; });
}

// Never written: the zero bytes a write past the end leaves, or blanks.
bool IsGapRecord(std::string_view record) { return AllBytesAre(record, '\0') || AllBytesAre(record, ' '); }

// The empty test comes first because a blank field, once trimmed, must not pass as a number.
bool IsDigits(std::string_view text) { return !text.empty() && AllDigits(text); }

// Digits with blanks only around them, as the program writes a number.
bool ReadsAsNumber(std::string_view field, std::int64_t& value) {
  // " 12 " reads as 12, while "1 2" fails because a blank is left between the digits. On failure
  // value keeps what the caller put in it.
  std::string_view digits = TrimmedBlanks(field);
  if (!IsDigits(digits)) return false;
  value = LeadingNumber(digits);
  return true;
}

// A field's bytes for a message: printable ASCII as it is, others as \xNN.
std::string Shown(std::string_view field) {
  std::string shown = "\"";
  for (char c : field) {
    // Where char is signed, a byte such as 0xE9 would be negative and print as FFFFFFE9; the cast
    // keeps it at two hex digits.
    auto code = static_cast<unsigned char>(c);
    // The quote and the backslash are escaped as well, so that neither can be taken for the
    // closing quote or the start of an escape.
    if (code >= 32 && code < 127 && c != '"' && c != '\\') {
      shown += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
      shown += escaped;
    }
  }
  return shown + "\"";
}

std::string NotANumberText(const char* name, std::string_view field) {
  return std::string(name) + " holds " + Shown(field);
}

// Findings are kept as runs: a finding that goes on where the last one of
// the same kind, file and details ended lengthens it.
class Findings {
 public:
  explicit Findings(std::vector<CatalogFinding>& list) : list_(list) {}
  void Add(const CatalogFinding& finding) {
    if (!list_.empty()) {
      CatalogFinding& last = list_.back();
      if (last.kind == finding.kind && last.file == finding.file && last.disk == finding.disk &&
          last.other == finding.other && last.field == finding.field && last.mended == finding.mended &&
          last.forced == finding.forced && static_cast<std::int64_t>(last.last) + 1 == finding.first) {
        last.last = finding.last;
        return;
      }
    }
    list_.push_back(finding);
  }

 private:
  std::vector<CatalogFinding>& list_;
};

CatalogFinding Finding(FindingKind kind, CatalogFile file, std::int32_t first, std::int32_t last, std::int64_t disk = 0,
                       std::int64_t other = 0, std::string field = {}) {
  return CatalogFinding{kind, file, first, last, disk, other, std::move(field), false, false};
}

// A disk's range of file records, both ends included. A disk number of 0 means that nothing is
// claimed.
struct Claim {
  std::int64_t first = 0;
  std::int64_t last = 0;
  std::int32_t disk = 0;
};

// What the disk records say, for the pass over the file records.
enum class DiskState : std::uint8_t { Absent, Gap, Removed, Damaged, Catalogued };

struct DiskPass {
  std::vector<Claim> claims;  // catalogued disks' ranges
  std::int32_t records = 0;   // whole disk records
  std::vector<DiskState> states = std::vector<DiskState>(HighestDiskNumber + 1, DiskState::Absent);
  std::vector<RemovedNameClaim> removedNames;  // disks that read as removed yet claim files
};

// A disk record's FirstFile/LastFile: true and first..last (0..0 for no
// files) when they read as a range; false with its finding when not.
bool ReadRange(const DiskRecord& record, std::int32_t n, Claim& claim, Findings& findings) {
  const bool firstBlank = TrimmedBlanks(record.FirstFile).empty();
  const bool lastBlank = TrimmedBlanks(record.LastFile).empty();
  if (firstBlank && lastBlank) return true;
  std::int64_t first = 0;
  std::int64_t last = 0;
  const bool firstRead = ReadsAsNumber(record.FirstFile, first);
  const bool lastRead = ReadsAsNumber(record.LastFile, last);
  if (!firstRead || !lastRead) {
    findings.Add(Finding(
        FindingKind::NotANumber, CatalogFile::Disks, n, n, 0, 0,
        !firstRead ? NotANumberText("FirstFile", record.FirstFile) : NotANumberText("LastFile", record.LastFile)));
    return false;
  }
  if (first < 1 || last < first) {
    findings.Add(Finding(FindingKind::NoRange, CatalogFile::Disks, n, n, 0, 0,
                         "FirstFile " + std::to_string(first) + " and LastFile " + std::to_string(last)));
    return false;
  }
  claim = Claim{first, last, n};
  return true;
}

// One disk record: its state, its claim and what is wrong with it.
void CheckDiskRecord(std::int32_t n, std::string_view bytes, DiskPass& pass, Findings& findings) {
  if (n > HighestDiskNumber) return;  // no reader looks past the last disk number
  DiskState& state = pass.states[static_cast<std::size_t>(n)];
  if (IsGapRecord(bytes)) {
    state = DiskState::Gap;
    return;
  }
  const DiskRecord record = UnpackDiskRecord(bytes);
  std::int64_t number = 0;
  const bool holdsNumber = ReadsAsNumber(record.DiskNo, number) && number == n;
  RemovedNameClaim removedName;
  const bool claimsUnderRemovedName = ClaimsFilesUnderRemovedName(bytes, n, removedName);
  if (claimsUnderRemovedName) pass.removedNames.push_back(removedName);
  if (holdsNumber && IsRemovedDiskRecord(record)) {
    state = DiskState::Removed;
    if (!claimsUnderRemovedName) return;
    // A removal blanks FirstFile and LastFile: one that still claims
    // files is a disk saved under that name, hidden from the readers yet
    // the owner of its records, which are never marked removed.
    state = DiskState::Damaged;
    Claim claim;
    if (ReadRange(record, n, claim, findings)) pass.claims.push_back(claim);
    return;
  }
  if (!IsDigits(record.DiskNo)) {
    findings.Add(
        Finding(FindingKind::NotANumber, CatalogFile::Disks, n, n, 0, 0, NotANumberText("DiskNo", record.DiskNo)));
  } else if (!holdsNumber) {
    findings.Add(Finding(FindingKind::WrongDiskNumber, CatalogFile::Disks, n, n, n, number));
  }
  state = holdsNumber ? DiskState::Catalogued : DiskState::Damaged;
  if (IsRemovedDiskRecord(record)) return;  // a removed disk claims nothing
  Claim claim;
  if (ReadRange(record, n, claim, findings) && holdsNumber && claim.disk != 0) pass.claims.push_back(claim);
}

// Which disk claims each file record, built from the ranges in one pass:
// the count of claims over a record and the sum of their disk numbers,
// so one claim names its disk and several are an overlap.
class ClaimMap {
 public:
  // Each claim adds at its first record and subtracts just after its last, and the running sums
  // then give the values per record. With disk 3 claiming 1-4 and disk 5 claiming 3-6, the counts
  // are 1 1 2 2 1 1 and the sums 3 3 8 8 5 5: record 2 belongs to disk 3, record 3 to several,
  // record 6 to disk 5.
  ClaimMap(const std::vector<Claim>& claims, std::int32_t fileRecords) {
    std::int64_t top = 0;
    // The tables reach no further than the records the file holds, however large a LastFile is.
    for (const Claim& claim : claims) top = std::max(top, std::min<std::int64_t>(claim.last, fileRecords));
    // Two entries more than top: one because index 0 is unused, one for the subtraction at top +
    // 1.
    count_.assign(static_cast<std::size_t>(top) + 2, 0);
    sum_.assign(static_cast<std::size_t>(top) + 2, 0);
    for (const Claim& claim : claims) {
      // A claim wholly past the end of the file has no entry here; CheckClaims() reports it.
      if (claim.first > top) continue;
      const auto from = static_cast<std::size_t>(claim.first);
      const auto to = static_cast<std::size_t>(std::min(claim.last, top)) + 1;
      ++count_[from];
      --count_[to];
      sum_[from] += claim.disk;
      sum_[to] -= claim.disk;
    }
    for (std::size_t i = 1; i < count_.size(); ++i) {
      count_[i] += count_[i - 1];
      sum_[i] += sum_[i - 1];
    }
  }
  // The claiming disk, 0 for none, -1 for several.
  std::int64_t Owner(std::int32_t record) const {
    // Records beyond the tables lie past every claim and so have no owner.
    const auto i = static_cast<std::size_t>(record);
    if (i >= count_.size() || count_[i] == 0) return 0;
    return count_[i] == 1 ? sum_[i] : -1;
  }

 private:
  std::vector<std::int32_t> count_;
  std::vector<std::int64_t> sum_;
};

// Ranges past the end of .FIL and ranges that overlap.
void CheckClaims(std::vector<Claim> claims, std::int32_t fileRecords, Findings& findings) {
  for (const Claim& claim : claims) {
    if (claim.last <= fileRecords) continue;
    findings.Add(Finding(FindingKind::RangePastEnd, CatalogFile::Files,
                         static_cast<std::int32_t>(std::max<std::int64_t>(claim.first, fileRecords + 1)),
                         static_cast<std::int32_t>(claim.last), claim.disk));
  }
  std::sort(claims.begin(), claims.end(), [](const Claim& a, const Claim& b) { return a.first < b.first; });
  const Claim* reaching = nullptr;  // of the ranges so far, the one that ends last
  for (const Claim& claim : claims) {
    if (reaching != nullptr && claim.first <= reaching->last) {
      findings.Add(Finding(FindingKind::OverlappingRanges, CatalogFile::Files, static_cast<std::int32_t>(claim.first),
                           static_cast<std::int32_t>(std::min(claim.last, reaching->last)), reaching->disk,
                           claim.disk));
    }
    if (reaching == nullptr || claim.last > reaching->last) reaching = &claim;
  }
}

}  // namespace

namespace {

// Runs of records of one disk number in a row, as the mend counts them to
// tell what one save leaves from what a .DSK cut short or lost leaves.
class RunCount {
 public:
  void Add(std::int32_t r, std::string_view diskNo) {
    if (r != last_ + 1 || diskNo != diskNo_) {
      ++runs_;
      length_ = 0;
    }
    longest_ = std::max(longest_, ++length_);
    last_ = r;
    diskNo_ = diskNo;
  }
  bool Any() const { return runs_ > 0; }
  std::int32_t Runs() const { return runs_; }
  bool OneSaveLeaves() const { return runs_ <= MostDisksPerSave && longest_ <= TextArrayLimit; }

 private:
  std::int32_t runs_ = 0;
  std::int32_t length_ = 0;
  std::int32_t longest_ = 0;
  std::int32_t last_ = 0;
  std::string diskNo_;
};

// The pass over the file records.
class FilePass {
 public:
  FilePass(const DiskPass& disks, const ClaimMap& owners, Findings& findings)
      : disks_(disks), owners_(owners), findings_(findings) {}

  // One record; the unclaimed ones in unclaimedFrom..unclaimedUpTo are
  // judged, those past orphansFrom (when not 0) as past every range, the
  // claimed ones only when judgeClaimed.
  void Record(std::int32_t r, std::string_view bytes, std::int64_t unclaimedFrom, std::int64_t unclaimedUpTo,
              std::int64_t orphansFrom, bool judgeClaimed);
  std::int32_t lastRemoved() const { return lastRemoved_; }
  // Sets what --repair (and --repair --force) does of the findings: the
  // runs each marks removed, and the first record each cuts away (0: none)
  // of the records past every range, which begin at orphansFrom.
  void Decide(std::vector<CatalogFinding>& findings, std::int32_t orphansFrom, CatalogMend& repair, CatalogMend& forced,
              std::int32_t& cutFrom, std::int32_t& forcedCutFrom) const;

 private:
  void Unclaimed(std::int32_t r, const FileRecord& record);
  void PastEveryRange(std::int32_t r, const FileRecord& record);
  DiskState StateOf(std::int64_t named) const {
    return named >= 1 && named <= HighestDiskNumber ? disks_.states[static_cast<std::size_t>(named)]
                                                    : DiskState::Absent;
  }
  // A disk number the .DSK would hold but is too short for.
  bool PastDiskFile(std::int64_t named) const { return named > disks_.records && named <= HighestDiskNumber; }
  // The records of disks past the end of .DSK look like a .DSK cut short
  // or lost, not like what one save leaves.
  bool DiskFileLooksLost() const {
    return pastDiskFile_.Any() && (!pastDiskFile_.OneSaveLeaves() || disks_.records == 0);
  }

  const DiskPass& disks_;
  const ClaimMap& owners_;
  Findings& findings_;
  std::int32_t lastRemoved_ = 0;
  RunCount pastDiskFile_;      // unclaimed records naming a disk past the end of .DSK
  std::int32_t lastLive_ = 0;  // past every range: the last carrying a catalogued disk's number
  RunCount afterLive_;         // past every range, after lastLive_
  bool afterLivePastDiskFile_ = false;
};

void FilePass::Record(std::int32_t r, std::string_view bytes, std::int64_t unclaimedFrom, std::int64_t unclaimedUpTo,
                      std::int64_t orphansFrom, bool judgeClaimed) {
  const FileRecord record = UnpackFileRecord(bytes);
  if (IsRemovedFileRecord(record)) {
    lastRemoved_ = r;
    return;
  }
  const std::int64_t owner = owners_.Owner(r);
  if (owner == 0) {
    if (orphansFrom > 0 && r >= orphansFrom) {
      PastEveryRange(r, record);
    } else if (r >= unclaimedFrom && r <= unclaimedUpTo) {
      Unclaimed(r, record);
    }
    return;
  }
  if (!judgeClaimed) return;
  std::int64_t carried = 0;
  if (!ReadsAsNumber(record.FileDiskNo, carried)) {
    findings_.Add(Finding(FindingKind::NotANumber, CatalogFile::Files, r, r, 0, 0,
                          NotANumberText("FileDiskNo", record.FileDiskNo)));
  } else if (owner > 0 && carried != owner) {
    findings_.Add(Finding(FindingKind::ForeignRecords, CatalogFile::Files, r, r, owner, carried));
  }
}

void FilePass::Unclaimed(std::int32_t r, const FileRecord& record) {
  std::int64_t named = 0;
  if (!ReadsAsNumber(record.FileDiskNo, named)) {
    findings_.Add(Finding(FindingKind::NotANumber, CatalogFile::Files, r, r, 0, 0,
                          NotANumberText("FileDiskNo", record.FileDiskNo)));
    return;
  }
  const DiskState state = StateOf(named);
  if (state == DiskState::Catalogued) {
    findings_.Add(Finding(FindingKind::LeftOver, CatalogFile::Files, r, r, named));
    return;
  }
  if (PastDiskFile(named)) pastDiskFile_.Add(r, record.FileDiskNo);
  // Decided once every record is read (Decide).
  CatalogFinding finding = Finding(FindingKind::UnclaimedRecords, CatalogFile::Files, r, r, 0, named);
  finding.mended = state != DiskState::Damaged;
  findings_.Add(finding);
}

void FilePass::PastEveryRange(std::int32_t r, const FileRecord& record) {
  std::int64_t named = 0;
  const bool number = ReadsAsNumber(record.FileDiskNo, named);
  if (number && StateOf(named) == DiskState::Catalogued) {
    // The earlier file list of a disk the catalogue holds: it stays.
    findings_.Add(Finding(FindingKind::LeftOver, CatalogFile::Files, r, r, named));
    lastLive_ = r;
    afterLive_ = RunCount();
    afterLivePastDiskFile_ = false;
    return;
  }
  afterLive_.Add(r, record.FileDiskNo);
  if (number && PastDiskFile(named)) {
    pastDiskFile_.Add(r, record.FileDiskNo);
    afterLivePastDiskFile_ = true;
  }
  findings_.Add(Finding(FindingKind::OrphanRecords, CatalogFile::Files, r, r));
}

void FilePass::Decide(std::vector<CatalogFinding>& findings, std::int32_t orphansFrom, CatalogMend& repair,
                      CatalogMend& forced, std::int32_t& cutFrom, std::int32_t& forcedCutFrom) const {
  const bool lost = DiskFileLooksLost();
  // The stretch at the end that a cut may take: past every range and after
  // the last record of a catalogued disk.
  const bool cuts = afterLive_.Any() && afterLive_.OneSaveLeaves() && !(lost && afterLivePastDiskFile_);
  for (CatalogFinding& f : findings) {
    if (f.kind == FindingKind::UnclaimedRecords && f.mended && PastDiskFile(f.other) && lost) {
      f.mended = false;
      f.forced = true;
    }
    if (f.kind == FindingKind::OrphanRecords) {
      f.mended = f.first > lastLive_ && cuts;
      f.forced = f.first > lastLive_ && !cuts;
      f.other = f.first > lastLive_ ? afterLive_.Runs() : 0;
      if (f.first <= lastLive_)
        f.field = "records of a disk the catalogue holds follow them, so no cut reaches them";
      else if (f.forced)
        f.field = lost && afterLivePastDiskFile_
                      ? "they name disks past the end of the disk records, which look cut short or lost"
                      : "in " + std::to_string(afterLive_.Runs()) + " runs of disk numbers, more than one save leaves";
    }
    if (f.kind != FindingKind::UnclaimedRecords) continue;
    if (f.mended) Findings(repair.toMarkRemoved).Add(f);
    if (f.mended || f.forced) Findings(forced.toMarkRemoved).Add(f);
  }
  const std::int32_t from = std::max<std::int32_t>(orphansFrom, lastLive_ + 1);
  forcedCutFrom = afterLive_.Any() ? from : 0;
  cutFrom = cuts ? from : 0;
}

CatalogRead<CatalogCheck> Failed(std::string error) {
  return ReadFailure<CatalogCheck>(ReadOutcome::Failed, std::move(error));
}

// The torn tail of one file, as a finding.
void CheckTail(CatalogFile file, std::int64_t lengthBytes, bool mended, Findings& findings) {
  // If records were 100 bytes long, a file of 250 bytes would have 2 whole records, and the
  // finding would name record 3 with 50 bytes in 'other'.
  const int length = RecordLengthOf(file);
  const std::int32_t whole = WholeRecordCount(lengthBytes, length);
  const std::int64_t partial = PartialRecordBytes(lengthBytes, length);
  if (partial == 0) return;
  CatalogFinding torn = Finding(FindingKind::TornRecord, file, whole + 1, whole + 1, 0, partial);
  torn.mended = mended;
  findings.Add(torn);
}

std::string ScanDisks(std::string_view base, CatalogCheck& check, DiskPass& pass, Findings& findings) {
  RecordScanner scanner(base, CatalogFile::Disks, RecordsToScan::WholeRecords);
  if (!scanner.IsOpen()) return scanner.error();
  check.diskBytes = scanner.LengthBytes();
  std::int32_t n = 0;
  std::string_view bytes;
  while (scanner.Next(n, bytes)) {
    CheckDiskRecord(n, bytes, pass, findings);
    pass.records = n;
    CountProgress();
  }
  if (scanner.Failed()) return scanner.error();
  for (DiskState state : pass.states) check.disks += state == DiskState::Catalogued ? 1 : 0;
  return {};
}

// One scan of the file records from 'from' to the end, judging the
// unclaimed ones in from..upTo and those from orphansFrom on (0: none) as
// past every range.
std::string ScanFiles(std::string_view base, FilePass& pass, std::int64_t from, std::int64_t upTo,
                      std::int64_t orphansFrom, bool judgeClaimed, std::int64_t& lengthBytes) {
  RecordScanner scanner(base, CatalogFile::Files, RecordsToScan::WholeRecords);
  if (!scanner.IsOpen()) return scanner.error();
  lengthBytes = scanner.LengthBytes();
  const bool read = scanner.ReadRange(from, scanner.RecordTotal(), [&](std::int32_t r, std::string_view bytes) {
    pass.Record(r, bytes, from, upTo, orphansFrom, judgeClaimed);
    CountProgress();
  });
  return read ? std::string{} : scanner.error();
}

// The lengths a mend keeps: the disk file's whole records; the file
// list's whole records up to the first cut (0: none), and a torn record at
// its end only when a disk claims it.
void KeptLengths(const CatalogCheck& check, bool tornClaimed, std::int32_t cutFrom, CatalogMend& mend) {
  mend.diskBytesKept = check.diskBytes - PartialRecordBytes(check.diskBytes, DiskRecordLength);
  mend.fileBytesKept = check.fileBytes - (tornClaimed ? 0 : PartialRecordBytes(check.fileBytes, FileRecordLength));
  if (cutFrom > 0) mend.fileBytesKept = static_cast<std::int64_t>(cutFrom - 1) * FileRecordLength;
}

}  // namespace

CatalogRead<CatalogCheck> CheckCatalog(std::string_view base) {
  CatalogRead<CatalogCheck> result;
  CatalogCheck& check = result.value;
  CatalogRead<CatalogTail> tail = ReadCatalogTail(base);
  if (!tail.ok()) return Failed(tail.error);
  check.tail = tail.value;
  const std::int64_t claimedUpTo = check.tail.LastClaimedFile();
  Findings findings(check.findings);
  DiskPass disks;
  if (std::string error = ScanDisks(base, check, disks, findings); !error.empty()) return Failed(error);
  CheckTail(CatalogFile::Disks, check.diskBytes, true, findings);
  check.fileListMissing = !DirectoryEntryExists(CatalogFileName(base, CatalogFile::Files));
  if (check.fileListMissing) findings.Add(Finding(FindingKind::MissingFileList, CatalogFile::Files, 0, 0));
  // The tail took the file list's length (0 when it is missing), or failed.
  check.fileRecords = WholeRecordCount(check.tail.fileBytes, FileRecordLength);
  CheckClaims(disks.claims, check.fileRecords, findings);
  const ClaimMap owners(disks.claims, check.fileRecords);
  FilePass pass(disks, owners, findings);
  std::int32_t orphansFrom = 0;
  if (!check.fileListMissing) {
    std::string error = ScanFiles(base, pass, 1, claimedUpTo, 0, true, check.fileBytes);
    // The records past the claims are judged in a second scan that starts
    // there: those before a later removal mark stay in the file, those
    // past it lie past every range.
    orphansFrom = static_cast<std::int32_t>(std::max<std::int64_t>(claimedUpTo, pass.lastRemoved()) + 1);
    if (error.empty() && WholeRecordCount(check.fileBytes, FileRecordLength) > claimedUpTo)
      error = ScanFiles(base, pass, claimedUpTo + 1, pass.lastRemoved(), orphansFrom, false, check.fileBytes);
    if (error.empty()) {
      std::vector<CatalogFinding> removedNames;
      error = FindLiveFilesOfRemovedNames(base, disks.removedNames, removedNames);
      for (const CatalogFinding& finding : removedNames) findings.Add(finding);
    }
    if (!error.empty()) return Failed(error);
  }
  check.fileRecords = WholeRecordCount(check.fileBytes, FileRecordLength);
  std::int32_t cutFrom = 0;
  std::int32_t forcedCutFrom = 0;
  pass.Decide(check.findings, orphansFrom, check.repair, check.forcedRepair, cutFrom, forcedCutFrom);
  const bool tornClaimed = PartialRecordBytes(check.fileBytes, FileRecordLength) > 0 && check.fileRecords < claimedUpTo;
  CheckTail(CatalogFile::Files, check.fileBytes, !tornClaimed, findings);
  KeptLengths(check, tornClaimed, cutFrom, check.repair);
  KeptLengths(check, tornClaimed, forcedCutFrom, check.forcedRepair);
  result.outcome = ReadOutcome::Read;
  return result;
}

bool CatalogCheck::MendsSomething(bool force) const {
  const CatalogMend& mend = Mend(force);
  return mend.diskBytesKept != diskBytes || mend.fileBytesKept != fileBytes || !mend.toMarkRemoved.empty();
}

bool CatalogCheck::SameAs(const CatalogCheck& other) const {
  return findings == other.findings && disks == other.disks && fileRecords == other.fileRecords &&
         fileListMissing == other.fileListMissing;
}

bool IsNote(FindingKind kind) {
  return kind == FindingKind::OrphanRecords || kind == FindingKind::LeftOver || kind == FindingKind::MissingFileList;
}

int CatalogCheck::Problems() const {
  return static_cast<int>(
      std::count_if(findings.begin(), findings.end(), [](const CatalogFinding& f) { return !IsNote(f.kind); }));
}

// Taken as the remainder, so problems and notes together always make up the whole list.
int CatalogCheck::Notes() const { return static_cast<int>(findings.size()) - Problems(); }

namespace {

// Record 0 stands for the file as a whole, as in the finding for a missing file list, and gives
// the bare file name.
std::string Where(std::string_view base, const CatalogFinding& finding) {
  std::string where = CatalogFileName(base, finding.file);
  if (finding.first == 0) return where;
  if (finding.first == finding.last) return where + " record " + std::to_string(finding.first);
  return where + " records " + std::to_string(finding.first) + "-" + std::to_string(finding.last);
}

std::string Disk(std::int64_t number) { return "disk " + DiskNumberText(number); }

std::string What(std::string_view base, const CatalogFinding& f) {
  const bool one = f.first == f.last;
  switch (f.kind) {
    case FindingKind::TornRecord:
      return "torn: only " + std::to_string(f.other) + " of " + std::to_string(RecordLengthOf(f.file)) +
             " bytes at the end of the file";
    case FindingKind::OrphanRecords:
      return "claimed by no disk, past every disk's range" + (f.field.empty() ? std::string{} : "; " + f.field);
    case FindingKind::RangePastEnd:
      return "claimed by " + Disk(f.disk) + ", but past the end of " + CatalogFileName(base, CatalogFile::Files);
    case FindingKind::OverlappingRanges:
      return "claimed by both " + Disk(f.disk) + " and " + Disk(f.other);
    case FindingKind::ForeignRecords:
      return "inside the range of " + Disk(f.disk) + " but " + (one ? "carries" : "carry") + " disk number " +
             std::to_string(f.other);
    case FindingKind::UnclaimedRecords:
      return "claimed by no disk, and " + std::string(one ? "names " : "name ") + Disk(f.other) +
             ", which the catalogue does not hold" +
             (f.forced
                  ? "; past the end of " + CatalogFileName(base, CatalogFile::Disks) + ", which looks cut short or lost"
                  : std::string{});
    case FindingKind::WrongDiskNumber:
      return "holds disk number " + DiskNumberText(f.other) + ", not its own";
    case FindingKind::NotANumber:
      return f.field + ", not a number";
    case FindingKind::NoRange:
      return f.field + " are no range of file records";
    case FindingKind::LeftOver:
      return "claimed by no disk: left by an earlier save of " + Disk(f.disk);
    case FindingKind::MissingFileList:
      return "missing; read as empty";
    case FindingKind::LiveFilesOfRemovedName:
      return LiveFilesOfRemovedNameText(f);
  }
  return {};
}

std::string Mend(const CatalogFinding& f) {
  if (!f.mended && !f.forced) return {};
  return std::string(f.mended ? " [--repair " : " [--repair --force ") +
         (f.kind == FindingKind::UnclaimedRecords ? "marks removed]" : "cuts away]");
}

}  // namespace

std::string FindingText(std::string_view base, const CatalogFinding& finding) {
  return std::string(IsNote(finding.kind) ? "note: " : "") + Where(base, finding) + ": " + What(base, finding) +
         Mend(finding);
}

}  // namespace calvo
