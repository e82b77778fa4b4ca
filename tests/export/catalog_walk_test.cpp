// Which disks and which file lines the export and the duplicate finder
// read: the validity and removal rules, ranges out of order, left-over
// file records of an earlier save, damaged ranges, failures.
#include "export/catalog_walk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalog_fixture.h"
#include "export/file_line_fields.h"
#include "fixtures.h"

namespace calvo {

namespace {

using namespace export_fixture;

struct Seen {
  int disk;
  std::vector<std::string> names;
  bool operator==(const Seen&) const = default;
};

class Recorder : public CatalogVisitor {
 public:
  void BeginDisk(std::int32_t number, std::string_view record) override {
    ASSERT_EQ(record.size(), 122u);
    ASSERT_FALSE(open_);
    open_ = true;
    seen.push_back({number, {}});
  }
  void FileLine(std::string_view entry) override {
    ASSERT_TRUE(open_);
    ASSERT_EQ(entry.size(), 67u);
    seen.back().names.emplace_back(SplitFileLine(entry).name);
  }
  void EndDisk() override {
    ASSERT_TRUE(open_);
    open_ = false;
  }
  std::vector<Seen> seen;

 private:
  bool open_ = false;
};

class WalkTest : public ::testing::Test {
 protected:
  TempDirectory directory;
};

void PrintTo(const Seen& s, std::ostream* out) {
  *out << s.disk << ":";
  for (const std::string& n : s.names) *out << " " << n;
}

TEST_F(WalkTest, CataloguedDisksWithTheFileLinesOfTheirRanges) {
  WriteWholeFile("CAT.FIL", Joined({
                                File(1, "A.TXT"),        // 1
                                Removed(),               // 2: removed inside disk 1's range
                                File(1, "DELETED.TXT"),  // 3: a real file of that name
                                File(6, "OLDSAVE.TXT"),  // 4: disk 6 before it was saved again
                                File(5, "F1"),           // 5
                                File(5, "F2"),           // 6
                                File(6, "G1"),           // 7: disk 6's present save
                                Removed(),               // 8: disk 2's, removed with it
                                File(4, "H1"),           // 9: disk 4 saved after 5 and 6
                            }));
  std::string gap(122, '\0');
  WriteWholeFile("CAT.DSK", Joined({
                                Disk(1, "FIRST", 1, 3), PackDiskRecord(RemovedDiskRecord("00002")), gap,
                                Disk(4, "FOURTH", 9, 9), Disk(5, "FIFTH", 5, 6), Disk(6, "SIXTH", 7, 7),
                                Disk(7, "UNDELETED FILES"),  // the mark inside a name: a disk
                                Disk(9, "WRONG PLACE"),      // record 8 holding disk 9
                                Disk(9, "NINTH", 9, 20),     // a damaged range past the end
                            }));
  Recorder recorder;
  WalkResult walk = WalkCatalog("CAT", recorder);
  ASSERT_TRUE(walk.ok) << walk.error;
  std::vector<Seen> expected = {
      {1, {"A.TXT", "DELETED.TXT"}}, {4, {"H1"}}, {5, {"F1", "F2"}}, {6, {"G1"}}, {7, {}}, {9, {"H1"}}};
  EXPECT_EQ(recorder.seen, expected);
  EXPECT_EQ(walk.disks, 6);
  EXPECT_EQ(walk.fileLines, 7);
}

// Ranges that make no sense read as no files, never as a crash or a
// wrong record.
TEST_F(WalkTest, OddRangesGiveNoFiles) {
  WriteWholeFile("ODD.FIL", Joined({File(1, "ONE"), File(2, "TWO")}));
  std::string noLast = Disk(2, "NO LAST", 1, 1);
  noLast.replace(115, 7, "       ");
  WriteWholeFile("ODD.DSK", Joined({Disk(1, "BACKWARDS", 2, 1), noLast, Disk(3, "BEYOND", 5, 9),
                                    Disk(4, "NOT DIGITS").replace(108, 14, "  ABC    XYZ  ")}));
  Recorder recorder;
  WalkResult walk = WalkCatalog("ODD", recorder);
  ASSERT_TRUE(walk.ok) << walk.error;
  std::vector<Seen> expected = {{1, {}}, {2, {}}, {3, {}}, {4, {}}};
  EXPECT_EQ(recorder.seen, expected);
}

// Many disks of many files over several scanner blocks, their ranges in
// the reverse of their numbers: every line once, under its own disk.
TEST_F(WalkTest, RangesInReverseOrderOverManyBlocks) {
  constexpr int Disks = 40, Files = 300;  // 12,000 file records, over three blocks
  std::vector<std::string> files, disks;
  for (int d = Disks; d >= 1; --d)
    for (int f = 0; f < Files; ++f) files.push_back(File(d, std::to_string(d) + "." + std::to_string(f)));
  for (int d = 1; d <= Disks; ++d) {
    int first = (Disks - d) * Files + 1;
    disks.push_back(Disk(d, "D" + std::to_string(d), first, first + Files - 1));
  }
  WriteWholeFile("REV.FIL", Joined(files));
  WriteWholeFile("REV.DSK", Joined(disks));
  Recorder recorder;
  WalkResult walk = WalkCatalog("REV", recorder);
  ASSERT_TRUE(walk.ok) << walk.error;
  ASSERT_EQ(recorder.seen.size(), static_cast<std::size_t>(Disks));
  for (int d = 1; d <= Disks; ++d) {
    const Seen& seen = recorder.seen[static_cast<std::size_t>(d - 1)];
    ASSERT_EQ(seen.disk, d);
    ASSERT_EQ(seen.names.size(), static_cast<std::size_t>(Files));
    for (int f = 0; f < Files; ++f)
      ASSERT_EQ(seen.names[static_cast<std::size_t>(f)], std::to_string(d) + "." + std::to_string(f));
  }
}

// A catalogue without its .FIL is an error, and the walk makes no file.
TEST_F(WalkTest, MissingFileListFailsAndCreatesNothing) {
  WriteWholeFile("HALF.DSK", Disk(1, "ONLY"));
  Recorder recorder;
  WalkResult walk = WalkCatalog("HALF", recorder);
  EXPECT_FALSE(walk.ok);
  EXPECT_NE(walk.error.find("HALF.FIL"), std::string::npos) << walk.error;
  EXPECT_FALSE(std::filesystem::exists("HALF.FIL"));
  WalkResult none = WalkCatalog("NONE", recorder);
  EXPECT_FALSE(none.ok);
  EXPECT_FALSE(std::filesystem::exists("NONE.DSK"));
  EXPECT_FALSE(std::filesystem::exists("NONE.FIL"));
}

}  // namespace

}  // namespace calvo
