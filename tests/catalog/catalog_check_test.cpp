// The check of a catalogue and its mend: small catalogues built record by
// record, each with one kind of damage, and what the check says of them
// and what the repair leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalog/catalog_check.h"
#include "catalog/catalog_repair.h"
#include "catalog/records.h"
#include "support/case_name.h"
#include "support/fixtures.h"

namespace calvo {

namespace {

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
  std::string record = Disk(n, first, last);
  record.replace(static_cast<std::size_t>(span.offset), static_cast<std::size_t>(span.width),
                 FitField(bytes, span.width));
  return record;
}

std::string Removed(std::int64_t n) { return PackDiskRecord(RemovedDiskRecord(DiskNumberText(n))); }
std::string Gap() { return std::string(DiskRecordLength, '\0'); }

std::string File(const std::string& name, std::int64_t disk) {
  return PackFileRecord(FileRecord{FileLine(name, 10, 0x2263, 0x7000, 0x20), NumberText(disk)});
}
std::string FileCarrying(const std::string& diskNo) {
  return PackFileRecord(FileRecord{FileLine("ODD.TXT", 1, 0x2263, 0x7000, 0x20), diskNo});
}
std::string RemovedFile() { return PackFileRecord(RemovedFileRecord()); }

// Records of disks 2 and 3 in turn: as many runs as records.
std::string ManyRuns(int runs) {
  std::string bytes;
  for (int i = 0; i < runs; ++i) bytes += File("R.TXT", 2 + i % 2);
  return bytes;
}

std::string Join(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& record : records) bytes += record;
  return bytes;
}

struct Expected {
  FindingKind kind;
  CatalogFile file;
  std::int32_t first;
  std::int32_t last;
  bool mended;
};

