// The check of a catalogue and its mend: small catalogues built record by
// record, each with one kind of damage, and what the check says of them
// and what the repair leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/catalog_check.h"
#include "catalog/catalog_faults.h"
#include "catalog/catalog_repair.h"
#include "catalog/records.h"
#include "catalog/shared_state.h"
#include "support/case_name.h"
#include "support/fixtures.h"

namespace calvo {

namespace {

// A first of 0 makes a disk without files: both range fields keep their defaults and last is
// ignored. The number is written into the record whatever place the record later takes in the
// file, so a test can put the two at odds.
std::string Disk(std::int64_t n, std::int64_t first = 0, std::int64_t last = 0) {
  DiskRecord record;
  record.DiskNo = DiskNumberText(n);
  record.DiskName = "DISK " + std::to_string(n);
  record.DiskType = "3 1/2 HD";
  if (first > 0) {
    record.FirstFile = NumberText(first);
    record.LastFile = NumberText(last);
  }
  return PackDiskRecord(record);
}

// A disk record with one field replaced by raw bytes.
std::string DiskWith(std::int64_t n, FieldSpan span, const std::string& bytes, std::int64_t first = 0,
                     std::int64_t last = 0) {
  // As many bytes must go in as come out. A replacement of another length would shift the records
  // behind it and turn one damaged field into damage everywhere.
  std::string record = Disk(n, first, last);
  record.replace(static_cast<std::size_t>(span.offset), static_cast<std::size_t>(span.width),
                 FitField(bytes, span.width));
  return record;
}

// Built with the program's own removal record, so the check meets the same bytes that a real
// removal leaves.
std::string Removed(std::int64_t n) { return PackDiskRecord(RemovedDiskRecord(DiskNumberText(n))); }
// A number no disk was saved under: a full-length record of zero bytes, which keeps the later
// disks at their places.
std::string Gap() { return std::string(DiskRecordLength, '\0'); }

// The disk number here is what the record says of its owner. The range in the disk record is the
// other half of the claim, and most rows set the two against each other.
std::string File(const std::string& name, std::int64_t disk) {
  return PackFileRecord(FileRecord{FileLine(name, 10, 0x2263, 0x7000, 0x20), NumberText(disk)});
}
// Takes the number field as raw text, so that a row can store something that is no number, such as
// a 5, a blank and another 5.
std::string FileCarrying(const std::string& diskNo) {
  return PackFileRecord(FileRecord{FileLine("ODD.TXT", 1, 0x2263, 0x7000, 0x20), diskNo});
}
// The repair test also uses these bytes as the expected result of a mark, so the check's input and
// the repair's output share one form.
std::string RemovedFile() { return PackFileRecord(RemovedFileRecord()); }

// Records of disks 2 and 3 in turn: as many runs as records.
std::string ManyRuns(int runs) {
  std::string bytes;
  // The numbers go 2, 3, 2, 3, so no two neighbours name the same disk and no run is longer than
  // one record. MostDisksPerSave + 1 records therefore make one run more than a single save can
  // leave.
  for (int i = 0; i < runs; ++i) bytes += File("R.TXT", 2 + i % 2);
  return bytes;
}

// More file records of one disk than one save writes.
std::string LongRun(int records, std::int64_t disk) {
  std::string bytes;
  // All records name one disk, so they form a single run. Its length alone, not the number of
  // runs, puts it beyond what a save could have left.
  for (int i = 0; i < records; ++i) bytes += File("R.TXT", disk);
  return bytes;
}

// Nothing is put between the records, so a record's place in the list is its number, counted from
// 1. A record cut short can only stand last, or those after it would be read at the wrong offsets.
std::string Join(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& record : records) bytes += record;
  return bytes;
}

// One finding as the check must report it. The rows list findings in the order the check returns
// them, since the test compares the two lists place by place.
struct Expected {
  FindingKind kind;
  CatalogFile file;
  // Record numbers count from 1 and the run includes both ends. Both are 0 when the finding is
  // about the file as a whole, as for a missing file list.
  std::int32_t first;
  std::int32_t last;
  bool mended;
  bool forced = false;  // mended by --repair --force only
};

constexpr auto D = CatalogFile::Disks;
constexpr auto F = CatalogFile::Files;
// Stands for the full size of whichever file is meant, so that rows need not work it out. It is
// negative because 0 is a real answer: a disk file of one byte is cut to nothing.
constexpr std::int64_t Whole = -1;

// One damaged catalogue with what the check must find and what both kinds of repair must plan. The
// lengths and marks describe the plan, so a finding that is only reported leaves them at Whole and
// empty.
struct CheckCase {
  const char* name;
  std::string disks;
  std::string files;
  std::vector<Expected> findings;
  std::int64_t diskBytesKept;  // -1: the whole file
  std::int64_t fileBytesKept;
  // Runs to be overwritten with the removal mark, both ends included. Neighbouring records that
  // name different disks stay separate runs: records 1 and 2 naming disks 1 and 2 give {1, 1} and
  // {2, 2}, not {1, 2}.
  std::vector<std::pair<std::int32_t, std::int32_t>> marked;
  // With --force, where it mends more: what it keeps and marks then.
  std::int64_t forcedFileBytesKept = Whole;
  // Empty means the same marks as without force.
  std::vector<std::pair<std::int32_t, std::int32_t>> forcedMarked = {};
};

// GoogleTest finds this by its name and argument type, and then shows a failing row by its name
// instead of as a dump of the object's bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Records are marked or cut according to what follows them. With disk 1 claiming 1-2 and the list
// a, a, b, b, mark, b, records 3-4 lie before a mark that stays, so they are overwritten in place;
// record 6 has nothing behind it and is cut, which keeps 5 records. Cutting out 3-4 instead would
// renumber all that follows and break the ranges stored in the disk records.
std::vector<CheckCase> Cases() {
  // The letters stand for the owner: a names disk 1, b disk 2 and c disk 3. A row's file list can
  // so be read against the ranges of its disks.
  const std::string a = File("A.TXT", 1), b = File("B.TXT", 2), c = File("C.TXT", 3);
  // A record that must stay also shields those before it from the cut. In the list c, a, b, c, a,
  // c, c with disk 1 at 2 and disk 2 at 3, record 5 is an earlier file of disk 1 and stays, so
  // orphan 4 stays too and only 6-7 go. Force reaches further: after a disk file cut short, it
  // marks the long run from record 2 to TextArrayLimit + 2, keeps the mark behind it and cuts the
  // last record.
  return {
      {"a sound catalogue with a gap, a removed disk and a disk without files",
       Join({Disk(1, 1, 2), Disk(2, 3, 3), Removed(3), Gap(), Disk(5)}),
       Join({a, a, b, RemovedFile(), RemovedFile()}),
       {},
       Whole,
       Whole,
       {}},
      {"orphans of an unfinished save and torn tails at the end of both files",
       Join({Disk(1, 1, 2), Disk(2, 3, 3), Disk(3, 4, 5).substr(0, 70)}),
       Join({a, a, b, c, c, c.substr(0, 30)}),
       {{FindingKind::TornRecord, D, 3, 3, true},
        {FindingKind::OrphanRecords, F, 4, 5, true},
        {FindingKind::TornRecord, F, 6, 6, true}},
       2 * DiskRecordLength,
       3 * FileRecordLength,
       {}},
      {"a removed disk's marks stay; unclaimed records before them are marked",
       Join({Disk(1, 1, 2), Removed(2)}),
       Join({a, a, b, b, RemovedFile(), b}),
       {{FindingKind::UnclaimedRecords, F, 3, 4, true}, {FindingKind::OrphanRecords, F, 6, 6, true}},
       Whole,
       5 * FileRecordLength,
       {{3, 4}}},
      {"records an earlier save of a catalogued disk left are a note",
       Join({Disk(1, 3, 4)}),
       Join({a, a, a, a}),
       {{FindingKind::LeftOver, F, 1, 2, false}},
       Whole,
       Whole,
       {}},
      {"overlapping ranges and a record carrying another disk's number",
       Join({Disk(1, 1, 3), Disk(2, 3, 4)}),
       Join({a, File("X.TXT", 9), a, b}),
       {{FindingKind::OverlappingRanges, F, 3, 3, false}, {FindingKind::ForeignRecords, F, 2, 2, false}},
       Whole,
       Whole,
       {}},
      {"a range past the end of the file list",
       Join({Disk(1, 1, 5)}),
       Join({a, a, a}),
       {{FindingKind::RangePastEnd, F, 4, 5, false}},
       Whole,
       Whole,
       {}},
      {"a torn record a disk claims stays",
       Join({Disk(1, 1, 2)}),
       a + a.substr(0, 40),
       {{FindingKind::RangePastEnd, F, 2, 2, false}, {FindingKind::TornRecord, F, 2, 2, false}},
       Whole,
       Whole,
       {}},
      {"numbers that are not numbers, and a disk record holding another number",
       Join({Disk(7), DiskWith(2, DiskRecordOffset::DiskNo, "0A002"),
             DiskWith(3, DiskRecordOffset::FirstFile, " 1x", 1, 1), Disk(4, 5, 2), Disk(5, 1, 1)}),
       Join({FileCarrying(" 5 5")}),
       {{FindingKind::WrongDiskNumber, D, 1, 1, false},
        {FindingKind::NotANumber, D, 2, 2, false},
        {FindingKind::NotANumber, D, 3, 3, false},
        {FindingKind::NoRange, D, 4, 4, false},
        {FindingKind::NotANumber, F, 1, 1, false}},
       Whole,
       Whole,
       {}},
      {"records a damaged disk record may own are not marked",
       Join({Disk(1, 1, 1), DiskWith(2, DiskRecordOffset::DiskNo, "00009", 2, 3), Disk(3, 4, 4)}),
       Join({a, b, b, c}),
       {{FindingKind::WrongDiskNumber, D, 2, 2, false}, {FindingKind::UnclaimedRecords, F, 2, 3, false}},
       Whole,
       Whole,
       {}},
      {"orphans in more runs than one save writes stay",
       Join({Disk(1, 1, 1)}),
       Join({a}) + ManyRuns(MostDisksPerSave + 1),
       {{FindingKind::OrphanRecords, F, 2, MostDisksPerSave + 2, false, true}},
       Whole,
       Whole,
       {},
       FileRecordLength},
      {"past every range, the earlier files of a catalogued disk stay and only what follows them is cut",
       Join({Disk(1, 2, 2), Disk(2, 3, 3)}),
       Join({c, a, b, c, a, c, c}),
       {{FindingKind::UnclaimedRecords, F, 1, 1, true},
        {FindingKind::OrphanRecords, F, 4, 4, false},
        {FindingKind::LeftOver, F, 5, 5, false},
        {FindingKind::OrphanRecords, F, 6, 7, true}},
       Whole,
       5 * FileRecordLength,
       {{1, 1}}},
      {"a disk file cut short: the records of the disks past its end are reported, not removed",
       Join({Disk(1, 1, 1)}),
       Join({a, LongRun(TextArrayLimit + 1, 3), RemovedFile(), c}),
       {{FindingKind::UnclaimedRecords, F, 2, TextArrayLimit + 2, false, true},
        {FindingKind::OrphanRecords, F, TextArrayLimit + 4, TextArrayLimit + 4, false, true}},
       Whole,
       Whole,
       {},
       (TextArrayLimit + 3) * FileRecordLength,
       {{2, TextArrayLimit + 2}}},
      {"an empty disk file: no file record is removed",
       "",
       Join({a, b, RemovedFile(), c}),
       {{FindingKind::UnclaimedRecords, F, 1, 1, false, true},
        {FindingKind::UnclaimedRecords, F, 2, 2, false, true},
        {FindingKind::OrphanRecords, F, 4, 4, false, true}},
       Whole,
       Whole,
       {},
       3 * FileRecordLength,
       {{1, 1}, {2, 2}}},
      {"a disk file of one byte: only the byte is cut",
       "0",
       Join({a, a, b}),
       {{FindingKind::TornRecord, D, 1, 1, true}, {FindingKind::OrphanRecords, F, 1, 3, false, true}},
       0,
       Whole,
       {},
       0},
      // Saved under a name or description the readers take for the
      // removal mark: the files are the disk's, reported, never marked.
      {"a disk named DELETED keeps its live files",
       Join({Disk(1, 1, 2), DiskWith(2, DiskRecordOffset::DiskName, "DELETED", 3, 4), Disk(3, 5, 5)}),
       Join({a, a, b, b, c}),
       {{FindingKind::LiveFilesOfRemovedName, F, 3, 4, false}},
       Whole,
       Whole,
       {}},
      {"a disk named DELETED still owns its records; others naming it are not marked",
       Join({Disk(1, 1, 2), DiskWith(2, DiskRecordOffset::DiskName, "DELETED", 3, 4), Disk(3, 6, 6)}),
       Join({a, a, b, b, b, c}),
       {{FindingKind::UnclaimedRecords, F, 5, 5, false}, {FindingKind::LiveFilesOfRemovedName, F, 3, 4, false}},
       Whole,
       Whole,
       {}},
      {"a disk the search reads as removed by its description",
       Join({Disk(1, 1, 2), DiskWith(2, DiskRecordOffset::Description, "UNDELETED FILES", 3, 4), Disk(3, 5, 5)}),
       Join({a, a, b, RemovedFile(), c}),
       {{FindingKind::LiveFilesOfRemovedName, F, 3, 4, false}},
       Whole,
       Whole,
       {}},
      {"a disk the program removed claims nothing and is no finding",
       Join({Disk(1, 1, 2), Removed(2), Disk(3, 5, 5)}),
       Join({a, a, RemovedFile(), RemovedFile(), c}),
       {},
       Whole,
       Whole,
       {}},
      {"a missing file list",
       Join({Disk(1, 1, 2)}),
       "",
       {{FindingKind::MissingFileList, F, 0, 0, false}, {FindingKind::RangePastEnd, F, 1, 2, false}},
       Whole,
       Whole,
       {}},
  };
}

class CatalogCheckTest : public ::testing::TestWithParam<CheckCase> {
 protected:
  void Write(const CheckCase& c) {
    WriteWholeFile("CAT.DSK", c.disks);
    // The row is known by its name, because an empty string would otherwise write an empty file,
    // which is not the same as none. Renaming that row means changing this text as well. Comparing
    // with a std::string compares the characters, not the pointers.
    if (c.name != std::string("a missing file list")) WriteWholeFile("CAT.FIL", c.files);
  }
  // GoogleTest builds a new fixture for each test and row, so no row finds the files or backups of
  // another.
  TempDirectory dir;
};

TEST_P(CatalogCheckTest, FindsEachKindAsOneRunAndKeepsOnlyWhatIsUnambiguous) {
  const CheckCase& c = GetParam();
  Write(c);
  const CatalogRead<CatalogCheck> check = CheckCatalog("CAT");
  ASSERT_TRUE(check.ok()) << check.error;
  // All findings as text, added to each message below, so that a wrong count or a shifted list can
  // be read from one failure.
  std::string all;
  for (const CatalogFinding& f : check.value.findings) all += FindingText("CAT", f) + "\n";
  // This has to stop the test, since the loop below uses the same index for both lists and would
  // read past the shorter one.
  ASSERT_EQ(check.value.findings.size(), c.findings.size()) << all;
  for (std::size_t i = 0; i < c.findings.size(); ++i) {
    const CatalogFinding& got = check.value.findings[i];
    const Expected& want = c.findings[i];
    EXPECT_EQ(got.kind, want.kind) << i << ": " << all;
    EXPECT_EQ(got.file, want.file) << i << ": " << all;
    EXPECT_EQ(got.first, want.first) << i << ": " << all;
    EXPECT_EQ(got.last, want.last) << i << ": " << all;
    EXPECT_EQ(got.mended, want.mended) << i << ": " << all;
    EXPECT_EQ(got.forced, want.forced) << i << ": " << all;
  }
  auto bytes = [](std::int64_t kept, const std::string& file) {
    return kept == Whole ? std::int64_t(file.size()) : kept;
  };
  auto runs = [](const CatalogMend& mend) {
    std::vector<std::pair<std::int32_t, std::int32_t>> marked;
    for (const CatalogFinding& run : mend.toMarkRemoved) marked.emplace_back(run.first, run.last);
    return marked;
  };
  // Both plans come from the one check made above; nothing is written between the two rounds.
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force ? "--force" : "no --force");
    const CatalogMend& mend = check.value.Mend(force);
    EXPECT_EQ(mend.diskBytesKept, bytes(c.diskBytesKept, c.disks));
    // The forced length counts only where the row gives one. For orphans in too many runs the
    // plain plan keeps the whole file, while the forced one keeps a single record.
    const std::int64_t fileKept = force && c.forcedFileBytesKept != Whole ? c.forcedFileBytesKept : c.fileBytesKept;
    EXPECT_EQ(mend.fileBytesKept, bytes(fileKept, c.files));
    // An empty forced list falls back on the plain one, so a row cannot say that force marks
    // nothing where the plain repair marks something.
    EXPECT_EQ(runs(mend), force && !c.forcedMarked.empty() ? c.forcedMarked : c.marked);
  }
}

