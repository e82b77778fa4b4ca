// calvodir --add stopped at every write, sync, cut and unlink of the
// catalogue files and their journal (killed there, killed with the write
// torn, or the call failing as a failing or full disk fails it) and at
// random moments, with the catalogue judged after each stop, as the next
// program reads it (the journal of a change cut short put back), and after
// the batch is run again:
// - a killed run leaves both files and the sidecar byte for byte as before
//   its batch or after it, never a mixture, and never before a batch it
//   reported; the sidecar holds hashes only of disks the catalogue holds;
// - every disk that holds its own number claims file records that are
//   there, carry its number and are its image's files; the check finds
//   nothing;
// - a failed save ("not saved", status 2) leaves both files byte for byte
//   as they were after the disks it reported as added;
// - run again, the batch completes with nothing twice: each image is one
//   disk with its files, the check finds nothing at all, and a file search
//   lists each file once, on the disk that holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog_change.h"
#include "catalog/catalog_check.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_sums.h"
#include "catalog/records.h"
#include "support/child_process.h"
#include "support/fat_image_builder.h"
#include "support/fixtures.h"
#include "trial_binary.h"

namespace calvo {

namespace {

// The sidecar, CAT.SUM, is empty when missing: no change leaves one empty.
struct Catalogue {
  std::string disks, files, sums;
  bool operator==(const Catalogue&) const = default;
};

Catalogue ReadCatalogue(const std::string& dir) {
  return {ReadWholeFile(dir + "/CAT.DSK"), ReadWholeFile(dir + "/CAT.FIL"), ReadWholeFile(dir + "/CAT.SUM")};
}

void WriteCatalogue(const std::string& dir, const Catalogue& catalogue, const std::string& journal = {}) {
  WriteWholeFile(dir + "/CAT.DSK", catalogue.disks);
  WriteWholeFile(dir + "/CAT.FIL", catalogue.files);
  std::filesystem::remove(dir + "/CAT.SUM");
  if (!catalogue.sums.empty()) WriteWholeFile(dir + "/CAT.SUM", catalogue.sums);
  std::filesystem::remove(dir + "/CAT.JNL");
  if (!journal.empty()) WriteWholeFile(dir + "/CAT.JNL", journal);
}

// What the next program to read the catalogue finds: a change cut short
// put back from its journal.
std::string Settle(const std::string& dir) {
  InDirectory in(dir);
  const CatalogWrite settled = SettleCatalog("CAT");
  return settled ? std::string() : settled.error;
}

struct Stop {
  std::string fault;  // the shim's CALVODIR_FAULT, empty for none
  long at = 0;        // the call it acts at
  long killAfterUs = -1;
};

std::string Describe(const Stop& stop) {
  if (stop.killAfterUs >= 0) return "killed after " + std::to_string(stop.killAfterUs) + " us";
  return stop.fault + " at call " + std::to_string(stop.at);
}

// The disks, files and shim every trial shares, made once.
class Shelf {
 public:
  Shelf() {
    for (int i = 0; i < 5; ++i) {
      images_.push_back(std::make_unique<FatImage>("-F 12", 360));
      FatImage& image = *images_.back();
      for (int f = 0; f <= i % 3; ++f)
        image.AddFile("F" + std::to_string(i) + "_" + std::to_string(f) + ".TXT", std::string(10 * (i + f + 1), 'x'));
      if (i == 3) {
        image.MakeDirectory("SUB");
        image.AddFile("SUB\\DEEP.TXT", "deep");
        image.SetLabel("LABEL3");
      }
    }
    MakeStart();
    for (std::size_t k = 0; k <= Batch().size(); ++k) {
      TempDir dir;
      WriteCatalogue(dir.Path(), start_);
      const std::vector<std::string> batch = Batch();
      if (k > 0) Add(dir.Path(), std::vector<std::string>(batch.begin(), batch.begin() + static_cast<long>(k)));
      prefixes_.push_back(ReadCatalogue(dir.Path()));
    }
    TempDir dir;
    WriteCatalogue(dir.Path(), start_);
    const auto begin = std::chrono::steady_clock::now();
    const ChildRun counted = RunAdd(dir.Path(), Stop{}, dir.Path() + "/tally");
    cleanUs_ = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin).count();
    calls_ = ReadWholeFile(dir.Path() + "/tally");
    if (counted.status != 0 || ReadCatalogue(dir.Path()) != Whole())
      throw std::runtime_error("the clean run under the shim differs: " + counted.err);
    MakeCrashed();
  }

