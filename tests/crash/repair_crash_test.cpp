// calvodir --check --repair stopped at every write, sync, cut and rename
// of the catalogue files and their backups (killed there, or the call
// failing as a failing disk fails it), with the catalogue judged after
// each stop and after the repair is run again:
// - a file of a backup's name holds the file as it was before the repair,
//   byte for byte (never a part of it);
// - each catalogue file is as it was, or as the repair leaves it, or (the
//   file list) cut but not yet marked: a step of the repair, never a
//   stranger state;
// - the repair run again is never refused: it ends with the catalogue
//   exactly as a repair that was never stopped leaves it, the backups
//   holding the catalogue as it was, and no temporary left;
// - when an --add is the next writer instead, every disk is whole after it
//   (its range there, each record carrying its number), and the repair
//   after it is refused only by a whole backup of the catalogue as it was
//   before the stopped repair, which it does not write over.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/catalog_change.h"
#include "catalog/records.h"
#include "support/child_process.h"
#include "support/fat_image_builder.h"
#include "support/fixtures.h"
#include "trial_binary.h"

namespace calvo {

namespace {

std::string Disk(std::int64_t n, std::int64_t first, std::int64_t last) {
  DiskRecord record{DiskNumberText(n), "DISK " + std::to_string(n), "", "3 1/2 HD", "", "", "", NumberText(first),
                    NumberText(last)};
  return PackDiskRecord(record);
}

std::string File(const std::string& name, std::int64_t disk) {
  return PackFileRecord(FileRecord{FileLine(name, 10, 0x2263, 0x7000, 0x20), NumberText(disk)});
}

struct Files {
  std::string disks, files;
  bool operator==(const Files&) const = default;
};

// Something of every kind the repair mends: a torn disk record at the end,
// a record of a removed disk to mark, records past every range to cut and
// a torn file record at the end.
Files Damaged() {
  Files f;
  f.disks = Disk(1, 1, 2) + PackDiskRecord(RemovedDiskRecord(DiskNumberText(2))) + Disk(3, 5, 5) +
            Disk(4, 6, 6).substr(0, 30);
  f.files = File("A.TXT", 1) + File("B.TXT", 1) + File("OLD.TXT", 2) + PackFileRecord(RemovedFileRecord()) +
            File("C.TXT", 3) + File("D.TXT", 4) + File("E.TXT", 4) + File("F.TXT", 4).substr(0, 20);
  return f;
}

Files Read(const std::string& dir) { return {ReadWholeFile(dir + "/CAT.DSK"), ReadWholeFile(dir + "/CAT.FIL")}; }

void Write(const std::string& dir, const Files& f) {
  WriteWholeFile(dir + "/CAT.DSK", f.disks);
  WriteWholeFile(dir + "/CAT.FIL", f.files);
}

ChildRun Repair(const std::string& dir, const std::string& fault = "", long at = 0, const std::string& tally = "") {
  ChildOptions options;
  options.directory = dir;
  options.deadlineMs = 30000;
  options.environment = {"LD_PRELOAD=" CALVODIR_FAULT_SHIM, "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0",
                         "CALVODIR_FAULT=" + fault, "CALVODIR_FAULT_AT=" + std::to_string(at)};
  if (!tally.empty()) options.environment.push_back("CALVODIR_FAULT_TALLY=" + tally);
  return RunChild({Binary(), "--check", "CAT", "--repair"}, options);
}

// The repair of Damaged() that is never stopped, and its calls.
struct CleanRepair {
  Files repaired;
  std::string calls;
};

const CleanRepair& Clean() {
  static const CleanRepair clean = [] {
    TempDir dir;
    Write(dir.Path(), Damaged());
    const ChildRun run = Repair(dir.Path(), "", 0, dir.Path() + "/tally");
    if (run.status != 0) throw std::runtime_error("the clean repair failed: " + run.err + run.out);
    return CleanRepair{Read(dir.Path()), ReadWholeFile(dir.Path() + "/tally")};
  }();
  return clean;
}

std::vector<std::string> Trial(const std::string& fault, long at) {
  const Files before = Damaged();
  const Files& repaired = Clean().repaired;
  TempDir dir;
  Write(dir.Path(), before);
  const ChildRun stopped = Repair(dir.Path(), fault, at);
  std::vector<std::string> violations;
  if (fault == "kill" && stopped.signal != SIGKILL) violations.push_back("not killed: " + stopped.out);
  if (fault == "eio" && stopped.status != 2)
    violations.push_back("a failed repair ended with " + std::to_string(stopped.status) + ": " + stopped.out +
                         stopped.err);
  const std::string bak[] = {dir.Path() + "/CAT.DSK.bak", dir.Path() + "/CAT.FIL.bak"};
  const std::string was[] = {before.disks, before.files};
  for (int i = 0; i < 2; ++i)
    if (std::filesystem::exists(bak[i]) && ReadWholeFile(bak[i]) != was[i])
      violations.push_back("after the stop, " + bak[i].substr(dir.Path().size() + 1) + " is no whole copy");
  // As the next program finds it: a change cut short put back from its
  // journal, so the cut and the marks are there together or not at all.
  {
    InDirectory in(dir.Path());
    if (const CatalogWrite settled = SettleCatalog("CAT"); !settled)
      violations.push_back("not put back: " + settled.error);
  }
  const Files now = Read(dir.Path());
  if (!(now == before) && !(now == repaired)) violations.push_back("the catalogue is neither as it was nor repaired");
  const ChildRun again = Repair(dir.Path());
  if (again.status != 0)
    violations.push_back("the repair again ended with " + std::to_string(again.status) + ": " + again.err);
  if (Read(dir.Path()) != repaired) violations.push_back("the repair again left another catalogue than a clean repair");
  for (int i = 0; i < 2; ++i) {
    if (!std::filesystem::exists(bak[i]) || ReadWholeFile(bak[i]) != was[i])
      violations.push_back("after the repair again, " + bak[i].substr(dir.Path().size() + 1) +
                           " is not the catalogue as it was");
    if (std::filesystem::exists(bak[i] + ".part")) violations.push_back("a temporary is left: " + bak[i] + ".part");
  }
  for (std::string& v : violations)
    v = fault + " at call " + std::to_string(at) + " (" + Clean().calls[static_cast<std::size_t>(at - 1)] + "): " + v;
  return violations;
}

// What is wrong with the catalogue's disks: each catalogued disk must claim
// records that are there and carry its number.
std::vector<std::string> BrokenDisks(const Files& f) {
  std::vector<std::string> broken;
  for (std::size_t n = 1; n * DiskRecordLength <= f.disks.size(); ++n) {
    const std::string_view record = std::string_view(f.disks).substr((n - 1) * DiskRecordLength, DiskRecordLength);
    if (!IsCataloguedDisk(record, static_cast<std::int64_t>(n))) continue;
    const ClaimedFiles claim = ClaimedFileRange(record);
    for (std::int64_t r = claim.first; r >= 1 && r <= claim.last; ++r) {
      const std::size_t at = static_cast<std::size_t>(r - 1) * FileRecordLength;
      if (at + FileRecordLength > f.files.size() ||
          LeadingNumber(RecordField(std::string_view(f.files).substr(at, FileRecordLength),
                                    FileRecordOffset::FileDiskNo)) != static_cast<std::int64_t>(n)) {
        broken.push_back("disk " + std::to_string(n) + " lacks its file record " + std::to_string(r));
        break;
      }
    }
  }
  return broken;
}

const FatImage& AnImage() {
  static const std::unique_ptr<FatImage> image = [] {
    auto made = std::make_unique<FatImage>("-F 12", 360);
    made->AddFile("NEW1.TXT", "one");
    made->AddFile("NEW2.TXT", "two");
    return made;
  }();
  return *image;
}

// A stopped repair, then an --add, then the repair again.
std::vector<std::string> TrialWithAnAddNext(const std::string& fault, long at) {
  const Files before = Damaged();
  TempDir dir;
  Write(dir.Path(), before);
  (void)Repair(dir.Path(), fault, at);
  std::vector<std::string> violations;
  ChildOptions options;
  options.directory = dir.Path();
  const ChildRun add = RunChild({Binary(), "--add", "CAT", AnImage().Path()}, options);
  if (add.status != 0)
    violations.push_back("the add after the stop ended with " + std::to_string(add.status) + ": " + add.err);
  for (const std::string& v : BrokenDisks(Read(dir.Path()))) violations.push_back("after the add: " + v);
  const bool backedUp =
      std::filesystem::exists(dir.Path() + "/CAT.DSK.bak") || std::filesystem::exists(dir.Path() + "/CAT.FIL.bak");
  const ChildRun again = Repair(dir.Path());
  if (again.status == 2) {
    if (!backedUp || again.err.find(".bak exists already: nothing was changed") == std::string::npos)
      violations.push_back("the repair after the add was refused: " + again.err);
  } else if (again.status != 0) {
    violations.push_back("the repair after the add ended with " + std::to_string(again.status) + ": " + again.out);
  }
  for (const std::string& v : BrokenDisks(Read(dir.Path()))) violations.push_back("after the repair again: " + v);
  const std::string was[] = {before.disks, before.files};
  const char* bak[] = {"/CAT.DSK.bak", "/CAT.FIL.bak"};
  for (int i = 0; i < 2; ++i)
    if (std::filesystem::exists(dir.Path() + bak[i]) && again.status == 2 &&
        ReadWholeFile(dir.Path() + bak[i]) != was[i])
      violations.push_back(std::string(bak[i] + 1) + " is not the catalogue as it was");
  for (std::string& v : violations) v = fault + " at call " + std::to_string(at) + ", then an add: " + v;
  return violations;
}

TEST(RepairCrashTest, TheRepairMakesCallsToStopAt) {
  // Two copies (written, synced, renamed), then the cuts and the marks.
  const std::string& calls = Clean().calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), 'r'), 2) << calls;
  EXPECT_GE(std::count(calls.begin(), calls.end(), 'c'), 2) << calls;
  EXPECT_GE(std::count(calls.begin(), calls.end(), 'w'), 3) << calls;
  std::printf("a clean repair: calls %s on the catalogue files and backups\n", calls.c_str());
  const Files& repaired = Clean().repaired;
  EXPECT_EQ(repaired.disks, Damaged().disks.substr(0, 3 * DiskRecordLength));
  EXPECT_EQ(repaired.files.size(), 5u * FileRecordLength);
}

TEST(RepairCrashTest, KilledOrFailingAtEveryCallLeavesACopyWholeAndTheNextRepairGoesThrough) {
  std::size_t trials = 0;
  std::size_t failed = 0;
  for (const char* fault : {"kill", "eio"}) {
    for (std::size_t i = 0; i < Clean().calls.size(); ++i) {
      const std::vector<std::string> violations = Trial(fault, static_cast<long>(i + 1));
      ++trials;
      failed += violations.empty() ? 0 : 1;
      for (const std::string& v : violations) ADD_FAILURE() << v;
    }
  }
  std::printf("%zu trials, %zu with violations\n", trials, failed);
}

TEST(RepairCrashTest, KilledAtEveryCallThenAnAddLeavesEveryDiskWhole) {
  std::size_t trials = 0;
  std::size_t failed = 0;
  for (std::size_t i = 0; i < Clean().calls.size(); ++i) {
    const std::vector<std::string> violations = TrialWithAnAddNext("kill", static_cast<long>(i + 1));
    ++trials;
    failed += violations.empty() ? 0 : 1;
    for (const std::string& v : violations) ADD_FAILURE() << v;
  }
  std::printf("%zu trials, %zu with violations\n", trials, failed);
}

}  // namespace

}  // namespace calvo
