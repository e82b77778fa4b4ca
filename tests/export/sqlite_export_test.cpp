// --export --format sqlite: the database read back with the sqlite3 program
// and checked against the catalogue's own records, and a failed export
// leaving the target as it was.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catalog/records.h"
#include "catalog_fixture.h"
#include "catalog_generator.h"
#include "fixtures.h"

namespace calvo {

namespace {

using namespace export_fixture;

// Gives the exit code, which is 124 when timeout had to stop the program, or -1 if the shell did
// not exit normally. The program's output goes to out.txt and err.txt in the current directory;
// each run overwrites them, so they must be read before the next one.
int Calvodir(const std::string& arguments) {
  std::string command =
      "timeout 60 " + std::string(CALVODIR_BINARY) + " " + arguments + " >out.txt 2>err.txt </dev/null";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What sqlite3 prints for the query, rows one a line, columns joined by |.
std::string Query(const std::string& database, const std::string& sql) {
  return RunCommand("timeout 30 sqlite3 " + ShellQuoted(database) + " " + ShellQuoted(sql));
}

// One file line of a catalogued disk, read from the records themselves.
struct Line {
  // size is -1 where the size columns hold no plain number. That sorts such a line below every
  // real size, as SQLite does with NULL.
  int disk;
  std::string name;
  long long size;  // -1: none
  std::string year;
};

// The catalogued disks (DiskNo is the record number, not removed) and
// their lines FirstFile..LastFile that are not removed.
std::vector<Line> LinesOfTheRecords(const std::string& disks, const std::string& files,
                                    std::map<int, DiskRecord>& kept) {
  std::vector<Line> lines;
  for (std::size_t at = 0; at + DiskRecordLength <= disks.size(); at += DiskRecordLength) {
    int n = static_cast<int>(at / DiskRecordLength) + 1;
    DiskRecord disk = UnpackDiskRecord(disks.substr(at, DiskRecordLength));
    if (!IsValidDiskRecord(disk, n)) continue;
    kept[n] = disk;
    // Both ends belong to the disk. Records count from 1, so record r starts at (r - 1) *
    // FileRecordLength. A first file of 0 ends the loop at once and the disk adds no lines.
    for (std::int64_t r = LeadingNumber(disk.FirstFile); r >= 1 && r <= LeadingNumber(disk.LastFile); ++r) {
      FileRecord file =
          UnpackFileRecord(files.substr(static_cast<std::size_t>(r - 1) * FileRecordLength, FileRecordLength));
      if (TrimmedEqualsDeleted(file.FileEntry)) continue;
      std::string name(TrimmedBlanks(file.FileEntry.substr(0, 12)));
      std::string digits(TrimmedBlanks(file.FileEntry.substr(12, 13)));
      // Blank columns or anything but digits count as no size, which also keeps stoll from
      // throwing; 13 digits always fit a long long.
      bool number = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
      lines.push_back({n, name, number ? std::stoll(digits) : -1, file.FileEntry.substr(40, 4)});
    }
  }
  return lines;
}

TEST(SqliteExportTest, TheDatabaseAnswersAsTheRecordsDo) {
  TempDirectory directory;
  CatalogShape shape;
  shape.disks = 60;
  shape.filesPerDisk = 30;
  shape.seed = 5;
  shape.removedEvery = 7;
  shape.gapEvery = 11;
  shape.typicalNames = true;
  GeneratedCatalog made = GenerateCatalog(".", "BIG", shape);
  // The catalogue is made as BIG and asked for as big, so the export has to find it in either
  // case.
  ASSERT_EQ(Calvodir("--export big --format sqlite out.db"), 0) << ReadWholeFile("err.txt");
  EXPECT_EQ(ReadWholeFile("out.txt"), "");

  std::map<int, DiskRecord> disks;
  std::vector<Line> lines = LinesOfTheRecords(ReadWholeFile(made.diskPath), ReadWholeFile(made.filePath), disks);
  // Checks the reading of the records against the generator's own count first, since the queries
  // are then compared with that reading.
  ASSERT_EQ(static_cast<int>(disks.size()), made.validDisks);
  EXPECT_EQ(Query("out.db", "select count(*) from disks"), std::to_string(disks.size()) + "\n");
  EXPECT_EQ(Query("out.db", "select count(*) from files"), std::to_string(lines.size()) + "\n");

  // The ten largest files.
  std::vector<Line> bySize = lines;
  // Files of equal size keep their record order, which the query matches by taking id as its
  // second key.
  std::stable_sort(bySize.begin(), bySize.end(), [](const Line& a, const Line& b) { return a.size > b.size; });
  std::string largest;
  for (std::size_t i = 0; i < 10; ++i)
    largest += bySize[i].name + "|" + std::to_string(bySize[i].size) + "|" + std::to_string(bySize[i].disk) + "\n";
  EXPECT_EQ(Query("out.db", "select name, size, disk from files order by size desc, id limit 10"), largest);

  // The files of each year.
  std::map<std::string, int> perYear;
  // The map keeps the years sorted as text, the order the query asks for.
  for (const Line& line : lines) ++perYear[line.year];
  std::string years;
  for (const auto& [year, count] : perYear) years += year + "|" + std::to_string(count) + "\n";
  EXPECT_EQ(Query("out.db", "select substr(date, 1, 4) y, count(*) from files group by y order by y"), years);

  // The disks of sets of three, and the name of each.
  std::string sets;
  for (const auto& [n, disk] : disks)
    if (LeadingNumber(disk.SetTotal) == 3)
      sets += std::to_string(n) + "|" + std::to_string(LeadingNumber(disk.SetPart)) + "|" +
              std::string(TrimmedBlanks(disk.DiskName)) + "\n";
  // Without a set of three both sides below would be empty and the comparison would prove nothing.
  ASSERT_NE(sets, "");
  EXPECT_EQ(Query("out.db", "select number, set_part, name from disks where set_total = 3 order by number"), sets);
  EXPECT_EQ(Query("out.db", "select count(*) from files where disk not in (select number from disks)"), "0\n");
  // An index SQLite makes by itself, as for a UNIQUE column, would be listed here too.
  EXPECT_EQ(Query("out.db", "select name from sqlite_master where type = 'index' order by name"),
            "files_disk\nfiles_name\n");
  // An index can exist and go unused; the plan names files_name only if the lookup goes through
  // it.
  EXPECT_NE(Query("out.db", "explain query plan select * from files where name = 'README.TXT'").find("files_name"),
            std::string::npos);
}

TEST(SqliteExportTest, EachFieldInItsColumn) {
  TempDirectory directory;
  std::string member = File(1, "DOOM.WAD", 11159840, (14 << 9) | (12 << 5) | 10);
  member[static_cast<std::size_t>(ArchiveMemberColumn.offset)] = ArchiveMemberMark;
  // 0x84 is a with an umlaut in code page 437 and must come out as the UTF-8 bytes C3 A4. The
  // range 1 to 4 covers the four records written next.
  WriteWholeFile("CAT.DSK", Disk(1, "GAMES \x84", 1, 4, "shareware"));
  WriteWholeFile("CAT.FIL", Joined({File(1, "README.TXT", 49), member, File(1, "DOS", 0, Date, 0x10),
                                    File(1, "NOEXT", 7, Date, 0x23)}));
  ASSERT_EQ(Calvodir("--export CAT --format sqlite cat.db"), 0) << ReadWholeFile("err.txt");
  EXPECT_EQ(Query("cat.db", "select number, name, description, type, free_space, set_part, set_total from disks"),
            "1|GAMES \xC3\xA4|shareware|3 1/2 HD|1457664||\n");
  // Without a sidecar its columns are NULL.
  EXPECT_EQ(Query("cat.db", "select count(*) from disks where disk_sha1 is null and box is null and title is null"),
            "1\n");
  // quote() prints NULL as a word and would put quotes around a size stored as text. Attributes
  // 0x23 are archive, hidden and read-only, shown as AHP.
  EXPECT_EQ(Query("cat.db", "select id, disk, name, extension, quote(size), date, time, attributes, member from files"),
            "1|1|README.TXT|TXT|49|1993-03-07|14:05:08|A|0\n"
            "2|1|DOOM.WAD|WAD|11159840|1994-12-10|14:05:08|A|1\n"
            "3|1|DOS||NULL|1993-03-07|14:05:08|D|0\n"
            "4|1|NOEXT||7|1993-03-07|14:05:08|AHP|0\n");
  // Printed rows show NULL and empty text alike; typeof tells them apart, and proves the free
  // space is stored as a number.
  EXPECT_EQ(Query("cat.db", "select typeof(set_part), typeof(free_space) from disks"), "null|integer\n");
}

TEST(SqliteExportTest, AFailedExportLeavesTheTargetAsItWas) {
  TempDirectory directory;
  WriteWholeFile("CAT.DSK", Disk(1, "ONLY DISK", 1, 1));
  WriteWholeFile("CAT.FIL", File(1, "README.TXT", 77));
  // Plain text, not a database, so the good export at the end has to replace the file rather than
  // open it.
  WriteWholeFile("keep.db", "not touched");
  // A file cannot be renamed onto a directory, so this target makes the export fail at the rename.
  std::filesystem::create_directory("folder.db");
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--export CAT --format sqlite", "give its name after sqlite"},
      {"--export CAT --format sqlite keep.db extra", "takes a catalogue name"},
      {"--export NEW --format sqlite keep.db", "no catalogue NEW"},
      {"--export CAT --format sqlite folder.db", "cannot rename"},
      {"--export CAT --format sqlite missing/x.db", "cannot make a file beside missing/x.db"},
  };
  // err.txt is read within the same turn because the next run overwrites it. keep.db is the target
  // of two failing runs, one with an argument too many and one with an unknown catalogue, and has
  // to survive both.
  for (const auto& c : cases) {
    EXPECT_EQ(Calvodir(c.arguments), 2) << c.arguments;
    EXPECT_NE(ReadWholeFile("err.txt").find(c.message), std::string::npos)
        << c.arguments << ": " << ReadWholeFile("err.txt");
  }
  EXPECT_EQ(ReadWholeFile("keep.db"), "not touched");
  // Nothing left beside the targets: the files made, and the out.txt and
  // err.txt of the runs.
  std::vector<std::string> names;
  // The iterator promises no order, so the names are sorted; by byte value the capitals come
  // first.
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CAT.DSK", "CAT.FIL", "err.txt", "folder.db", "keep.db", "out.txt"}));
  // A good export replaces the old file whole.
  ASSERT_EQ(Calvodir("--export CAT --format sqlite keep.db"), 0);
  EXPECT_EQ(Query("keep.db", "select name, size from files"), "README.TXT|77\n");
}

}  // namespace

}  // namespace calvo