struct CheckCase {
  const char* name;
  std::string disks;
  std::string files;
  std::vector<Expected> findings;
  std::int64_t diskBytesKept;  // -1: the whole file
  std::int64_t fileBytesKept;
  std::vector<std::pair<std::int32_t, std::int32_t>> marked;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

constexpr auto D = CatalogFile::Disks;
constexpr auto F = CatalogFile::Files;
constexpr std::int64_t Whole = -1;

std::vector<CheckCase> Cases() {
  const std::string a = File("A.TXT", 1), b = File("B.TXT", 2), c = File("C.TXT", 3);
  return {
      {"a sound catalogue with a gap, a removed disk and a disk without files",
       Join({Disk(1, 1, 2), Disk(2, 3, 3), Removed(3), Gap(), Disk(5)}),
       Join({a, a, b, RemovedFile(), RemovedFile()}), {}, Whole, Whole, {}},
      {"orphans of an unfinished save and torn tails at the end of both files",
       Join({Disk(1, 1, 2), Disk(2, 3, 3), Disk(3, 4, 5).substr(0, 70)}),
       Join({a, a, b, c, c, c.substr(0, 30)}),
       {{FindingKind::TornRecord, D, 3, 3, true},
        {FindingKind::OrphanRecords, F, 4, 5, true},
        {FindingKind::TornRecord, F, 6, 6, true}},
       2 * DiskRecordLength, 3 * FileRecordLength, {}},
      {"a removed disk's marks stay; unclaimed records before them are marked",
       Join({Disk(1, 1, 2), Removed(2)}), Join({a, a, b, b, RemovedFile(), b}),
       {{FindingKind::UnclaimedRecords, F, 3, 4, true}, {FindingKind::OrphanRecords, F, 6, 6, true}}, Whole,
       5 * FileRecordLength, {{3, 4}}},
      {"records an earlier save of a catalogued disk left are a note",
       Join({Disk(1, 3, 4)}), Join({a, a, a, a}), {{FindingKind::LeftOver, F, 1, 2, false}}, Whole, Whole, {}},
      {"overlapping ranges and a record carrying another disk's number",
       Join({Disk(1, 1, 3), Disk(2, 3, 4)}), Join({a, File("X.TXT", 9), a, b}),
       {{FindingKind::OverlappingRanges, F, 3, 3, false}, {FindingKind::ForeignRecords, F, 2, 2, false}}, Whole,
       Whole, {}},
      {"a range past the end of the file list", Join({Disk(1, 1, 5)}), Join({a, a, a}),
       {{FindingKind::RangePastEnd, F, 4, 5, false}}, Whole, Whole, {}},
      {"a torn record a disk claims stays", Join({Disk(1, 1, 2)}), a + a.substr(0, 40),
       {{FindingKind::RangePastEnd, F, 2, 2, false}, {FindingKind::TornRecord, F, 2, 2, false}}, Whole, Whole, {}},
      {"numbers that are not numbers, and a disk record holding another number",
       Join({Disk(7), DiskWith(2, DiskRecordOffset::DiskNo, "0A002"),
             DiskWith(3, DiskRecordOffset::FirstFile, " 1x", 1, 1), Disk(4, 5, 2), Disk(5, 1, 1)}),
       Join({FileCarrying(" 5 5")}),
       {{FindingKind::WrongDiskNumber, D, 1, 1, false},
        {FindingKind::NotANumber, D, 2, 2, false},
        {FindingKind::NotANumber, D, 3, 3, false},
        {FindingKind::NoRange, D, 4, 4, false},
        {FindingKind::NotANumber, F, 1, 1, false}},
       Whole, Whole, {}},
      {"records a damaged disk record may own are not marked",
       Join({Disk(1, 1, 1), DiskWith(2, DiskRecordOffset::DiskNo, "00009", 2, 3), Disk(3, 4, 4)}),
       Join({a, b, b, c}),
       {{FindingKind::WrongDiskNumber, D, 2, 2, false}, {FindingKind::UnclaimedRecords, F, 2, 3, false}}, Whole,
       Whole, {}},
      {"orphans in more runs than one save writes stay", Join({Disk(1, 1, 1)}), Join({a}) + ManyRuns(MostDisksPerSave + 1),
       {{FindingKind::OrphanRecords, F, 2, MostDisksPerSave + 2, false}}, Whole, Whole, {}},
      // Saved under a name or description the readers take for the
      // removal mark: the files are the disk's, reported, never marked.
      {"a disk named DELETED keeps its live files",
       Join({Disk(1, 1, 2), DiskWith(2, DiskRecordOffset::DiskName, "DELETED", 3, 4), Disk(3, 5, 5)}),
       Join({a, a, b, b, c}),
       {{FindingKind::LiveFilesOfRemovedName, F, 3, 4, false}}, Whole, Whole, {}},
      {"a disk named DELETED still owns its records; others naming it are not marked",
       Join({Disk(1, 1, 2), DiskWith(2, DiskRecordOffset::DiskName, "DELETED", 3, 4), Disk(3, 6, 6)}),
       Join({a, a, b, b, b, c}),
       {{FindingKind::UnclaimedRecords, F, 5, 5, false}, {FindingKind::LiveFilesOfRemovedName, F, 3, 4, false}},
       Whole, Whole, {}},
      {"a disk the search reads as removed by its description",
       Join({Disk(1, 1, 2), DiskWith(2, DiskRecordOffset::Description, "UNDELETED FILES", 3, 4), Disk(3, 5, 5)}),
       Join({a, a, b, RemovedFile(), c}), {{FindingKind::LiveFilesOfRemovedName, F, 3, 4, false}}, Whole, Whole, {}},
      {"a disk the program removed claims nothing and is no finding", Join({Disk(1, 1, 2), Removed(2), Disk(3, 5, 5)}),
       Join({a, a, RemovedFile(), RemovedFile(), c}), {}, Whole, Whole, {}},
      {"a missing file list", Join({Disk(1, 1, 2)}), "",
       {{FindingKind::MissingFileList, F, 0, 0, false}, {FindingKind::RangePastEnd, F, 1, 2, false}}, Whole, Whole,
       {}},
  };
}

class CatalogCheckTest : public ::testing::TestWithParam<CheckCase> {
 protected:
  void Write(const CheckCase& c) {
    WriteWholeFile("CAT.DSK", c.disks);
    if (c.name != std::string("a missing file list")) WriteWholeFile("CAT.FIL", c.files);
  }
  TempDirectory dir;
};

TEST_P(CatalogCheckTest, FindsEachKindAsOneRunAndKeepsOnlyWhatIsUnambiguous) {
  const CheckCase& c = GetParam();
  Write(c);
  const CatalogRead<CatalogCheck> check = CheckCatalog("CAT");
  ASSERT_TRUE(check.ok()) << check.error;
  std::string all;
  for (const CatalogFinding& f : check.value.findings) all += FindingText("CAT", f) + "\n";
  ASSERT_EQ(check.value.findings.size(), c.findings.size()) << all;
  for (std::size_t i = 0; i < c.findings.size(); ++i) {
    const CatalogFinding& got = check.value.findings[i];
    const Expected& want = c.findings[i];
    EXPECT_EQ(got.kind, want.kind) << i << ": " << all;
    EXPECT_EQ(got.file, want.file) << i << ": " << all;
    EXPECT_EQ(got.first, want.first) << i << ": " << all;
    EXPECT_EQ(got.last, want.last) << i << ": " << all;
    EXPECT_EQ(got.mended, want.mended) << i << ": " << all;
  }
  EXPECT_EQ(check.value.tail.DiskKeptBytes(),
            c.diskBytesKept == Whole ? std::int64_t(c.disks.size()) : c.diskBytesKept);
  EXPECT_EQ(check.value.tail.FileKeptBytes(),
            c.fileBytesKept == Whole ? std::int64_t(c.files.size()) : c.fileBytesKept);
  std::vector<std::pair<std::int32_t, std::int32_t>> marked;
  for (const CatalogFinding& run : check.value.toMarkRemoved) marked.emplace_back(run.first, run.last);
  EXPECT_EQ(marked, c.marked);
}

// After the mend the catalogue checks clean of everything the mend
// touches; records before the cut keep their bytes and their numbers,
// and the backups hold the files as they were.
TEST_P(CatalogCheckTest, RepairKeepsBackupsAndLeavesNothingItCouldMend) {
  const CheckCase& c = GetParam();
  Write(c);
  const CatalogRead<CatalogCheck> check = CheckCatalog("CAT");
  ASSERT_TRUE(check.ok()) << check.error;
  const CatalogRepair repair = RepairCatalog("CAT", check.value);
  ASSERT_TRUE(repair.ok) << repair.error;
  if (!check.value.MendsSomething()) {
    EXPECT_TRUE(repair.done.empty());
    EXPECT_FALSE(std::filesystem::exists("CAT.DSK.bak"));
    return;
  }
  EXPECT_EQ(ReadWholeFile("CAT.DSK.bak"), c.disks);
  EXPECT_EQ(ReadWholeFile("CAT.FIL.bak"), c.files);
  std::string files = c.files.substr(0, static_cast<std::size_t>(check.value.tail.FileKeptBytes()));
  for (const CatalogFinding& run : check.value.toMarkRemoved)
    for (std::int32_t r = run.first; r <= run.last; ++r)
      files.replace(static_cast<std::size_t>(r - 1) * FileRecordLength, FileRecordLength, RemovedFile());
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), files);
  EXPECT_EQ(ReadWholeFile("CAT.DSK"), c.disks.substr(0, static_cast<std::size_t>(check.value.tail.DiskKeptBytes())));
  const CatalogRead<CatalogCheck> after = CheckCatalog("CAT");
  ASSERT_TRUE(after.ok());
  for (const CatalogFinding& f : after.value.findings) EXPECT_FALSE(f.mended) << FindingText("CAT", f);
  EXPECT_FALSE(after.value.MendsSomething());
}

