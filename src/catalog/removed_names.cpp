/*
 * Finds disks that read as removed although file records they claim are still live, and words each
 * finding. Disk records are tested one at a time to gather claims; the claims are then checked
 * together against the file list, opened once, and each with live records adds a finding that the
 * last function turns into text.
 */
#include "catalog/removed_names.h"

#include "catalog/record_scanner.h"
#include "catalog/record_layout.h"
#include "catalog/removal_rules.h"
#include "catalog/removal_mark.h"

namespace calvo {

bool ClaimsFilesUnderRemovedName(std::string_view diskRecord, std::int32_t n, RemovedNameClaim& claim) {
  // The mark counts anywhere in the record, the description included. On false, claim is left
  // untouched.
  if (!HoldsOwnNumber(diskRecord, n) || !ReadsAsRemoved(diskRecord)) return false;
  const ClaimedFiles claimed = ClaimedFileRange(diskRecord);
  if (claimed.last < claimed.first) return false;
  claim = RemovedNameClaim{n, claimed.first, claimed.last};
  return true;
}

std::string FindLiveFilesOfRemovedNames(std::string_view base, const std::vector<RemovedNameClaim>& claims,
                                        std::vector<CatalogFinding>& found) {
  if (claims.empty()) return {};
  RecordScanner scanner(base, CatalogFile::Files, RecordsToScan::WholeRecords);
  if (!scanner.IsOpen()) return {};  // no file list: the check notes it
  for (const RemovedNameClaim& claim : claims) {
    std::int64_t live = 0, firstSeen = 0, lastSeen = 0;
    const bool read = scanner.ReadRange(claim.first, claim.last, [&](std::int32_t r, std::string_view bytes) {
      // Record numbers start at 1, so 0 means none seen yet. The range is cut to the whole records
      // present: a claim of 90 to 120 on a list of 100 is reported as 90 to 100.
      if (firstSeen == 0) firstSeen = r;
      lastSeen = r;
      if (!ContainsDeleted(RecordField(bytes, FileRecordOffset::FileEntry))) ++live;
    });
    // Findings from earlier claims stay in found; the returned text tells the caller of the
    // failure.
    if (!read) return scanner.error();
    // A range wholly past the end visits nothing and leaves here too.
    if (live == 0) continue;
    CatalogFinding finding;
    finding.kind = FindingKind::LiveFilesOfRemovedName;
    finding.file = CatalogFile::Files;
    finding.first = static_cast<std::int32_t>(firstSeen);
    finding.last = static_cast<std::int32_t>(lastSeen);
    finding.disk = claim.disk;
    finding.other = live;
    found.push_back(finding);
  }
  return {};
}

std::string LiveFilesOfRemovedNameText(const CatalogFinding& finding) {
  // The wording follows both counts: records 40 to 44 with one live give "1 of them is" and later
  // "it".
  const bool one = finding.first == finding.last;
  const std::string live = one                  ? "it is"
                           : finding.other == 1 ? "1 of them is"
                                                : std::to_string(finding.other) + " of them are";
  const char* them = one || finding.other == 1 ? "it" : "them";
  return "claimed by disk " + DiskNumberText(finding.disk) +
         ", whose disk record holds \"DELETED\" and so reads as removed; " + live +
         " not marked removed, yet no search or listing shows " + them +
         " (rename or remove the disk; --repair never marks " + them + " removed)";
}

}  // namespace calvo
