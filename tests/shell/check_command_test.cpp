// calvodir --check and --repair as a user runs them: the lines, the exit
// statuses and the backups, on catalogues written record by record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalog/catalog_journal.h"
#include "catalog/records.h"
#include "support/catalog_generator.h"
#include "support/child_process.h"
#include "support/fixtures.h"

namespace calvo {

namespace {

// first and last are the numbers, counted from 1, of the file records the disk claims: Disk(2, 2,
// 3) owns the second and third record of the .FIL.
std::string Disk(std::int64_t n, std::int64_t first, std::int64_t last) {
  DiskRecord record{DiskNumberText(n), "DISK", "", "3 1/2 HD", "", "", "", NumberText(first), NumberText(last)};
  return PackDiskRecord(record);
}

// The packed date 0x2263 is 17 years after 1980, month 3, day 3; the time 0x7000 is 14:00:00 and
// 0x20 is the archive attribute.
std::string File(std::int64_t disk) {
  return PackFileRecord(FileRecord{FileLine("A.TXT", 1, 0x2263, 0x7000, 0x20), NumberText(disk)});
}

std::string RemovedFile() { return PackFileRecord(RemovedFileRecord()); }

// Runs the built program as a child process, so exit status and both output streams are checked as
// a shell would see them. A run gets 30 seconds.
ChildRun Calvodir(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{CALVODIR_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ChildOptions options;
  options.deadlineMs = 30000;
  return RunChild(argv, options);
}

class CheckCommandTest : public ::testing::Test {
 protected:
  TempDirectory dir;
  // Together with files this is a sound catalogue: disk 1 claims record 1, disk 2 claims records 2
  // and 3, and each file record names the disk that claims it. The tests derive their damage from
  // this pair.
  const std::string disks = Disk(1, 1, 1) + Disk(2, 2, 3);
  const std::string files = File(1) + File(2) + File(2);
};

TEST_F(CheckCommandTest, StatusZeroWhenCleanOneWhenSomethingIsFoundTwoOnErrors) {
  WriteWholeFile("CAT.DSK", disks);
  WriteWholeFile("CAT.FIL", files);
  // A lower-case name with its extension is accepted too; the report still calls the catalogue
  // CAT.
  ChildRun clean = Calvodir({"--check", "cat.dsk"});
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.out, "CAT: 2 disks, 3 file records; nothing misleading\n");
  // Records past every range are a note: a file search still lists them.
  WriteWholeFile("CAT.FIL", files + File(3) + File(3));
  ChildRun noted = Calvodir({"--check", "CAT"});
  EXPECT_EQ(noted.status, 0) << noted.err;
  EXPECT_EQ(noted.out,
            "note: CAT.FIL records 4-5: claimed by no disk, past every disk's range [--repair cuts away]\n"
            "CAT: 2 disks, 5 file records; nothing misleading; 1 note, 1 of them mended by --repair\n");
  // The removed record at the end counts among the 5 file records but is not reported, so record 4
  // is the one problem.
  WriteWholeFile("CAT.FIL", files + File(9) + RemovedFile());
  ChildRun found = Calvodir({"--check", "CAT"});
  EXPECT_EQ(found.status, 1) << found.err;
  EXPECT_EQ(found.out,
            "CAT.FIL record 4: claimed by no disk, and names disk 00009, which the catalogue does not hold "
            "[--repair marks removed]\n"
            "CAT: 2 disks, 5 file records; 1 problem, 1 of them mended by --repair\n");
  // A misspelt option must end in the usage text and not run as a plain check. --force is refused
  // here because it is valid only after --repair.
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } errors[] = {
      {{"--check", "NONE"}, "no catalogue NONE here"},
      {{"--check", "../CAT"}, "is not a catalogue name"},
      {{"--check"}, "usage: calvodir --check CATALOGUE [--repair [--force]]"},
      {{"--check", "CAT", "--rapair"}, "usage:"},
      {{"--check", "CAT", "--force"}, "usage:"},
  };
  for (const auto& row : errors) {
    ChildRun error = Calvodir(row.arguments);
    EXPECT_EQ(error.status, 2) << row.message;
    EXPECT_NE(error.err.find(row.message), std::string::npos) << error.err;
  }
}

TEST_F(CheckCommandTest, RepairSaysWhatItDidAndRefusesToOverwriteItsBackups) {
  // Disk records are 122 bytes and file records 74. The .DSK is 2 * 122 + 100 = 344 bytes and is
  // cut to 244. The .FIL is 4 * 74 + 10 = 306 and is cut to 222: its whole fourth record goes as
  // well, since the disk that would claim it has no complete record.
  WriteWholeFile("CAT.DSK", disks + Disk(3, 4, 4).substr(0, 100));
  const std::string damaged = files + File(3) + File(3).substr(0, 10);
  WriteWholeFile("CAT.FIL", damaged);
  ChildRun repaired = Calvodir({"--check", "CAT", "--repair"});
  EXPECT_EQ(repaired.status, 0) << repaired.err;
  for (const char* line : {"copied CAT.DSK to CAT.DSK.bak\n", "copied CAT.FIL to CAT.FIL.bak\n",
                           "cut CAT.DSK from 344 to 244 bytes (2 whole records)\n",
                           "cut CAT.FIL from 306 to 222 bytes (3 whole records)\n",
                           "after the repair:\nCAT: 2 disks, 3 file records; nothing misleading\n"})
    EXPECT_NE(repaired.out.find(line), std::string::npos) << line << " in\n" << repaired.out;
  EXPECT_EQ(ReadWholeFile("CAT.DSK"), disks);
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), files);
  // The backup must hold the bytes from before the cut, including the partial record at the end.
  EXPECT_EQ(ReadWholeFile("CAT.FIL.bak"), damaged);

  // Run again on what the backups hold: they hold it all, so they stay.
  const std::string damagedDisks = disks + Disk(3, 4, 4).substr(0, 100);
  WriteWholeFile("CAT.DSK", damagedDisks);
  WriteWholeFile("CAT.FIL", damaged);
  ChildRun again = Calvodir({"--check", "CAT", "--repair"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("kept CAT.DSK.bak: it holds all that CAT.DSK holds\n"), std::string::npos) << again.out;
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), files);

  // A disk saved since: the backups lack it, and are not written over.
  WriteWholeFile("CAT.DSK", disks + Disk(3, 4, 4));
  WriteWholeFile("CAT.FIL", damaged);
  ChildRun refused = Calvodir({"--check", "CAT", "--repair"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("CAT.DSK.bak exists already: nothing was changed"), std::string::npos) << refused.err;
  // CAT.FIL.bak does hold all of this file, yet it is not mended either: one backup that falls
  // short stops the repair of both files.
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), damaged);
  // The backup still has 100 bytes of the third disk record, while the refused CAT.DSK held all
  // 122. Overwriting it would have lost the earlier damaged state.
  EXPECT_EQ(ReadWholeFile("CAT.DSK.bak"), damagedDisks);
}

