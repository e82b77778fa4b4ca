// Files on more than one disk, over a table of small catalogues.
#include "export/duplicates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog_fixture.h"
#include "fixtures.h"

namespace calvo {

namespace {

using namespace export_fixture;

// Members left out take the same defaults everywhere, so {"SAME.DAT"} on two disks is a pair equal
// in name, size and date. The cases fill the struct by position, so moving a member would change
// what they say: {"DOOM.EXE", 700000} is name, then size.
struct FileSpec {
  std::string name;
  std::uint32_t size = 1234;
  std::uint16_t date = Date;
  std::uint8_t attributes = 0x20;
  bool member = false;  // inside an archive on the disk: marked in column 59
};

// A disk carries no number of its own: its place in the case's vector gives it, the first being 1.
struct DiskSpec {
  std::string name;
  std::vector<FileSpec> files;
  bool removed = false;
};

// Disks 1, 2, ... with their files appended in order, as saves write them.
void WriteCatalog(const std::string& base, const std::vector<DiskSpec>& disks) {
  std::string dsk, fil;
  // Counts file records from 1 across all the disks, not per disk. The case with DOOM.EXE on three
  // disks gets the ranges 1-2, 3-3, 4-4 and 5-5.
  int next = 1;
  for (std::size_t i = 0; i < disks.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const DiskSpec& disk = disks[i];
    const int first = next;
    for (const FileSpec& f : disk.files) {
      // A removed disk's files still take up records, written as removed, so the ranges of the
      // disks after it stay right.
      std::string record = disk.removed ? Removed() : File(number, f.name, f.size, f.date, f.attributes);
      // Overwrites one character in place, so the record keeps its length.
      if (f.member) record[static_cast<std::size_t>(ArchiveMemberColumn.offset)] = ArchiveMemberMark;
      fil += record;
      ++next;
    }
    dsk += disk.removed ? PackDiskRecord(RemovedDiskRecord(DiskNumberText(number)))
                        : Disk(number, disk.name, disk.files.empty() ? 0 : first, next - 1);
  }
  WriteWholeFile(base + ".DSK", dsk);
  WriteWholeFile(base + ".FIL", fil);
}

struct DuplicatesCase {
  const char* what;
  std::vector<DiskSpec> disks;
  std::string expected;
};

// Packed as DOS does: years since 1980 from bit 9, the month from bit 5, the day below. 14, 3 and
// 7 give 7 March 1994.
constexpr std::uint16_t OtherDate = (14 << 9) | (3 << 5) | 7;  // a year later

TEST(Duplicates, TableOfCatalogues) {
  // In the ordering case MID.B stands before MID.A on disk 1, so catalogue order alone would not
  // give the expected text.
  const DuplicatesCase cases[] = {
      {"no duplicates", {{"A", {{"ONE.TXT"}, {"TWO.TXT"}}}, {"B", {{"THREE.TXT"}}}}, ""},
      {"empty catalogue", {}, ""},
      {"one file on three disks",
       {{"GAMES", {{"DOOM.EXE", 700000}, {"X"}}},
        {"WORK", {{"LETTER.DOC"}}},
        {"GAMES COPY", {{"DOOM.EXE", 700000}}},
        {"OLD GAMES", {{"DOOM.EXE", 700000}}}},
       "700000 bytes  DOOM.EXE  03-07-1993  14:05:08  on 3 disks\n"
       "  00001  GAMES\n  00003  GAMES COPY\n  00004  OLD GAMES\n\n"},
      {"same name, other size or date: not the same file",
       {{"A", {{"README", 10}, {"NOTES", 5, Date}}}, {"B", {{"README", 11}, {"NOTES", 5, OtherDate}}}},
       ""},
      {"twice on one disk is one disk", {{"A", {{"INDEX.HTM"}, {"INDEX.HTM"}}}, {"B", {{"OTHER"}}}}, ""},
      {"attributes may differ",
       {{"A", {{"CONFIG.SYS", 100, Date, 0x20}}}, {"B", {{"CONFIG.SYS", 100, Date, 0x21}}}},
       "100 bytes  CONFIG.SYS  03-07-1993  14:05:08  on 2 disks\n  00001  A\n  00002  B\n\n"},
      {"a file inside an archive is a file like any other, and names its archive",
       {{"ZIPPED", {{"DOOM.ZIP", 2000}, {"DOOM.WAD", 4196020, Date, 0x20, true}}}, {"LOOSE", {{"DOOM.WAD", 4196020}}}},
       "4196020 bytes  DOOM.WAD  03-07-1993  14:05:08  on 2 disks\n  00001  ZIPPED  (in DOOM.ZIP)\n  00002  LOOSE\n\n"},
      {"volume labels are not files", {{"A", {{"BACKUP", 0, Date, 0x08}}}, {"B", {{"BACKUP", 0, Date, 0x08}}}}, ""},
      {"a removed disk holds nothing", {{"A", {{"SAME.DAT"}}}, {"GONE", {{"SAME.DAT"}}, true}}, ""},
      {"largest first, then by name; a file twice on a disk listed once",
       {{"A", {{"SMALL", 1}, {"BIG", 90000}, {"MID.B", 500}, {"MID.A", 500}}},
        {"B", {{"SMALL", 1}, {"MID.A", 500}, {"MID.B", 500}, {"MID.B", 500}}},
        {"C", {{"BIG", 90000}}}},
       "90000 bytes  BIG  03-07-1993  14:05:08  on 2 disks\n  00001  A\n  00003  C\n\n"
       "500 bytes  MID.A  03-07-1993  14:05:08  on 2 disks\n  00001  A\n  00002  B\n\n"
       "500 bytes  MID.B  03-07-1993  14:05:08  on 2 disks\n  00001  A\n  00002  B\n\n"
       "1 bytes  SMALL  03-07-1993  14:05:08  on 2 disks\n  00001  A\n  00002  B\n\n"},
      {"code page 437 names come out in UTF-8",
       {{"CAF\x82", {{"\x8E\x94.TXT"}}}, {"\xC9\xCD\xBB", {{"\x8E\x94.TXT"}}}},
       "1234 bytes  \xC3\x84\xC3\xB6.TXT  03-07-1993  14:05:08  on 2 disks\n"
       "  00001  CAF\xC3\xA9\n  00002  \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n\n"},
  };
  for (const DuplicatesCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory directory;
    WriteCatalog("CAT", c.disks);
    TextOutput out(-1);
    // An empty result means success; the listing itself goes to the output. EXPECT rather than
    // ASSERT lets the text be compared, and the later cases run, after a failure.
    EXPECT_EQ(ListDuplicates("CAT", out), "");
    EXPECT_EQ(out.text(), c.expected);
  }
}

// The empty catalogue above has its two files with nothing in them and succeeds; a name without
// files must return a message and print nothing.
TEST(Duplicates, MissingCatalogueIsAnError) {
  TempDirectory directory;
  TextOutput out(-1);
  EXPECT_NE(ListDuplicates("NOSUCH", out), "");
  EXPECT_EQ(out.text(), "");
}

}  // namespace

}  // namespace calvo