INSTANTIATE_TEST_SUITE_P(Catalogues, CatalogCheckTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CheckCase>& p) { return CaseNameOf(p.param.name); });

// A repair never overwrites a backup and never mends a file that changed
// after its check.
TEST(CatalogRepairTest, RefusesAnExistingBackupAndAFileChangedSinceTheCheck) {
  TempDirectory dir;
  const std::string disks = Disk(1, 1, 1);
  const std::string files = File("A.TXT", 1) + File("B.TXT", 2);
  for (const char* refusal : {"CAT.FIL.bak", "changed"}) {
    WriteWholeFile("CAT.DSK", disks);
    WriteWholeFile("CAT.FIL", files);
    const CatalogRead<CatalogCheck> check = CheckCatalog("CAT");
    ASSERT_TRUE(check.ok() && check.value.MendsSomething());
    if (refusal == std::string("changed")) {
      std::filesystem::remove("CAT.FIL.bak");
      WriteWholeFile("CAT.FIL", files + File("C.TXT", 3));
    } else {
      WriteWholeFile(refusal, "mine");
    }
    const std::string before = ReadWholeFile("CAT.FIL");
    const CatalogRepair repair = RepairCatalog("CAT", check.value);
    EXPECT_FALSE(repair.ok) << refusal;
    EXPECT_TRUE(repair.done.empty()) << refusal;
    EXPECT_EQ(ReadWholeFile("CAT.FIL"), before) << refusal;
    EXPECT_FALSE(std::filesystem::exists("CAT.DSK.bak")) << refusal;
  }
  EXPECT_FALSE(std::filesystem::exists("CAT.FIL.bak"));
}

