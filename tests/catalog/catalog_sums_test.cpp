// The sidecar's records read back as written; a record that is not whole
// or not ours is passed over; the last record of a key counts; a file's
// hashes are its own only while the file record still holds that file.
#include "catalog/catalog_sums.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures.h"

namespace calvo {

namespace {

// Fills the three raw hashes, 8, 32 and 40 characters long, with one repeated mark, so a test can
// tell two records of the same disk number apart by looking at a single hash. The marks passed in
// are hex digits, because a hash that is not hex makes a record be passed over.
DiskSums SomeDisk(std::int32_t number, char mark) {
  DiskSums disk;
  disk.diskNumber = number;
  disk.raw = Digests{1474560, std::string(8, mark), std::string(32, mark), std::string(40, mark)};
  disk.source = Digests{2163, "0123abcd", std::string(32, 'e'), std::string(40, 'f')};
  disk.sourceKind = "gzip";
  disk.badSectors = 3;
  return disk;
}

TEST(CatalogSums, EachKindReadsBackAsWritten) {
  const DiskSums disk = SomeDisk(99999, 'a');
  // Without a source the hashes, the kind and the bad sector count all go back to empty or zero,
  // and must read back so rather than as leftovers of padding.
  DiskSums unhashedSource = SomeDisk(1, 'b');
  unhashedSource.source = {};
  unhashedSource.sourceKind.clear();
  unhashedSource.badSectors = 0;
  const FileSums file{999999, 12, "89abcdef", std::string(40, '9'), "DOOM.WAD", "\\GAMES\\DOOM"};
  const FileSums member{7, 12, "01234567", "", "INSIDE.TXT", ""};
  const DiskNote note{12, "3", "B", "12", "label faded", "DOOM (c) id", std::string(124, 'n')};
  const DiskMatch match{12, "Doom (v1.1)", "1993", "id Software", "ibm5150", 1, 2, true};
  // Disk 12 has both a note and a match here. Each kind is kept in a map of its own, so the same
  // number in two kinds does not make one record replace the other.
  const std::string bytes = PackDiskSums(disk) + PackDiskSums(unhashedSource) + PackFileSums(file) +
                            PackFileSums(member) + PackDiskNote(note) + PackDiskMatch(match);
  // Every kind packs to the same length, which is what lets a reader step from record to record
  // without knowing the kind first.
  ASSERT_EQ(bytes.size(), 6u * SumRecordLength);
  const CatalogSums sums = ReadSumsText(bytes);
  EXPECT_EQ(sums.disks.at(99999), disk);
  EXPECT_EQ(sums.disks.at(1), unhashedSource);
  EXPECT_EQ(sums.files.at(999999), file);
  EXPECT_EQ(sums.files.at(7), member);
  EXPECT_EQ(sums.notes.at(12), note);
  EXPECT_EQ(sums.matches.at(12), match);
  // A record is a line of text a person can read.
  EXPECT_EQ(bytes.substr(0, 4), "DSUM");
  EXPECT_EQ(bytes[SumRecordLength - 1], '\n');
}

TEST(CatalogSums, WhatIsNotAWholeRecordOfOursIsPassedOver) {
  const std::string first = PackDiskSums(SomeDisk(5, 'a'));
  const std::string later = PackDiskSums(SomeDisk(5, 'c'));
  std::string flipped = PackDiskSums(SomeDisk(6, 'a'));
  // Changed after packing. The case expects disk 5 alone, so disk 6 has to be dropped whole, not
  // read with one altered value.
  flipped[40] = 'b';
  std::string outOfRange = PackDiskNote(DiskNote{100000, "1", "", "", "", "", ""});
  // Eight characters, the right length for this hash, so only the digits themselves are wrong.
  std::string badHex = PackFileSums(FileSums{3, 1, "nothexxx", "", "A.TXT", ""});
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t disks;
    char mark;  // of disk 5
  };
  // The torn case would show mark c if the first 200 bytes of the later record were believed. In
  // the last case three record lengths of zeros come first, so the reader must step over them and
  // go on, not stop at the first bad record.
  const Case cases[] = {
      {"the later record of a key counts", first + later, 1, 'c'},
      {"a torn record at the end", first + later.substr(0, 200), 1, 'a'},
      {"a changed byte", first + flipped, 1, 'a'},
      {"a note of a disk number past the last", first + outOfRange, 1, 'a'},
      {"a hash that is no hex", first + badHex, 1, 'a'},
      {"zeros", std::string(3 * SumRecordLength, '\0') + first, 1, 'a'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CatalogSums sums = ReadSumsText(c.bytes);
    EXPECT_EQ(sums.disks.size(), c.disks);
    EXPECT_TRUE(sums.notes.empty());
    EXPECT_TRUE(sums.files.empty());
    ASSERT_TRUE(sums.disks.contains(5));
    EXPECT_EQ(sums.disks.at(5).raw.crc32, std::string(8, c.mark));
  }
}

TEST(CatalogSums, AFilesHashesAreItsOwnOnlyWhileItsRecordHoldsIt) {
  CatalogSums sums;
  sums.files[40] = FileSums{40, 2, "00000001", "", "README.TXT", "\\DOCS"};
  const std::string line = "README.TXT           120 Bytes   01-02-1993     04:05:06  [A     ]";
  EXPECT_NE(sums.FileOf(40, line, 2), nullptr);
  EXPECT_EQ(sums.FileOf(40, line, 3), nullptr) << "another disk's";
  // Nine characters replace nine, so the later columns of the line stay where they were and only
  // the name differs.
  EXPECT_EQ(sums.FileOf(40, "OTHER.TXT" + line.substr(9), 2), nullptr) << "a record a mend gave to another file";
  EXPECT_EQ(sums.FileOf(41, line, 2), nullptr);
}

TEST(CatalogSums, ACatalogueWithoutASidecarReadsEmptyAndGetsOneWhenAppendedTo) {
  TempDirectory dir;
  WriteWholeFile("CAT.DSK", "");
  WriteWholeFile("CAT.FIL", "");
  const CatalogRead<CatalogSums> none = ReadCatalogSums("CAT");
  ASSERT_TRUE(none.ok()) << none.error;
  EXPECT_TRUE(none.value.disks.empty());
  ASSERT_TRUE(AppendCatalogSums("CAT", PackDiskNote(DiskNote{1, "9", "", "", "", "", ""})).ok);
  // After a partial record another program left, the next whole one.
  WriteWholeFile("CAT.SUM", ReadWholeFile("CAT.SUM") + "torn");
  ASSERT_TRUE(AppendCatalogSums("CAT", PackDiskNote(DiskNote{2, "8", "", "", "", "", ""})).ok);
  // One length for each note and one for the four torn bytes: the second append starts at the next
  // multiple of the record length, so the torn piece costs a slot but does not shift what follows.
  EXPECT_EQ(std::filesystem::file_size("CAT.SUM"), 3u * SumRecordLength);
  const CatalogRead<CatalogSums> read = ReadCatalogSums("CAT");
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.value.notes.at(1).box, "9");
  EXPECT_EQ(read.value.notes.at(2).box, "8");
  EXPECT_FALSE(std::filesystem::exists("CAT.JNL"));
}

}  // namespace

}  // namespace calvo