  // The batch: three images; the start catalogue holds two others, the
  // second one removed, so removal marks end the file list.
  std::vector<std::string> Batch() const { return {images_[2]->Path(), images_[3]->Path(), images_[4]->Path()}; }
  const Catalogue& Prefix(std::size_t added) const { return prefixes_[added]; }
  // The start catalogue as a kill left it: the batch's file records
  // written and synced, its disk records not, and the journal that puts
  // it back to Prefix(0).
  const Catalogue& Crashed() const { return crashed_; }
  const std::string& CrashedJournal() const { return crashedJournal_; }
  const std::string& CrashedCalls() const { return crashedCalls_; }
  const Catalogue& Whole() const { return prefixes_.back(); }
  // The calls of a clean run on the catalogue files: w, s or c each.
  const std::string& Calls() const { return calls_; }
  long CleanUs() const { return cleanUs_; }

  ChildRun RunAdd(const std::string& dir, const Stop& stop, const std::string& tally = "") const {
    ChildOptions options;
    options.directory = dir;
    options.deadlineMs = 60000;
    options.killAfterUs = stop.killAfterUs;
    options.environment = {"LD_PRELOAD=" CALVODIR_FAULT_SHIM, "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0",
                           "CALVODIR_FAULT=" + stop.fault, "CALVODIR_FAULT_AT=" + std::to_string(stop.at)};
    if (!tally.empty()) options.environment.push_back("CALVODIR_FAULT_TALLY=" + tally);
    std::vector<std::string> argv{Binary(), "--add", "CAT"};
    for (const std::string& image : Batch()) argv.push_back(image);
    return RunChild(argv, options);
  }

 private:
  void Add(const std::string& dir, const std::vector<std::string>& images) {
    std::vector<std::string> argv{Binary(), "--add", "CAT"};
    argv.insert(argv.end(), images.begin(), images.end());
    ChildOptions options;
    options.directory = dir;
    const ChildRun run = RunChild(argv, options);
    if (run.status != 0) throw std::runtime_error("--add failed: " + run.err);
  }

  void MakeCrashed() {
    TempDir dir;
    WriteCatalogue(dir.Path(), start_);
    // Killed at the write after the file list's sync: the disk records'.
    const std::size_t fileListSync = calls_.find('s', calls_.find("ws", calls_.find('w', 0) + 2) + 1);
    const std::size_t diskWrite = calls_.find('w', fileListSync);
    if (diskWrite == std::string::npos) throw std::runtime_error("no disk record write in " + calls_);
    const ChildRun killed = RunAdd(dir.Path(), Stop{"kill", static_cast<long>(diskWrite + 1), -1});
    crashed_ = ReadCatalogue(dir.Path());
    crashedJournal_ = ReadWholeFile(dir.Path() + "/CAT.JNL");
    if (killed.signal != SIGKILL || crashed_.files.size() <= start_.files.size() || crashedJournal_.empty())
      throw std::runtime_error("no file records and journal from a kill at the disk records' write, calls " + calls_);
    const ChildRun counted = RunAdd(dir.Path(), Stop{}, dir.Path() + "/tally");
    crashedCalls_ = ReadWholeFile(dir.Path() + "/tally");
    if (counted.status != 0) throw std::runtime_error("the batch fails on the crashed catalogue: " + counted.err);
  }

  void MakeStart() {
    TempDir dir;
    Add(dir.Path(), {images_[0]->Path(), images_[1]->Path()});
    InDirectory in(dir.Path());
    const CatalogRead<DiskRecord> second = ReadDiskRecord("CAT", 2);
    if (!second.ok()) throw std::runtime_error("no disk 2");
    const CatalogWrite removed =
        RemoveDisk("CAT", 2, second.value.DiskNo, static_cast<std::int32_t>(LeadingNumber(second.value.FirstFile)),
                   static_cast<std::int32_t>(LeadingNumber(second.value.LastFile)));
    if (!removed) throw std::runtime_error(removed.error);
    start_ = ReadCatalogue(dir.Path());
  }

