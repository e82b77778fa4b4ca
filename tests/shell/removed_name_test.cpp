// A disk whose volume label (or image file name) reads as the removal mark
// "DELETED": --add writes the mark with a blank, so the disk's files stay
// listed by --export and --find and the next --add keeps them; --check
// tells of a disk saved so before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/records.h"
#include "support/child_process.h"
#include "support/fat_image_builder.h"
#include "support/fixtures.h"

namespace calvo {

namespace {

ChildRun Calvodir(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{CALVODIR_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ChildOptions options;
  options.deadlineMs = 60000;
  return RunChild(argv, options);
}

TEST(RemovedName, ADiskLabelledDeletedKeepsItsFilesInEveryListing) {
  TempDirectory dir;
  FatImage labelled("-F 12", 1440);
  labelled.SetLabel("DELETED");
  labelled.AddFile("GAME.EXE", "game");
  labelled.AddFile("README.TXT", "read me");
  FatImage::WriteFile("deleted.img", labelled.Bytes());
  FatImage other("-F 12", 720);
  other.AddFile("WORK.DOC", "work");
  FatImage::WriteFile("work.img", other.Bytes());

  const ChildRun dry = Calvodir({"--add", "CAT", "deleted.img", "--dry-run"});
  EXPECT_EQ(dry.out,
            "note: DELETED marks removed disks, so deleted.img gets the name \"DELETE D\" and the description "
            "\"DELETE D.IMG\"\n"
            "would add 00001 DELETE D, 3 files: deleted.img\n")
      << dry.err;
  const ChildRun added = Calvodir({"--add", "CAT", "deleted.img"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out,
            "note: DELETED marks removed disks, so deleted.img gets the name \"DELETE D\" and the description "
            "\"DELETE D.IMG\"\n"
            "00001 DELETE D, 3 files: deleted.img\n");
  const DiskRecord disk = UnpackDiskRecord(ReadWholeFile("CAT.DSK"));
  EXPECT_EQ(disk.DiskName, FitField("DELETE D", 40));
  EXPECT_EQ(disk.Description, FitField("DELETE D.IMG", 40));

  const ChildRun exported = Calvodir({"--export", "CAT"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_NE(exported.out.find("GAME.EXE"), std::string::npos) << exported.out;
  EXPECT_NE(exported.out.find("README.TXT"), std::string::npos) << exported.out;
  const ChildRun found = Calvodir({"--find", "CAT", "*.*"});
  ASSERT_EQ(found.status, 0) << found.err;
  EXPECT_NE(found.out.find("GAME.EXE"), std::string::npos) << found.out;
  EXPECT_NE(found.out.find("README.TXT"), std::string::npos) << found.out;

  // The next --add goes after the disk's files, not over them.
  const std::string files = ReadWholeFile("CAT.FIL");
  const ChildRun next = Calvodir({"--add", "CAT", "work.img"});
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(ReadWholeFile("CAT.FIL").substr(0, files.size()), files);
  const ChildRun checked = Calvodir({"--check", "CAT"});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  EXPECT_EQ(checked.out, "CAT: 2 disks, 4 file records; nothing misleading\n");
}

// A catalogue from before: disk 2 saved under the name DELETED, with live
// files, between two sound disks. The check says so, and --repair marks
// none of its files removed.
TEST(RemovedName, TheCheckTellsOfADiskNamedDeletedAndTheRepairLeavesItsFiles) {
  TempDirectory dir;
  auto disk = [](int n, const char* name, int first, int last) {
    return PackDiskRecord(
        DiskRecord{DiskNumberText(n), name, "", "3 1/2 HD", "", "", "", NumberText(first), NumberText(last)});
  };
  auto file = [](int n) {
    return PackFileRecord(FileRecord{FileLine("A.TXT", 1, 0x2263, 0x7000, 0x20), NumberText(n)});
  };
  const std::string disks = disk(1, "ONE", 1, 1) + disk(2, "DELETED", 2, 3) + disk(3, "THREE", 4, 4);
  const std::string files = file(1) + file(2) + file(2) + file(3);
  WriteWholeFile("CAT.DSK", disks);
  WriteWholeFile("CAT.FIL", files);
  const ChildRun checked = Calvodir({"--check", "CAT"});
  EXPECT_EQ(checked.status, 1) << checked.err;
  EXPECT_NE(checked.out.find("CAT.FIL records 2-3: claimed by disk 00002, whose disk record holds \"DELETED\""),
            std::string::npos)
      << checked.out;
  const ChildRun repaired = Calvodir({"--check", "CAT", "--repair"});
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), files) << repaired.out << repaired.err;
  EXPECT_EQ(ReadWholeFile("CAT.DSK"), disks);
}

}  // namespace

}  // namespace calvo
