/*
 * Mends a catalogue in a fixed order: the lengths are compared with the check's, both files are
 * copied, their tails are cut, then runs of file records are marked removed. A step starts only
 * when the one before it succeeded, and one CatalogRepair travels through them, gathering a line
 * for each finished step or the error that stopped the work. Cutting and marking are separate
 * changes, so when marking fails the cut stays, and the copies are the way back.
 */
#include "catalog/catalog_repair.h"

#include "catalog/catalog_change.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_names.h"
#include "catalog/catalog_tail.h"
#include "catalog/records.h"

namespace calvo {

namespace {

// Runs 3 to 7 and 9 to 9 give "3-7, 9".
std::string Runs(const std::vector<CatalogFinding>& runs) {
  std::string text;
  for (const CatalogFinding& run : runs) {
    if (!text.empty()) text += ", ";
    text += std::to_string(run.first);
    if (run.last != run.first) text += "-" + std::to_string(run.last);
  }
  return text;
}

// The lengths the check read, still the files' lengths.
std::string Unchanged(std::string_view base, const CatalogCheck& check) {
  for (CatalogFile file : {CatalogFile::Disks, CatalogFile::Files}) {
    if (file == CatalogFile::Files && check.fileListMissing) {
      // With no file list at the check there is no length to compare, so anything now bearing the
      // name, even a directory or a link, stops the repair.
      if (DirectoryEntryExists(CatalogFileName(base, file)))
        return CatalogFileName(base, file) + " appeared since the check";
      continue;
    }
    const CatalogRead<std::int64_t> length = CatalogFileLength(base, file);
    if (!length.ok()) return length.error;
    if (length.value != (file == CatalogFile::Disks ? check.diskBytes : check.fileBytes))
      return CatalogFileName(base, file) + " changed since the check";
  }
  // Empty means go on; any other text is the reason to stop.
  return {};
}

bool BackUp(std::string_view base, const CatalogCheck& check, CatalogRepair& repair) {
  // Both names are looked at before either copy is made, so a leftover .FIL.bak cannot cause a new
  // .DSK.bak to be written.
  for (CatalogFile file : {CatalogFile::Disks, CatalogFile::Files}) {
    if (DirectoryEntryExists(BackupFileName(base, file))) {
      repair = {false, BackupFileName(base, file) + " exists already: nothing was changed", {}};
      return false;
    }
  }
  for (CatalogFile file : {CatalogFile::Disks, CatalogFile::Files}) {
    if (file == CatalogFile::Files && check.fileListMissing) continue;
    if (CatalogWrite copied = CopyCatalogFile(base, file, BackupFileName(base, file)); !copied) {
      repair.ok = false;
      repair.error = copied.error;
      return false;
    }
    repair.done.push_back("copied " + CatalogFileName(base, file) + " to " + BackupFileName(base, file));
  }
  return true;
}

// Only reports, from the check's figures: 183 bytes of disk records cut to 122 read as 1 whole
// record.
void SayCut(std::string_view base, CatalogFile file, std::int64_t from, std::int64_t to, CatalogRepair& repair) {
  if (to == from) return;
  repair.done.push_back("cut " + CatalogFileName(base, file) + " from " + std::to_string(from) + " to " +
                        std::to_string(to) + " bytes (" + std::to_string(to / RecordLengthOf(file)) +
                        " whole records)");
}

// Every run marked in one change: all of them, or none.
CatalogWrite MarkRemoved(std::string_view base, const std::vector<CatalogFinding>& runs) {
  // Leaves the .FIL unopened when there is nothing to mark, since it may not exist.
  if (runs.empty()) return {};
  CatalogChange change(base);
  bool done = change.Open(CatalogFile::Files);
  // After the first failure the && skips the remaining runs, and Undo takes back those already
  // written.
  for (const CatalogFinding& run : runs) done = done && WriteRemovedFileRecords(change, run.first, run.last);
  return done ? change.Finish() : change.Undo();
}

}  // namespace

std::string BackupFileName(std::string_view base, CatalogFile file) { return CatalogFileName(base, file) + ".bak"; }

CatalogRepair RepairCatalog(std::string_view base, const CatalogCheck& check) {
  CatalogRepair repair;
  if (!check.MendsSomething()) return repair;
  if (std::string changed = Unchanged(base, check); !changed.empty())
    return CatalogRepair{false, changed + ": nothing was changed", {}};
  if (!BackUp(base, check, repair)) return repair;
  if (CatalogWrite mended = MendCatalogTail(base, check.tail); !mended) {
    repair.ok = false;
    repair.error = mended.error;
    return repair;
  }
  SayCut(base, CatalogFile::Disks, check.tail.diskBytes, check.tail.DiskKeptBytes(), repair);
  SayCut(base, CatalogFile::Files, check.tail.fileBytes, check.tail.FileKeptBytes(), repair);
  if (CatalogWrite marked = MarkRemoved(base, check.toMarkRemoved); !marked) {
    repair.ok = false;
    repair.error = marked.error;
    return repair;
  }
  if (!check.toMarkRemoved.empty())
    repair.done.push_back("marked " + CatalogFileName(base, CatalogFile::Files) + " records " +
                          Runs(check.toMarkRemoved) + " removed");
  return repair;
}

}  // namespace calvo