  std::vector<std::unique_ptr<FatImage>> images_;
  Catalogue start_;
  Catalogue crashed_;
  std::string crashedJournal_;
  std::string crashedCalls_;
  std::vector<Catalogue> prefixes_;
  std::string calls_;
  long cleanUs_ = 0;
};

const Shelf& TheShelf() {
  static const Shelf shelf;
  return shelf;
}

// Every catalogued disk: its description (the image's name) and the file
// lines of its range, with its disk record's other fields.
struct DiskSeen {
  std::string record;  // name, description, type and free space
  std::vector<std::string> lines;
};

std::map<std::int64_t, DiskSeen> Disks(const Catalogue& catalogue) {
  std::map<std::int64_t, DiskSeen> disks;
  for (std::size_t n = 1; n * DiskRecordLength <= catalogue.disks.size(); ++n) {
    const DiskRecord record =
        UnpackDiskRecord(std::string_view(catalogue.disks).substr((n - 1) * DiskRecordLength, DiskRecordLength));
    if (!IsValidDiskRecord(record, static_cast<std::int32_t>(n))) continue;
    DiskSeen& seen = disks[static_cast<std::int64_t>(n)];
    seen.record = record.DiskName + record.Description + record.DiskType + record.FreeSpace;
    for (std::int64_t r = LeadingNumber(record.FirstFile); r >= 1 && r <= LeadingNumber(record.LastFile); ++r) {
      const std::size_t offset = static_cast<std::size_t>(r - 1) * FileRecordLength;
      seen.lines.push_back(offset + FileRecordLength <= catalogue.files.size()
                               ? catalogue.files.substr(offset, FileRecordLength)
                               : std::string("(missing)"));
    }
  }
  return disks;
}

// What a file search for TXT (every file of the shelf) lists: disk number
// and file line, one pair a line.
std::vector<std::pair<std::int64_t, std::string>> Searched(const std::string& dir,
                                                           std::vector<std::string>& violations) {
  ChildOptions options;
  options.directory = dir;
  const ChildRun run = RunChild({Binary(), "CAT", "F", "TXT"}, options);
  if (run.status != 0 && run.status != 1) violations.push_back("the file search failed: " + run.err);
  std::vector<std::pair<std::int64_t, std::string>> listed;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t cut = line.find_last_of(' ');
    listed.emplace_back(LeadingNumber(line.substr(cut + 1)), std::string(TrimmedBlanks(line.substr(0, cut))));
  }
  std::sort(listed.begin(), listed.end());
  return listed;
}

