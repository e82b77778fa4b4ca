// How a search from the shell reads its command tail.
#include <gtest/gtest.h>

#include "search/command_line_query.h"

namespace calvo {

namespace {

TEST(ParseCommandTailTest, TableOfTails) {
  struct Case {
    const char* tail;
    bool ok;
    const char* name = "";
    CatalogFile kind = CatalogFile::Disks;
    const char* word = "";
    const char* option = "";
  } cases[] = {
      {"CAT D DISK", true, "CAT", CatalogFile::Disks, "DISK", ""},
      {"CAT F README", true, "CAT", CatalogFile::Files, "README", ""},
      {"CAT.DSK D DISK", true, "CAT", CatalogFile::Disks, "DISK", ""},
      {"CAT.FIL.OLD F X", true, "CAT", CatalogFile::Files, "X", ""},
      {"CAT D DISK *", true, "CAT", CatalogFile::Disks, "DISK", "*"},
      {"CAT D DISK X", true, "CAT", CatalogFile::Disks, "DISK", "X"},
      {"CAT D DISK   *   ", true, "CAT", CatalogFile::Disks, "DISK", "*"},
      {"CAT D DISK * MORE", true, "CAT", CatalogFile::Disks, "DISK", "* MORE"},
      {"   CAT    F    README   ", true, "CAT", CatalogFile::Files, "README", ""},
      {"CAT D -X", true, "CAT", CatalogFile::Disks, "-X", ""},
      {"CAT D *", true, "CAT", CatalogFile::Disks, "*", ""},
      {"MY-DISKS F A", true, "MY-DISKS", CatalogFile::Files, "A", ""},
      // Too few words, or a kind other than D and F.
      {"", false},
      {"CAT", false},
      {"CAT D", false},
      {"CAT D   ", false},
      {"CAT X DISK", false},
      {"CAT DD DISK", false},
      {"CAT d DISK", false},  // the tail comes upper-cased; a lower d was never read
      // Names that are not a plain base name of the current folder.
      {"../CAT D DISK", false},
      {"/TMP/CAT D DISK", false},
      {"SUB\\CAT D DISK", false},
      {"A:CAT D DISK", false},
      {".. D DISK", false},
      {".DSK D DISK", false},
      {"CA*T D DISK", false},
      {"CA?T D DISK", false},
      {"NINECHARS D DISK", false},
      {"CAT\tX D DISK", false},
  };
  for (const Case& c : cases) {
    std::optional<CommandLineQuery> query = ParseCommandTail(c.tail);
    ASSERT_EQ(query.has_value(), c.ok) << '"' << c.tail << '"';
    if (!query) continue;
    EXPECT_EQ(query->databaseName, c.name) << c.tail;
    EXPECT_EQ(query->kind, c.kind) << c.tail;
    EXPECT_EQ(query->searchWord, c.word) << c.tail;
    EXPECT_EQ(query->option, c.option) << c.tail;
    EXPECT_EQ(query->LeavesOutStars(), std::string(c.option) == "*") << c.tail;
  }
}

}  // namespace

}  // namespace calvo