// A .DSK cut to half its disks, or lost: the file records of the disks
// past its end are reported and stay; --force says what it removes first.
TEST_F(CheckCommandTest, RepairWipesNoFileListOfADiskFileCutShortOrLostWithoutForce) {
  // 600 disks of 28 files make 16800 records. Taking one in 50 away as removed leaves about 16464,
  // which is why the test can demand more than 16000 live ones below.
  CatalogShape shape;
  shape.disks = 600;
  shape.filesPerDisk = 28;
  shape.removedEvery = 50;  // removal marks up to the end of the file list
  const GeneratedCatalog made = GenerateCatalog(dir.path(), "CAT", shape);
  const std::string wholeDisks = ReadWholeFile("CAT.DSK"), wholeFiles = ReadWholeFile("CAT.FIL");
  // Counts the file records not marked removed. The loop stops before a tail shorter than a whole
  // record, so unpacking never sees a partial one.
  auto live = [](const std::string& bytes) {
    std::int64_t count = 0;
    for (std::size_t at = 0; at + FileRecordLength <= bytes.size(); at += FileRecordLength)
      count += IsRemovedFileRecord(UnpackFileRecord(std::string_view(bytes).substr(at, FileRecordLength))) ? 0 : 1;
    return count;
  };
  ASSERT_GT(live(wholeFiles), 16000);
  // The three sizes leave 300 whole disk records, a fragment with no whole record, and an empty
  // file.
  const struct {
    const char* name;
    std::size_t diskBytes;
  } cuts[] = {{"cut to half", 300 * DiskRecordLength}, {"cut to one byte", 1}, {"cut to nothing", 0}};
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.name);
    // Backups from the round before would change what the repair says and does, so each run starts
    // without them. Removing a file that does not exist is no error, which covers the first round.
    for (const char* name : {"CAT.DSK.bak", "CAT.FIL.bak"}) std::filesystem::remove(name);
    WriteWholeFile("CAT.DSK", wholeDisks.substr(0, cut.diskBytes));
    WriteWholeFile("CAT.FIL", wholeFiles);
    const ChildRun repaired = Calvodir({"--check", "CAT", "--repair"});
    // Status 1 says that problems remain: the repair reports the orphaned records but leaves them
    // to --force.
    EXPECT_EQ(repaired.status, 1) << repaired.err;
    // Compared whole, reported as counts: the files are a megabyte.
    const std::string after = ReadWholeFile("CAT.FIL");
    EXPECT_TRUE(after == wholeFiles) << live(after) << " of " << live(wholeFiles) << " file records left live";
    EXPECT_NE(repaired.out.find("which looks cut short or lost [--repair --force marks removed]"), std::string::npos);
    EXPECT_EQ(repaired.out.find("--force: will"), std::string::npos);

    for (const char* name : {"CAT.DSK.bak", "CAT.FIL.bak"}) std::filesystem::remove(name);
    const ChildRun forced = Calvodir({"--check", "CAT", "--repair", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err << forced.out.substr(forced.out.size() - 500);
    // Positions in the output stand for order in time: the announcement has to come before the
    // line about the first backup, thus before anything is changed.
    const std::size_t said = forced.out.find("--force: will mark CAT.FIL records ");
    EXPECT_NE(said, std::string::npos);
    EXPECT_LT(said, forced.out.find("copied CAT.DSK to CAT.DSK.bak"));
    EXPECT_TRUE(ReadWholeFile("CAT.FIL.bak") == wholeFiles);
    // With half the disks left, about half the live records keep an owner. The extra 28, one
    // disk's worth, allows for removal marks that do not split evenly. The shorter cuts leave no
    // disk and stay under the same bound.
    EXPECT_LT(live(ReadWholeFile("CAT.FIL")), live(wholeFiles) / 2 + 28);
  }
  (void)made;
}

