// The pure helpers behind folder drives: short names, FAT time stamps,
// free-space scaling and the mount table.
#include <gtest/gtest.h>

#include <set>

#include "fat/dos_time.h"
#include "fat/free_space_scale.h"
#include "media/mounted_device.h"
#include "fat/short_names.h"

namespace calvo {

namespace {

// The two lists run in parallel: shortNames[i] is what hostNames[i] gets. The names are converted
// in one call because an alias depends on its neighbours in the list.
struct ShortNameCase {
  std::vector<std::string> hostNames;
  std::vector<std::string> shortNames;
};

TEST(ShortNames, FitOrGetUniqueAliases) {
  const ShortNameCase cases[] = {
      {{"readme.txt", "COMMAND.COM", "a"}, {"README.TXT", "COMMAND.COM", "A"}},
      {{"Long file name.txt", "Long file other.txt"}, {"LONGFI~1.TXT", "LONGFI~2.TXT"}},
      {{".bashrc", ".config"}, {"BASHRC~1", "CONFIG~1"}},
      {{"archive.tar.gz"}, {"ARCHIV~1.GZ"}},
      {{"data.json"}, {"DATA~1.JSO"}},
      {{"a+b=c.txt"}, {"A_B_C~1.TXT"}},
      // Code page 437 keeps what it has, upper-cased where it has the
      // capital (é 0x82 becomes É 0x90, ü Ü, ñ Ñ; â has none and stays
      // 0x83); a character it lacks, or bytes that are not UTF-8, become
      // '_' with an alias.
      {{"CAF\xC3\x89.TXT", "caf\xC3\xA9.doc"}, {"CAF\x90.TXT", "CAF\x90.DOC"}},
      {{"\xC3\xBC"
        "ber.txt",
        "ni\xC3\xB1o", "\xC3\xA2me"},
       {"\x9A"
        "BER.TXT",
        "NI\xA5O", "\x83ME"}},
      {{"snow\xE2\x98\x83.txt"}, {"SNOW_~1.TXT"}},
      {{"Z\xC5\x81OTY.TXT"}, {"Z_OTY~1.TXT"}},
      {{"bad\xFF.txt", "cut\xC3"}, {"BAD_~1.TXT", "CUT_~1"}},
      {{"\xC3\xA9t\xC3\xA9 2024.txt"},
       {"\x90T\x90"
        "202~1.TXT"}},
      {{"README.TXT", "Readme.txt"}, {"README.TXT", "README~1.TXT"}},
      // Three that upper-case alike, apart and out of order: the first keeps it.
      {{"b.txt", "A.TXT", "a.txt", "B.TXT", "A.txt"}, {"B.TXT", "A.TXT", "A~1.TXT", "B~1.TXT", "A~2.TXT"}},
      {{"README~1.TXT", "readme..txt"}, {"README~1.TXT", "README~2.TXT"}},
      {{"..."}, {"_~1"}},
  };
  for (const ShortNameCase& c : cases) {
    EXPECT_EQ(MakeShortNames(c.hostNames), c.shortNames) << c.hostNames[0];
  }
}

TEST(ShortNames, ManyCollisionsStayUniqueAndShort) {
  std::vector<std::string> hostNames;
  // The names share their first letters and extension, so they all compete for one alias. A tail
  // such as ~100 fills four of the eight places and leaves only four for the stem.
  for (int i = 0; i < 150; ++i) hostNames.push_back("collision number " + std::to_string(i) + ".txt");
  const std::vector<std::string> shortNames = MakeShortNames(hostNames);
  const std::set<std::string> unique(shortNames.begin(), shortNames.end());
  // The set drops repeats, so equal sizes mean that no alias was given twice.
  EXPECT_EQ(unique.size(), hostNames.size());
  for (const std::string& name : shortNames) {
    EXPECT_TRUE(FitsShortName(name)) << name;
  }
}

// std::tm counts years from 1900 and months from 0, so February 2001 is stored as 101 and 1.
// Nothing is normalised here, which lets a leap second of 60 reach the code under test unchanged.
std::tm Local(int year, int month, int day, int hours, int minutes, int seconds) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hours;
  local.tm_min = minutes;
  local.tm_sec = seconds;
  return local;
}

// The date packs the year since 1980 above bit 9, the month above bit 5 and the day below; the
// time packs hours, minutes and seconds halved.
struct StampCase {
  std::tm local;
  std::uint16_t date;
  std::uint16_t time;
};

// For 2001 the year field is 2001 - 1980 = 21, and 6 seconds are stored as 3. Seven bits of year
// end at 2107, so later times become the last stamp of that year and times before 1980 become its
// first midnight. Second 60 would halve to 30 and is held at 29.
TEST(FatStamps, PackedAndClampedToTheFatRange) {
  const StampCase cases[] = {
      {Local(2001, 2, 3, 4, 5, 6), (21 << 9) | (2 << 5) | 3, (4 << 11) | (5 << 5) | 3},
      {Local(1979, 12, 31, 23, 59, 59), (0 << 9) | (1 << 5) | 1, 0},
      {Local(1970, 1, 1, 0, 0, 0), (0 << 9) | (1 << 5) | 1, 0},
      {Local(2107, 12, 31, 23, 59, 59), (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
      {Local(2200, 6, 1, 12, 0, 0), (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
      {Local(1999, 12, 31, 23, 59, 60), (19 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
  };
  for (const StampCase& c : cases) {
    const FatStamp stamp = FatStampFromLocalTime(c.local);
    EXPECT_EQ(stamp.date, c.date) << c.local.tm_year + 1900;
    EXPECT_EQ(stamp.time, c.time) << c.local.tm_year + 1900;
  }
}

// The expected values stand in the order sectors per cluster, free clusters, bytes per sector,
// total clusters.
struct ScaleCase {
  std::uint64_t freeBytes;
  std::uint64_t totalBytes;
  DriveFreeSpace expected;
};

TEST(FreeSpaceScale, CountsFitAndNeverOverstate) {
  const ScaleCase cases[] = {
      {1457664, 1457664, {1, 2847, 512, 2847}},
      {0, 0, {1, 0, 512, 0}},
      {1000, 1457664, {1, 1, 512, 2847}},
      {16ull << 20, 32ull << 20, {4, 8192, 512, 16384}},
      // Above 99999999 free bytes the free space is capped there, so that it
      // keeps to the eight digits of a disk record.
      {150000000, 200000000, {16, 12207, 512, 24414}},
      {1ull << 30, 100ull << 30, {128, 1525, 512, 32767}},
      {200ull << 30, 100ull << 30, {128, 1525, 512, 32767}},
  };
  for (const ScaleCase& c : cases) {
    const DriveFreeSpace space = ScaleFreeSpace(c.freeBytes, c.totalBytes);
    SCOPED_TRACE(c.totalBytes);
    EXPECT_EQ(space.sectorsPerCluster, c.expected.sectorsPerCluster);
    EXPECT_EQ(space.freeClusters, c.expected.freeClusters);
    EXPECT_EQ(space.bytesPerSector, c.expected.bytesPerSector);
    EXPECT_EQ(space.totalClusters, c.expected.totalClusters);
    EXPECT_LE(std::uint64_t{space.sectorsPerCluster} * space.bytesPerSector * space.freeClusters,
              std::min(c.freeBytes, c.totalBytes));
    EXPECT_LE(std::uint64_t{space.sectorsPerCluster} * space.bytesPerSector * space.freeClusters, 0x7FFFFFFFu);
    EXPECT_LE(std::uint64_t{space.sectorsPerCluster} * space.bytesPerSector * space.freeClusters, 99999999u);
  }
}

// A row is matched by its major:minor field, and the source follows the file system type after the
// lone dash; optional fields such as shared:1 make the columns before the dash vary. A space in a
// path is written as the octal escape \040 and must come back as a space. 0:35 has a row, but its
// source is no device path, so it gives nothing, just like the absent 9:9.
TEST(MountTable, SourceOfTheMatchingDevice) {
  const char* mountinfo =
      "22 1 0:21 / / rw,relatime shared:1 - overlay overlay rw\n"
      "30 22 8:17 / /media/floppy rw,nosuid - vfat /dev/sdb1 rw,fmask=0022\n"
      "31 22 8:18 / /media/my\\040disk rw master:3 - vfat /dev/my\\040disk rw\n"
      "32 22 0:35 / /tmp rw - tmpfs tmpfs rw\n";
  EXPECT_EQ(FindMountSource(mountinfo, 8, 17), "/dev/sdb1");
  EXPECT_EQ(FindMountSource(mountinfo, 8, 18), "/dev/my disk");
  EXPECT_EQ(FindMountSource(mountinfo, 0, 35), std::nullopt);
  EXPECT_EQ(FindMountSource(mountinfo, 9, 9), std::nullopt);
}

}  // namespace

}  // namespace calvo