// The rules every catalogue meets after a stop; afterRun: the batch ran
// to its end since, so nothing at all may be left to mend.
std::vector<std::string> Violations(const std::string& dir, bool afterRun) {
  std::vector<std::string> violations;
  const Catalogue now = ReadCatalogue(dir);
  {
    InDirectory in(dir);
    if (JournalExists("CAT")) violations.push_back("a journal is left after the catalogue was read");
    const CatalogRead<CatalogCheck> check = CheckCatalog("CAT");
    if (!check.ok()) return {"the check failed: " + check.error};
    for (const CatalogFinding& finding : check.value.findings)
      violations.push_back("check: " + FindingText("CAT", finding));
  }
  std::map<std::string, DiskSeen> expected;
  for (const auto& [n, seen] : Disks(TheShelf().Whole())) expected[seen.record] = seen;
  std::vector<std::pair<std::int64_t, std::string>> held;
  for (const auto& [n, seen] : Disks(now)) {
    const auto same = expected.find(seen.record);
    if (same == expected.end()) {
      violations.push_back("disk " + std::to_string(n) + " is no image of the shelf");
      continue;
    }
    for (const std::string& line : seen.lines) {
      if (FieldOf(line, FileRecordOffset::FileDiskNo) != FitField(NumberText(n), 7))
        violations.push_back("disk " + std::to_string(n) + " claims a record of another disk: " + line);
      held.emplace_back(n, std::string(TrimmedBlanks(RecordField(line, FileRecordOffset::FileEntry))));
    }
    std::vector<std::string> want;
    for (const std::string& line : same->second.lines) want.push_back(line.substr(0, FileLineLength));
    std::vector<std::string> got;
    for (const std::string& line : seen.lines) got.push_back(line.substr(0, FileLineLength));
    if (got != want) violations.push_back("disk " + std::to_string(n) + " does not hold its image's files");
  }
  // The sidecar: hashes only of disks there are, and after a whole run,
  // every disk's and every file's (the volume label has no data).
  if (std::filesystem::exists(dir + "/CAT.SUM") && now.sums.empty()) violations.push_back("an empty sidecar is left");
  const CatalogSums sums = ReadSumsText(now.sums);
  const std::map<std::int64_t, DiskSeen> disks = Disks(now);
  // (A removed disk keeps its number, and its hashes stay.)
  for (const auto& [n, disk] : sums.disks)
    if (static_cast<std::size_t>(n) * DiskRecordLength > now.disks.size() ||
        !HoldsOwnNumber(
            std::string_view(now.disks).substr(static_cast<std::size_t>(n - 1) * DiskRecordLength, DiskRecordLength),
            n))
      violations.push_back("the sidecar holds hashes of disk " + std::to_string(n) + ", which is not there");
  for (const auto& [n, seen] : disks) {
    if (!afterRun) break;
    if (!sums.disks.contains(static_cast<std::int32_t>(n)))
      violations.push_back("disk " + std::to_string(n) + " has no hashes");
    const DiskRecord record = UnpackDiskRecord(
        std::string_view(now.disks).substr(static_cast<std::size_t>(n - 1) * DiskRecordLength, DiskRecordLength));
    for (std::size_t i = 0; i < seen.lines.size(); ++i) {
      const std::string& line = seen.lines[i];
      const auto number = static_cast<std::int32_t>(LeadingNumber(record.FirstFile) + static_cast<std::int64_t>(i));
      if (line.size() > FileLineOffset::VolumeColumn && line[FileLineOffset::VolumeColumn] == 'V') continue;
      if (sums.FileOf(number, line, static_cast<std::int32_t>(n)) == nullptr)
        violations.push_back("file record " + std::to_string(number) + " of disk " + std::to_string(n) +
                             " has no hashes");
    }
  }
  // The search for TXT finds every file but the volume labels.
  std::erase_if(held, [](const auto& entry) { return entry.second.find("TXT") == std::string::npos; });
  std::sort(held.begin(), held.end());
  const auto listed = Searched(dir, violations);
  for (const auto& entry : listed)
    if (!std::binary_search(held.begin(), held.end(), entry))
      violations.push_back("the search lists " + entry.second + " on disk " + std::to_string(entry.first) +
                           ", which does not hold it");
  if (afterRun && listed != held) violations.push_back("the search does not list each file once");
  if (afterRun) {
    // Each disk of one uninterrupted run once, with its files (a number a
    // torn disk record held may be skipped: its record is a gap then).
    std::map<std::string, int> times;
    for (const auto& [n, seen] : Disks(now)) ++times[seen.record];
    for (const auto& [record, seen] : expected)
      if (times[record] != 1)
        violations.push_back(std::to_string(times[record]) + " disks of " +
                             std::string(TrimmedBlanks(std::string_view(seen.record).substr(40, 40))));
  }
  return violations;
}

// How many images a run's report says it added.
std::size_t AddedLines(const std::string& out) {
  std::size_t added = 0;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) added += line.rfind("skipped", 0) != 0 && !line.empty();
  return added;
}

// One trial: the stopped run, the judgement, the batch again, the
// judgement again. The violations, each naming the stop.
std::vector<std::string> Trial(const Stop& stop, bool fromCrash) {
  const Shelf& shelf = TheShelf();
  TempDir dir;
  if (fromCrash)
    WriteCatalogue(dir.Path(), shelf.Crashed(), shelf.CrashedJournal());
  else
    WriteCatalogue(dir.Path(), shelf.Prefix(0));
  const ChildRun stopped = shelf.RunAdd(dir.Path(), stop);
  std::vector<std::string> violations;
  if (stopped.timedOut) violations.push_back("the stopped run hung");
  const bool killing = stop.killAfterUs >= 0 || stop.fault == "kill" || stop.fault == "torn";
  if (killing && stop.killAfterUs < 0 && stopped.signal != SIGKILL)
    violations.push_back("not killed (status " + std::to_string(stopped.status) + ")");
  // A failing call ends the run with status 2, unless the run tried again
  // and got through (the catalogue is then as after its whole batch).
  if (!killing && stopped.status != 2 && stopped.status != 0)
    violations.push_back("a failed save ended with status " + std::to_string(stopped.status));
  if (std::string error = Settle(dir.Path()); !error.empty()) violations.push_back("not put back: " + error);
  const std::size_t added = AddedLines(stopped.out);
  const Catalogue now = ReadCatalogue(dir.Path());
  // Killed, the run may have saved more than it lived to report; failed,
  // exactly what it reported.
  bool asReported = false;
  for (std::size_t k = added; k <= shelf.Batch().size() && !asReported; ++k)
    asReported = now == shelf.Prefix(k) && (killing || k == added);
  if (!asReported)
    violations.push_back("the files are not as before or after a batch, or lost one of the " + std::to_string(added) +
                         " disks reported added");
  for (const std::string& v : Violations(dir.Path(), false)) violations.push_back("after the stop: " + v);
  const ChildRun again = shelf.RunAdd(dir.Path(), Stop{});
  if (again.status != 0 && again.status != 1) violations.push_back("the batch again failed: " + again.err);
  for (const std::string& v : Violations(dir.Path(), true)) violations.push_back("after the batch again: " + v);
  for (std::string& v : violations) v = (fromCrash ? "from a crash, " : "") + Describe(stop) + ": " + v;
  return violations;
}