// After the mend the catalogue checks clean of everything the mend
// touches; records before the cut keep their bytes and their numbers,
// and the backups hold the files as they were. With --force too.
TEST_P(CatalogCheckTest, RepairKeepsBackupsAndLeavesNothingItCouldMend) {
  const CheckCase& c = GetParam();
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force ? "--force" : "no --force");
    // Backups of the first round must go, or the second could keep them instead of making its own.
    // Removing a file that is not there is no error.
    std::filesystem::remove("CAT.DSK.bak");
    std::filesystem::remove("CAT.FIL.bak");
    // The first round may have cut or marked the files, so the damage is laid down afresh.
    Write(c);
    // Taken before the repair, because the plan it holds is what the repaired files are measured
    // against below.
    const CatalogRead<CatalogCheck> check = CheckCatalog("CAT");
    ASSERT_TRUE(check.ok()) << check.error;
    const CatalogRepair repair = RepairCatalog("CAT", force);
    ASSERT_TRUE(repair.ok) << repair.error;
    // With nothing to mend, no backup may appear and the disk file stays as it was. Some rows stop
    // here in the first round and go on in the second, such as orphans that only force cuts away.
    if (!check.value.MendsSomething(force)) {
      EXPECT_TRUE(repair.done.empty());
      EXPECT_FALSE(std::filesystem::exists("CAT.DSK.bak"));
      EXPECT_EQ(ReadWholeFile("CAT.DSK"), c.disks);
      continue;
    }
    const CatalogMend& mend = check.value.Mend(force);
    // Both files are backed up as soon as either is mended. In the row with a disk file of one
    // byte the plain repair cuts that byte alone, yet the file list has its backup too.
    EXPECT_EQ(ReadWholeFile("CAT.DSK.bak"), c.disks);
    EXPECT_EQ(ReadWholeFile("CAT.FIL.bak"), c.files);
    // The expected file is built from the plan: first the cut, then the marks. Marked runs lie
    // before the cut; one beyond it would make replace throw.
    std::string files = c.files.substr(0, static_cast<std::size_t>(mend.fileBytesKept));
    // Record r starts at (r - 1) times the record length, so record 3 starts after two records. A
    // mark is as long as the record it replaces, so the later ones keep their numbers.
    for (const CatalogFinding& run : mend.toMarkRemoved)
      for (std::int32_t r = run.first; r <= run.last; ++r)
        files.replace(static_cast<std::size_t>(r - 1) * FileRecordLength, FileRecordLength, RemovedFile());
    EXPECT_EQ(ReadWholeFile("CAT.FIL"), files);
    EXPECT_EQ(ReadWholeFile("CAT.DSK"), c.disks.substr(0, static_cast<std::size_t>(mend.diskBytesKept)));
    const CatalogRead<CatalogCheck> after = CheckCatalog("CAT");
    ASSERT_TRUE(after.ok());
    for (const CatalogFinding& f : after.value.findings) {
      EXPECT_FALSE(f.mended) << FindingText("CAT", f);
      // After a plain repair, findings that need force may rightly remain, so they are ruled out
      // in the forced round alone.
      if (force) {
        EXPECT_FALSE(f.forced) << FindingText("CAT", f);
      }
    }
    EXPECT_FALSE(after.value.MendsSomething(force));
  }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// the rows' sentences go through CaseNameOf, and two rows must not come out alike.