// What the mend may not guess stays, and the status says it is still there.
TEST_F(CheckCommandTest, RepairLeavesWhatIsAmbiguousAndEndsWithStatusOne) {
  WriteWholeFile("CAT.DSK", disks);
  // Record 2 lies in the range of disk 2 but names disk 9. Either the range or the number may be
  // wrong, and nothing in the files tells which.
  WriteWholeFile("CAT.FIL", File(1) + File(9) + File(2));
  ChildRun repaired = Calvodir({"--repair", "CAT.FIL", "--check"});
  EXPECT_EQ(repaired.status, 2) << "--repair before --check is no option";
  repaired = Calvodir({"--check", "CAT.FIL", "--repair"});
  EXPECT_EQ(repaired.status, 1) << repaired.err;
  EXPECT_NE(repaired.out.find("CAT.FIL record 2: inside the range of disk 00002 but carries disk number 9\n"),
            std::string::npos)
      << repaired.out;
  EXPECT_NE(repaired.out.find("nothing to mend\n"), std::string::npos) << repaired.out;
  // Backups belong to a repair that changes something; with nothing to mend, none is made.
  EXPECT_FALSE(std::filesystem::exists("CAT.DSK.bak"));
}

// A save killed between its file records and its disk record left its
// journal: the check, which writes nothing, says so; the repair puts the
// change back first and then finds nothing.
TEST_F(CheckCommandTest, AChangeCutShortIsSaidByTheCheckAndPutBackByTheRepair) {
  const std::string sound = File(1) + File(2) + File(2);
  WriteWholeFile("CAT.DSK", disks);
  WriteWholeFile("CAT.FIL", sound);
  {
    // The journal must begin while CAT.FIL is still sound, since that is the state to be put back.
    // Leaving the block destroys the object without finishing the change, and the journal file
    // stays behind as after a killed save.
    CatalogJournal unfinished("CAT");
    ASSERT_TRUE(unfinished.Begin()) << unfinished.error();
  }
  WriteWholeFile("CAT.FIL", sound + File(3) + File(3));
  const ChildRun check = Calvodir({"--check", "CAT"});
  // Two surplus records alone are a note with status 0, as in the first test; the unfinished
  // journal is what raises the status to 1.
  EXPECT_EQ(check.status, 1) << check.out << check.err;
  EXPECT_NE(check.out.find("CAT.JNL: a change that never finished is to be put back"), std::string::npos) << check.out;
  EXPECT_TRUE(JournalExists("CAT")) << "the check writes nothing";
  const ChildRun repair = Calvodir({"--check", "CAT", "--repair"});
  EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
  EXPECT_FALSE(JournalExists("CAT"));
  // The two records added after the journal began are gone, so the file is back to its 3 records.
  EXPECT_EQ(ReadWholeFile("CAT.FIL"), sound);
  EXPECT_EQ(ReadWholeFile("CAT.DSK"), disks);
}

}  // namespace

}  // namespace calvo