void RunTrials(const std::vector<Stop>& stops, bool fromCrash = false) {
  std::size_t failed = 0;
  for (const Stop& stop : stops) {
    const std::vector<std::string> violations = Trial(stop, fromCrash);
    failed += violations.empty() ? 0 : 1;
    for (const std::string& v : violations) ADD_FAILURE() << v;
  }
  std::printf("%zu trials, %zu with violations\n", stops.size(), failed);
}

// Every call of a clean run of the kinds given ("ws": writes and syncs).
std::vector<Stop> AtEveryCall(const std::string& fault, const std::string& kinds,
                              const std::string& calls = TheShelf().Calls()) {
  std::vector<Stop> stops;
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (kinds.find(calls[i]) != std::string::npos) stops.push_back(Stop{fault, static_cast<long>(i + 1), -1});
  return stops;
}

TEST(CrashTest, TheBatchMakesCallsToStopAt) {
  // So the trials below stop somewhere: the batch writes and syncs both
  // files (its disks' file records together, then their disk records).
  const std::string& calls = TheShelf().Calls();
  EXPECT_GE(std::count(calls.begin(), calls.end(), 'w'), 2) << calls;
  EXPECT_GE(std::count(calls.begin(), calls.end(), 's'), 2) << calls;
  std::printf("a clean run: calls %s on the catalogue files, %ld us\n", calls.c_str(), TheShelf().CleanUs());
  // The journal is written and synced before either file, and removed
  // after both are synced.
  EXPECT_EQ(calls.substr(0, 2), "ws") << calls;
  EXPECT_EQ(calls.back(), 'u') << calls;
  // From the crashed catalogue the journal is played back first: the file
  // list and the disk file each cut to its length and synced, the journal
  // removed.
  const std::string& mending = TheShelf().CrashedCalls();
  EXPECT_EQ(mending.substr(0, 5), "cscsu") << mending;
  std::printf("from a crash: calls %s\n", mending.c_str());
}

TEST(CrashTest, KilledAtEveryWriteSyncCutAndUnlink) { RunTrials(AtEveryCall("kill", "wscu")); }

TEST(CrashTest, KilledHalfWayThroughEveryWrite) { RunTrials(AtEveryCall("torn", "w")); }

TEST(CrashTest, KilledAtRandomMoments) {
  const unsigned seed = 20261221;
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> moment(0, TheShelf().CleanUs());
  std::vector<Stop> stops;
  for (int i = 0; i < 8; ++i) stops.push_back(Stop{"", 0, moment(random)});
  std::printf("moments drawn with seed %u\n", seed);
  RunTrials(stops);
}

TEST(CrashTest, FailingDiskAtEveryCallSavesNothingItDoesNotReport) { RunTrials(AtEveryCall("eio", "wscu")); }

TEST(CrashTest, DiskFullFromEveryWriteOnSavesNothingItDoesNotReport) { RunTrials(AtEveryCall("full", "w")); }

// The putting back itself stopped: a crash while playing back the journal
// a crash left, and the save after it.
TEST(CrashTest, KilledWhilePuttingBackWhatACrashLeft) {
  RunTrials(AtEveryCall("kill", "wscu", TheShelf().CrashedCalls()), true);
}

TEST(CrashTest, FailingDiskWhilePuttingBackWhatACrashLeft) {
  RunTrials(AtEveryCall("eio", "wscu", TheShelf().CrashedCalls()), true);
}

}  // namespace

}  // namespace calvo