INSTANTIATE_TEST_SUITE_P(Catalogues, CatalogCheckTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CheckCase>& p) { return CaseNameOf(p.param.name); });

// A repair never writes over a backup: one that still holds everything the
// catalogue holds (a repair stopped part way left it) is kept, any other
// file of that name refuses the repair before anything is written; what a
// stopped copy left under the temporary name is replaced.
TEST(CatalogRepairTest, KeepsABackupThatHoldsAllRefusesAnyOtherAndReplacesATemporary) {
  TempDirectory dir;
  const std::string disks = Disk(1, 1, 2);
  // Disk 1 claims records 1-2, record 3 is a mark and record 4 names disk 2, which the catalogue
  // does not hold. The repair therefore cuts record 4 alone and keeps three.
  const std::string files = File("A.TXT", 1) + File("B.TXT", 1) + RemovedFile() + File("C.TXT", 2);
  const std::string mended = files.substr(0, 3 * FileRecordLength);
  // What counts is whether the backup holds all that the file list holds now. Five records cover
  // the present four, and a live X.TXT may stand where the catalogue has a mark, since marking is
  // what a repair does; a single record covers too little.
  const struct {
    const char* name;
    std::string fileBackup;  // "": none
    bool repaired;
  } rows[] = {
      {"a file of the user's", "mine", false},
      {"an older backup, which lacks a record the catalogue holds", files.substr(0, FileRecordLength), false},
      {"a backup of what the catalogue was before a part of the repair", files + File("D.TXT", 2), true},
      {"a backup that marks stand for", File("A.TXT", 1) + File("B.TXT", 1) + File("X.TXT", 9) + File("C.TXT", 2),
       true},
      {"a temporary a stopped copy left", "", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The temporary names are cleared too, so that what one row leaves cannot decide the next.
    for (const char* name : {"CAT.DSK.bak", "CAT.FIL.bak", "CAT.DSK.bak.part", "CAT.FIL.bak.part"})
      std::filesystem::remove(name);
    WriteWholeFile("CAT.DSK", disks);
    WriteWholeFile("CAT.FIL", files);
    if (!row.fileBackup.empty()) WriteWholeFile("CAT.FIL.bak", row.fileBackup);
    // Laid down in all rows, so a leftover temporary is also present where the repair refuses or
    // keeps a backup.
    WriteWholeFile("CAT.DSK.bak.part", "half a copy");
    WriteWholeFile("CAT.FIL.bak.part", "half a copy");
    const CatalogRepair repair = RepairCatalog("CAT");
    EXPECT_EQ(repair.ok, row.repaired) << repair.error;
    // Disk 1 is sound, so its file is the same whether the repair went through or was refused.
    EXPECT_EQ(ReadWholeFile("CAT.DSK"), disks);
    EXPECT_EQ(ReadWholeFile("CAT.FIL"), row.repaired ? mended : files);
    // A backup that was there beforehand keeps its bytes in either outcome: the repair neither
    // replaces nor extends it.
    if (!row.fileBackup.empty()) {
      EXPECT_EQ(ReadWholeFile("CAT.FIL.bak"), row.fileBackup);
    }
    if (!row.repaired) {
      EXPECT_EQ(repair.error, "CAT.FIL.bak exists already: nothing was changed");
      EXPECT_TRUE(repair.done.empty());
      // The name CAT.DSK.bak was free, so its absence shows that both names are looked at before
      // the first copy is made.
      EXPECT_FALSE(std::filesystem::exists("CAT.DSK.bak"));
      continue;
    }
    EXPECT_EQ(ReadWholeFile("CAT.DSK.bak"), disks);
    if (row.fileBackup.empty()) {
      EXPECT_EQ(ReadWholeFile("CAT.FIL.bak"), files);
    }
    EXPECT_FALSE(std::filesystem::exists("CAT.DSK.bak.part"));
    // The temporary of the file list must be gone only where a new backup was made. Where an old
    // one is kept there is no copy to replace the temporary, and it may remain.
    EXPECT_FALSE(std::filesystem::exists("CAT.FIL.bak.part") && row.fileBackup.empty());
    const std::string kept = "kept CAT.FIL.bak: it holds all that CAT.FIL holds";
    // Keeping a backup is reported exactly once, and not at all when there was none to keep.
    EXPECT_EQ(std::count(repair.done.begin(), repair.done.end(), kept), row.fileBackup.empty() ? 0 : 1);
  }
}

// A backup is written whole or not at all: a copy that fails at any write,
// sync or rename leaves no file of the backup's name, and the next repair
// goes through.
TEST(CatalogRepairTest, ACopyThatFailsAnywhereLeavesNoBackup) {
  TempDirectory dir;
  const std::string disks = Disk(1, 1, 1);
  // Record 2 names a disk the catalogue does not hold and nothing follows it, so a finished repair
  // leaves the first record alone.
  const std::string files = File("A.TXT", 1) + File("B.TXT", 2);
  // There is no upper bound because the number of calls is not known beforehand. Once the failing
  // call lies beyond the last one made, the repair succeeds and the loop ends.
  for (std::int64_t at = 1;; ++at) {
    SCOPED_TRACE("failing at call " + std::to_string(at));
    // A backup kept from the round before would spare the repair its copy, and the failing call
    // would then fall on another step.
    for (const char* name : {"CAT.DSK.bak", "CAT.FIL.bak"}) std::filesystem::remove(name);
    WriteWholeFile("CAT.DSK", disks);
    WriteWholeFile("CAT.FIL", files);
    // Only the one call fails, and a write is torn, leaving part of its bytes, so a copy written
    // straight to the backup's name would show up as half a file.
    SetCatalogFaultPlan(CatalogFaultPlan{at, false, true, EIO});
    const CatalogRepair failed = RepairCatalog("CAT");
    const std::int64_t calls = CatalogCallsMade();
    // The plan is cleared before the second repair, which has to run undisturbed.
    SetCatalogFaultPlan(CatalogFaultPlan{});
    if (failed.ok) {
      EXPECT_GT(at, 6) << "two copies take a write, a sync and a rename each";
      break;
    }
    // A failure after one copy was finished may leave that backup behind. It is then required to
    // be whole; having none is equally right.
    for (const char* name : {"CAT.DSK.bak", "CAT.FIL.bak"})
      if (std::filesystem::exists(name)) {
        EXPECT_EQ(ReadWholeFile(name), std::string(name) == "CAT.DSK.bak" ? disks : files) << name;
      }
    // The cut has either happened or not. A failure behind it can leave the shorter file although
    // the repair reports that it failed.
    const std::string now = ReadWholeFile("CAT.FIL");
    EXPECT_TRUE(now == files || now == files.substr(0, FileRecordLength)) << calls;
    const CatalogRepair again = RepairCatalog("CAT");
    EXPECT_TRUE(again.ok) << again.error;
    EXPECT_EQ(ReadWholeFile("CAT.FIL"), files.substr(0, FileRecordLength));
    // This holds even if the failed repair had already made the cut: the second then finds nothing
    // to mend and writes no backup, so the one from the first must have survived.
    EXPECT_EQ(ReadWholeFile("CAT.FIL.bak"), files);
    // Ends the test if the repair never succeeds, where the loop would otherwise run for ever.
    ASSERT_LT(at, 50);
  }
}

TEST(CatalogCheckText, OneLineNamesTheFileTheRecordsAndTheDisks) {
  const struct {
    // The values after the record numbers are a disk, a number whose meaning depends on the kind,
    // and a detail text. The number is 70 bytes for a torn record, disk 612 for unclaimed ones and
    // a count of 2 for live files under a removed name. The two flags choose the closing bracket:
    // --repair for the first, --repair --force for the second, none if both are false.
    CatalogFinding finding;
    const char* text;
  } rows[] = {
      {{FindingKind::OrphanRecords, F, 13, 15, 0, 0, "", true, false},
       "note: CAT.FIL records 13-15: claimed by no disk, past every disk's range [--repair cuts away]"},
      {{FindingKind::OrphanRecords, F, 13, 15, 0, 40, "in 40 runs of disk numbers, more than one save leaves", false,
        true},
       "note: CAT.FIL records 13-15: claimed by no disk, past every disk's range; in 40 runs of disk numbers, more "
       "than one save leaves [--repair --force cuts away]"},
      {{FindingKind::UnclaimedRecords, F, 7, 9, 0, 612, "", false, true},
       "CAT.FIL records 7-9: claimed by no disk, and name disk 00612, which the catalogue does not hold; past the "
       "end of CAT.DSK, which looks cut short or lost [--repair --force marks removed]"},
      {{FindingKind::TornRecord, D, 4, 4, 0, 70, "", true, false},
       "CAT.DSK record 4: torn: only 70 of 122 bytes at the end of the file [--repair cuts away]"},
      {{FindingKind::UnclaimedRecords, F, 7, 7, 0, 12, "", true, false},
       "CAT.FIL record 7: claimed by no disk, and names disk 00012, which the catalogue does not hold "
       "[--repair marks removed]"},
      {{FindingKind::ForeignRecords, F, 2, 3, 1, 9, "", false, false},
       "CAT.FIL records 2-3: inside the range of disk 00001 but carry disk number 9"},
      {{FindingKind::WrongDiskNumber, D, 7, 7, 7, 3, "", false, false},
       "CAT.DSK record 7: holds disk number 00003, not its own"},
      {{FindingKind::NotANumber, D, 2, 2, 0, 0, "DiskNo holds \"0A\\x00\"", false, false},
       "CAT.DSK record 2: DiskNo holds \"0A\\x00\", not a number"},
      {{FindingKind::LiveFilesOfRemovedName, F, 3, 4, 2, 2, "", false},
       "CAT.FIL records 3-4: claimed by disk 00002, whose disk record holds \"DELETED\" and so reads as removed; "
       "2 of them are not marked removed, yet no search or listing shows them (rename or remove the disk; --repair "
       "never marks them removed)"},
      {{FindingKind::LeftOver, F, 1, 2, 5, 0, "", false, false},
       "note: CAT.FIL records 1-2: claimed by no disk: left by an earlier save of disk 00005"},
  };
  // The whole line is compared, so the wording is fixed as well: one record "names" a disk where
  // several "name" it, and orphans and leftovers open with "note:".
  for (const auto& row : rows) EXPECT_EQ(FindingText("CAT", row.finding), row.text);
}

}  // namespace

}  // namespace calvo
