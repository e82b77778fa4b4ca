/*
 * Carries out what one check found: backups first, then a cut and removal marks, with a line of
 * text for each step. The catalogue is held from construction on, and a check must come before the
 * repair, which decides from the stored result. Lines gathers the outcome as the repair goes,
 * BackUp must succeed before either catalogue file is written, and the writes then share a single
 * CatalogChange.
 */
#include "catalog/catalog_repair.h"

#include <algorithm>

#include "catalog/catalog_files.h"
#include "catalog/catalog_names.h"
#include "catalog/catalog_tail.h"
#include "catalog/record_layout.h"

namespace calvo {

namespace {

// The runs 3 to 5 and 9 to 9 give "3-5, 9". Repair also compares these texts to tell whether two
// lists of runs differ.
std::string Runs(const std::vector<CatalogFinding>& runs) {
  std::string text;
  for (const CatalogFinding& run : runs) {
    if (!text.empty()) text += ", ";
    text += std::to_string(run.first);
    if (run.last != run.first) text += "-" + std::to_string(run.last);
  }
  return text;
}

std::string CutText(std::string_view base, CatalogFile file, std::int64_t from, std::int64_t to) {
  return CatalogFileName(base, file) + " from " + std::to_string(from) + " to " + std::to_string(to) + " bytes (" +
         std::to_string(to / RecordLengthOf(file)) + " whole records)";
}

class Lines {
 public:
  Lines(CatalogRepair& repair, const std::function<void(const std::string&)>& say) : repair_(repair), say_(say) {}
  // With done false the line is only announced: 'say' hears it, but it stays out of the list. The
  // callback comes first because the line is then moved away.
  void Say(std::string line, bool done = true) {
    if (say_) say_(line);
    if (done) repair_.done.push_back(std::move(line));
  }
  // Lines already in 'done' stay there, so a failed repair still tells how far it came.
  CatalogRepair& Fail(std::string error) {
    repair_.ok = false;
    repair_.error = std::move(error);
    return repair_;
  }

 private:
  CatalogRepair& repair_;
  const std::function<void(const std::string&)>& say_;
};

// The backups of both files: kept when they hold everything the files
// hold, made when missing; refused before anything is written when one
// is something else.
bool BackUp(std::string_view base, const CatalogCheck& check, Lines& lines) {
  // Both files are judged before either is copied: in a single loop, a foreign backup of the
  // second file would be found only after the first was copied.
  std::vector<CatalogFile> toMake;
  for (CatalogFile file : {CatalogFile::Disks, CatalogFile::Files}) {
    if (file == CatalogFile::Files && check.fileListMissing) continue;
    const CatalogRead<BackupState> state = JudgeBackup(base, file);
    if (!state.ok()) {
      lines.Fail(state.error);
      return false;
    }
    if (state.value == BackupState::Other) {
      lines.Fail(BackupFileName(base, file) + " exists already: nothing was changed");
      return false;
    }
    if (state.value == BackupState::Missing) toMake.push_back(file);
  }
  for (CatalogFile file : {CatalogFile::Disks, CatalogFile::Files}) {
    if (file == CatalogFile::Files && check.fileListMissing) continue;
    if (std::find(toMake.begin(), toMake.end(), file) == toMake.end()) {
      lines.Say("kept " + BackupFileName(base, file) + ": it holds all that " + CatalogFileName(base, file) + " holds");
      continue;
    }
    if (CatalogWrite made = MakeBackup(base, file); !made) {
      lines.Fail(made.error);
      return false;
    }
    lines.Say("copied " + CatalogFileName(base, file) + " to " + BackupFileName(base, file));
  }
  return true;
}

}  // namespace

CatalogRepairer::CatalogRepairer(std::string_view base, int waitMs)
    : base_(base), hold_(std::make_unique<CatalogHold>(base, waitMs)) {
  // Makes Repair() fail with this text when Check() was never called.
  check_ = ReadFailure<CatalogCheck>(ReadOutcome::Failed, "the catalogue was not checked");
}

CatalogRepairer::~CatalogRepairer() = default;

const CatalogRead<CatalogCheck>& CatalogRepairer::Check() {
  // Without the hold nothing is read, and the hold's error becomes the check's, so Repair() then
  // refuses with it.
  check_ = hold_->Held() ? CheckCatalog(base_) : ReadFailure<CatalogCheck>(ReadOutcome::Failed, hold_->error());
  return check_;
}

CatalogRepair CatalogRepairer::Repair(bool force, const std::function<void(const std::string&)>& say) {
  CatalogRepair repair;
  Lines lines(repair, say);
  if (!check_.ok()) return lines.Fail(check_.error);
  const CatalogCheck& check = check_.value;
  const CatalogMend& mend = check.Mend(force);
  // Nothing to mend is a success with an empty 'done', and no backup is made for it.
  if (!check.MendsSomething(force)) return repair;
  // Serves only to show what force changes: a line is announced where the forced mend differs from
  // the plain one, and it names the whole forced cut or list.
  const CatalogMend& plain = check.Mend(false);
  if (force && plain.fileBytesKept != mend.fileBytesKept)
    lines.Say("--force: will cut " + CutText(base_, CatalogFile::Files, check.fileBytes, mend.fileBytesKept), false);
  if (force && Runs(plain.toMarkRemoved) != Runs(mend.toMarkRemoved))
    lines.Say("--force: will mark " + CatalogFileName(base_, CatalogFile::Files) + " records " +
                  Runs(mend.toMarkRemoved) + " removed",
              false);
  if (!BackUp(base_, check, lines)) return repair;
  CatalogChange change(base_);
  // Built from lengths alone, this tail keeps the file length the mend chose, so the cut follows
  // the check and not a new search for orphans.
  const CatalogTail cut = TailCutTo(check.diskBytes, check.fileBytes, mend.fileBytesKept);
  if (!change.Cut(cut, !check.fileListMissing)) return lines.Fail(change.Undo().error);
  // The cut and the marks are one change: a failure anywhere puts back both,
  // so what was done is said only once the change is on the disk.
  bool marked = true;
  // After the first failed write, && skips the remaining runs.
  for (const CatalogFinding& run : mend.toMarkRemoved)
    marked = marked && WriteRemovedFileRecords(change, run.first, run.last);
  if (!marked) return lines.Fail(change.Undo().error);
  if (CatalogWrite finished = change.Finish(); !finished) return lines.Fail(finished.error);
  for (CatalogFile file : {CatalogFile::Disks, CatalogFile::Files}) {
    const std::int64_t from = file == CatalogFile::Disks ? check.diskBytes : check.fileBytes;
    const std::int64_t to = file == CatalogFile::Disks ? cut.DiskKeptBytes() : cut.FileKeptBytes();
    if (to != from && (file == CatalogFile::Disks || !check.fileListMissing))
      lines.Say("cut " + CutText(base_, file, from, to));
  }
  if (!mend.toMarkRemoved.empty())
    lines.Say("marked " + CatalogFileName(base_, CatalogFile::Files) + " records " + Runs(mend.toMarkRemoved) +
              " removed");
  return repair;
}

CatalogRepair RepairCatalog(std::string_view base, bool force) {
  CatalogRepairer repairer(base);
  const CatalogRead<CatalogCheck>& check = repairer.Check();
  if (!check.ok()) return CatalogRepair{false, check.error, {}};
  return repairer.Repair(force);
}

}  // namespace calvo
