// Which disk records read as removed, and how a name is written so that it
// does not: the one test every writer asks before a disk is stored.
#include "catalog/removal_mark.h"

#include <gtest/gtest.h>

#include <string>

#include "catalog/records.h"

namespace calvo {

namespace {

DiskRecord Named(std::string name, std::string description = "", std::string type = "3 1/2 HD") {
  DiskRecord record;
  record.DiskNo = "00003";
  record.DiskName = std::move(name);
  record.Description = std::move(description);
  record.DiskType = std::move(type);
  record.FreeSpace = "1457664";
  record.FirstFile = NumberText(4);
  record.LastFile = NumberText(6);
  return record;
}

// Each row says which readers take the record for a removed disk: the
// listings and the export (trimmed name, IsCataloguedDisk), and the search
// (the mark anywhere in the 122 bytes). The predicate is true when either
// is; the readers compare bytes, so lower case is no mark.
TEST(ReadsAsRemoved, IsTrueWhenAnyReaderTakesTheDiskForRemoved) {
  const std::string fullName = std::string(36, 'X') + "DELE";  // fills the 40 columns
  const struct {
    const char* what;
    DiskRecord record;
    bool listings, search;
  } rows[] = {
      {"the name DELETED", Named("DELETED"), true, true},
      {"DELETED after blanks", Named("   DELETED"), true, true},
      {"DELETED starting a longer name", Named("DELETED FILES"), false, true},
      {"DELETED inside a name", Named("UNDELETED"), false, true},
      {"DELETED in the description", Named("GAMES", "OLD DELETED.IMG"), false, true},
      {"DELETED as the disk type", Named("GAMES", "", "DELETED"), false, true},
      {"a mark from the end of the name into the description", Named(fullName, "TED"), false, true},
      {"the program's own removal", RemovedDiskRecord("00003"), true, true},
      {"lower case", Named("deleted", "deleted"), false, false},
      {"the mark broken by a blank", Named("DELETE D", "DELETE D.IMG"), false, false},
      {"a name without it", Named("GAMES", "DISK ONE"), false, false},
      {"a name that is short of the mark", Named(fullName, "XTED"), false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string bytes = PackDiskRecord(row.record);
    EXPECT_EQ(!IsCataloguedDisk(bytes, 3), row.listings);
    EXPECT_EQ(ContainsDeleted(bytes), row.search);
    EXPECT_EQ(ReadsAsRemoved(row.record), row.listings || row.search);
    EXPECT_EQ(ReadsAsRemoved(std::string_view(bytes)), row.listings || row.search);
  }
}

TEST(UnmarkedDiskRecord, WritesEveryMarkWithABlankAndTouchesNothingElse) {
  const std::string fullName = std::string(36, 'X') + "DELE";
  const std::string fullDescription = std::string(33, 'Y') + "DELETED";
  const struct {
    const char* what;
    DiskRecord record;
    std::string name, description;
  } rows[] = {
      {"a label DELETED and its image's file name", Named("DELETED", "DELETED.IMG"), "DELETE D", "DELETE D.IMG"},
      {"inside words", Named("UNDELETED FILES", "MY DELETED DISK"), "UNDELETE D FILES", "MY DELETE D DISK"},
      {"marks that overlap", Named("DELETEDELETED"), "DELETE DELETE D", ""},
      {"a full field keeps its width", Named("GAMES", fullDescription), "GAMES", std::string(33, 'Y') + "DELETE "},
      {"a mark across two fields cuts the full name", Named(fullName, "TED"), std::string(36, 'X') + "DEL", "TED"},
      {"lower case and no mark stay", Named("deleted", "DISK ONE"), "deleted", "DISK ONE"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const DiskRecord unmarked = UnmarkedDiskRecord(row.record);
    EXPECT_EQ(unmarked.DiskName, row.name);
    EXPECT_EQ(unmarked.Description, row.description);
    EXPECT_FALSE(ReadsAsRemoved(unmarked));
    EXPECT_EQ(unmarked.DiskNo, row.record.DiskNo);
    EXPECT_EQ(unmarked.DiskType, row.record.DiskType);
    EXPECT_EQ(unmarked.FirstFile, row.record.FirstFile);
  }
}

}  // namespace

}  // namespace calvo