TEST(CatalogCheckText, OneLineNamesTheFileTheRecordsAndTheDisks) {
  const struct {
    CatalogFinding finding;
    const char* text;
  } rows[] = {
      {{FindingKind::OrphanRecords, F, 13, 15, 0, 0, "", true},
       "CAT.FIL records 13-15: claimed by no disk, past every disk's range (left by a save that never wrote its "
       "disk record) [--repair cuts away]"},
      {{FindingKind::TornRecord, D, 4, 4, 0, 70, "", true},
       "CAT.DSK record 4: torn: only 70 of 122 bytes at the end of the file [--repair cuts away]"},
      {{FindingKind::UnclaimedRecords, F, 7, 7, 0, 12, "", true},
       "CAT.FIL record 7: claimed by no disk, and names disk 00012, which the catalogue does not hold "
       "[--repair marks removed]"},
      {{FindingKind::ForeignRecords, F, 2, 3, 1, 9, "", false},
       "CAT.FIL records 2-3: inside the range of disk 00001 but carry disk number 9"},
      {{FindingKind::WrongDiskNumber, D, 7, 7, 7, 3, "", false}, "CAT.DSK record 7: holds disk number 00003, not its own"},
      {{FindingKind::NotANumber, D, 2, 2, 0, 0, "DiskNo holds \"0A\\x00\"", false},
       "CAT.DSK record 2: DiskNo holds \"0A\\x00\", not a number"},
      {{FindingKind::LiveFilesOfRemovedName, F, 3, 4, 2, 2, "", false},
       "CAT.FIL records 3-4: claimed by disk 00002, whose disk record holds \"DELETED\" and so reads as removed; "
       "2 of them are not marked removed, yet no search or listing shows them (rename or remove the disk; --repair "
       "never marks them removed)"},
      {{FindingKind::LeftOver, F, 1, 2, 5, 0, "", false},
       "note: CAT.FIL records 1-2: claimed by no disk: left by an earlier save of disk 00005"},
  };
  for (const auto& row : rows) EXPECT_EQ(FindingText("CAT", row.finding), row.text);
}

}  // namespace

}  // namespace calvo
