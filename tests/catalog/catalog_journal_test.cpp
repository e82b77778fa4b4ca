// The journal read back as the next program reads it: what the program
// wrote is whole, and every way of tearing or tampering with it keeps no
// range that was not written whole, nor one a file never held.
#include "catalog/catalog_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures.h"

namespace calvo {

namespace {

// A journal of a change that kept 122 bytes of the disk file and 74 of
// the file list, as CatalogJournal writes it.
std::string WrittenJournal() {
  WriteWholeFile("CAT.DSK", std::string(244, 'd'));
  WriteWholeFile("CAT.FIL", std::string(148, 'f'));
  CatalogJournal journal("CAT");
  EXPECT_TRUE(journal.Begin()) << journal.error();
  EXPECT_TRUE(journal.Keep(CatalogFile::Disks, 122, std::string(122, 'D')));
  EXPECT_TRUE(journal.Keep(CatalogFile::Files, 0, std::string(74, 'F')));
  return ReadWholeFile(JournalFileName("CAT"));
}

TEST(CatalogJournal, WhatIsWrittenReadsBackAndWhatIsTornKeepsLess) {
  TempDirectory dir;
  const std::string written = WrittenJournal();
  const std::size_t header = written.find('\n') + 1;
  const std::size_t second = written.rfind("KEEP FIL");
  struct Case {
    const char* what;
    std::string text;
    bool whole;
    std::size_t kept;
  };
  std::string flipped = written;
  flipped[second + 30] ^= 1;
  std::string zeroed = written;
  for (std::size_t i = header; i < header + 100 && i < zeroed.size(); ++i) zeroed[i] = '\0';
  std::string otherLengths = written;
  otherLengths.replace(written.find("DSK 244"), 7, "DSK 100");
  const Case cases[] = {
      {"as written", written, true, 2},
      {"the last range cut short", written.substr(0, written.size() - 10), true, 1},
      {"the last range's line only", written.substr(0, second + 20), true, 1},
      {"a byte of the last range changed", flipped, true, 1},
      {"the first range's sector zeroed", zeroed, true, 0},
      {"the header cut short", written.substr(0, header - 5), false, 0},
      {"the header's lengths changed", otherLengths, false, 0},
      {"empty", "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const JournalContents read = ReadJournalText(c.text);
    EXPECT_EQ(read.whole, c.whole);
    ASSERT_EQ(read.kept.size(), c.kept);
    if (c.whole) {
      EXPECT_EQ(read.diskLength, 244);
      EXPECT_EQ(read.fileLength, 148);
    }
    if (c.kept > 0) {
      EXPECT_EQ(read.kept[0].file, CatalogFile::Disks);
      EXPECT_EQ(read.kept[0].offset, 122);
      EXPECT_EQ(read.kept[0].bytes, std::string(122, 'D'));
    }
  }
}

// A journal playing back puts the kept bytes in place and cuts each file
// to its length, then is gone; a torn one is only removed.
TEST(CatalogJournal, PlayBackPutsBackAndRemoves) {
  TempDirectory dir;
  const std::string written = WrittenJournal();
  WriteWholeFile("CAT.DSK", std::string(366, 'x'));
  WriteWholeFile("CAT.FIL", std::string(222, 'y'));
  const JournalPlayback played = PlayBackJournal("CAT");
  ASSERT_TRUE(played.ok) << played.error;
  EXPECT_EQ(played.outcome, JournalOutcome::Restored);
  EXPECT_EQ(ReadWholeFile("CAT.DSK"), std::string(122, 'x') + std::string(122, 'D'));
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), std::string(74, 'F') + std::string(74, 'y'));
  EXPECT_FALSE(JournalExists("CAT"));

  // One a newer program wrote is left for it, and nothing is touched.
  WriteWholeFile(JournalFileName("CAT"), "CALVODIR-JOURNAL 3 whatever comes next\n");
  const JournalPlayback newer = PlayBackJournal("CAT");
  EXPECT_FALSE(newer.ok);
  EXPECT_NE(newer.error.find("newer version"), std::string::npos) << newer.error;
  EXPECT_TRUE(JournalExists("CAT"));

  WriteWholeFile(JournalFileName("CAT"), written.substr(0, 20));
  const JournalPlayback torn = PlayBackJournal("CAT");
  EXPECT_TRUE(torn.ok);
  EXPECT_EQ(torn.outcome, JournalOutcome::Discarded);
  EXPECT_EQ(ReadWholeFile("CAT.DSK"), std::string(122, 'x') + std::string(122, 'D'));
  EXPECT_FALSE(JournalExists("CAT"));
}

// A change that writes the sidecar keeps its length in a journal of the
// second kind; one that does not still writes the first, which a program
// that knows no sidecar plays back. Played back, the sidecar is cut to its
// length, or removed when the change made it.
TEST(CatalogJournal, TheSidecarsLengthIsKeptAndPutBack) {
  TempDirectory dir;
  struct Case {
    const char* what;
    bool sidecarBefore;
  };
  for (const Case c : {Case{"a sidecar there", true}, Case{"no sidecar yet", false}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("CAT.SUM");
    if (c.sidecarBefore) WriteWholeFile("CAT.SUM", std::string(256, 's'));
    WriteWholeFile("CAT.DSK", std::string(122, 'd'));
    WriteWholeFile("CAT.FIL", std::string(74, 'f'));
    {
      CatalogJournal journal("CAT");
      ASSERT_TRUE(journal.Begin(true)) << journal.error();
    }
    const std::string text = ReadWholeFile(JournalFileName("CAT"));
    EXPECT_TRUE(text.starts_with("CALVODIR-JOURNAL 2 ")) << text;
    const JournalContents read = ReadJournalText(text);
    ASSERT_TRUE(read.whole);
    EXPECT_TRUE(read.sums);
    EXPECT_EQ(read.sumLength, c.sidecarBefore ? 256 : -1);
    // The header with its sidecar length changed is torn.
    std::string changed = text;
    changed.replace(changed.find(" SUM ") + 5, 1, "9");
    EXPECT_FALSE(ReadJournalText(changed).whole);
    // The change appended to the sidecar (or made it), then was cut short.
    WriteWholeFile("CAT.SUM", std::string(c.sidecarBefore ? 256 : 0, 's') + std::string(512, 'n'));
    WriteWholeFile("CAT.DSK", std::string(244, 'd'));
    const JournalPlayback played = PlayBackJournal("CAT");
    ASSERT_TRUE(played.ok) << played.error;
    EXPECT_EQ(ReadWholeFile("CAT.DSK"), std::string(122, 'd'));
    if (c.sidecarBefore)
      EXPECT_EQ(ReadWholeFile("CAT.SUM"), std::string(256, 's'));
    else
      EXPECT_FALSE(std::filesystem::exists("CAT.SUM"));
  }
  std::filesystem::remove("CAT.SUM");
  CatalogJournal plain("CAT");
  ASSERT_TRUE(plain.Begin()) << plain.error();
  const std::string text = ReadWholeFile(JournalFileName("CAT"));
  EXPECT_TRUE(text.starts_with("CALVODIR-JOURNAL 1 ")) << text;
  EXPECT_FALSE(ReadJournalText(text).sums);
}

}  // namespace

}  // namespace calvo
