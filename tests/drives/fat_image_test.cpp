// Listings, free space and sectors of good images built with mkfs.fat and
// mtools, read back through the drive calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>

#include <sys/stat.h>

#include "drives/drives.h"
#include "media/image_sector.h"
#include "support/fat_image_builder.h"

namespace calvo {

namespace {

// Keeps the order of the entries, so a comparison with a list of names checks the on-disk order as
// well.
std::vector<std::string> Names(const std::vector<DosDirEntry>& entries) {
  std::vector<std::string> names;
  for (const DosDirEntry& entry : entries) names.push_back(entry.name);
  return names;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// listing the test goes on with whatever names are in entries.
std::vector<std::string> ListNames(char drive, std::string_view path) {
  std::vector<DosDirEntry> entries;
  EXPECT_EQ(ListDriveDirectory(drive, path, entries), DriveStatus::Ok) << path;
  return Names(entries);
}

// Packs the year since 1980 into the top 7 bits, then 4 bits of month and 5 of day. 2001-02-03
// gives 21<<9 | 2<<5 | 3 = 0x2A43. Values outside these ranges would spill into the neighbouring
// field.
constexpr std::uint16_t FatDate(int year, int month, int day) {
  return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}
// Seconds are kept in steps of two, so an odd second is rounded down; the tests use even ones.
// 04:05:06 gives 4<<11 | 5<<5 | 3 = 0x20A3.
constexpr std::uint16_t FatTime(int hours, int minutes, int seconds) {
  return static_cast<std::uint16_t>(hours << 11 | minutes << 5 | seconds / 2);
}

// Low byte first: the bytes 00 02 give 512. Both offset and offset + 1 must lie inside the span.
unsigned Le16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return bytes[offset] | bytes[offset + 1] << 8;
}

TEST(FatImage, DiskWithOnlyItsLabelListsTheLabel) {
  FatImage image("-F 12", 1440);
  image.SetLabel("SAMPLEDISK1");
  DriveVariable drive('A', image.Path());
  std::vector<DosDirEntry> entries;
  ASSERT_EQ(ListDriveDirectory('A', "", entries), DriveStatus::Ok);
  ASSERT_EQ(entries.size(), 1u);
  // The label is stored as an 11-byte name like a file's, so the listing splits it after eight
  // characters: "SAMPLEDI" and "SK1".
  EXPECT_EQ(entries[0].name, "SAMPLEDI.SK1");
  // 0x08 is the volume label attribute; it tells the caller that this entry is not a file.
  EXPECT_EQ(entries[0].attributes, 0x08);
}

// Four characters leave the extension part blank, and a blank extension brings no dot with it.
TEST(FatImage, ShortLabelHasNoDot) {
  FatImage image("-F 12", 1440);
  image.SetLabel("WORK");
  DriveVariable drive('B', image.Path());
  EXPECT_EQ(ListNames('B', ""), std::vector<std::string>{"WORK"});
}

// ListNames also demands Ok here: an empty root is a listing with nothing in it, not a missing
// directory.
TEST(FatImage, EmptyUnlabelledDiskListsNothing) {
  FatImage image("-F 12", 1440);
  DriveVariable drive('A', image.Path());
  EXPECT_TRUE(ListNames('A', "").empty());
}

TEST(FatImage, ListingsComeInOnDiskOrderWithDotEntriesFirst) {
  FatImage image("-F 12", 1440);
  AddBreadthFirstTree(image);
  DriveVariable drive('A', image.Path());

  using Listing = std::vector<std::string>;
  EXPECT_EQ(ListNames('A', ""), (Listing{"A.TXT", "B.TXT", "X", "Y"}));
  // The dot entries are stored in the sub-directory itself, so they come back as ordinary entries.
  // The root has none.
  EXPECT_EQ(ListNames('A', "X"), (Listing{".", "..", "C.TXT", "Z"}));
  EXPECT_EQ(ListNames('A', "Y"), (Listing{".", "..", "D.TXT"}));
  EXPECT_EQ(ListNames('A', "X\\Z"), (Listing{".", "..", "E.TXT"}));
  // The path is matched without regard to letter case, while the names come back as stored.
  EXPECT_EQ(ListNames('A', "x\\z"), (Listing{".", "..", "E.TXT"}));

  std::vector<DosDirEntry> entries;
  ASSERT_EQ(ListDriveDirectory('A', "X", entries), DriveStatus::Ok);
  EXPECT_EQ(entries[0].attributes & 0x10, 0x10);
  EXPECT_EQ(entries[1].attributes & 0x10, 0x10);
}

TEST(FatImage, MissingPathComponentIsNotFound) {
  FatImage image("-F 12", 1440);
  image.MakeDirectory("X");
  image.AddFile("X\\C.TXT", "c");
  DriveVariable drive('A', image.Path());
  std::vector<DosDirEntry> entries;
  // X\C.TXT exists but is a file, so it cannot be listed. A separator at the end or the start is
  // not skipped either: paths run from the root without one.
  for (std::string_view path : {"NOPE", "X\\NOPE", "X\\C.TXT", "X\\", "\\X"}) {
    EXPECT_EQ(ListDriveDirectory('A', path, entries), DriveStatus::NotFound) << path;
  }
}

// The expected value is the raw attribute byte: read-only 0x01, hidden 0x02, system 0x04, archive
// 0x20. A newly copied file has archive set, so "+h" gives 0x20 + 0x02 = 0x22, and clearing
// archive with the other three set gives 0x07.
struct AttributeCase {
  const char* flags;
  std::uint8_t expected;
};

TEST(FatImage, AttributesAsMtoolsSetThem) {
  const AttributeCase cases[] = {
      {"", 0x20}, {"+h", 0x22}, {"+s", 0x24}, {"+r", 0x21}, {"-a", 0x00}, {"+r +h +s -a", 0x07},
  };
  FatImage image("-F 12", 1440);
  // Files are added in the order of the cases, and listings keep on-disk order, so entries[i]
  // below belongs to cases[i].
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string name = "F" + std::to_string(i) + ".TXT";
    image.AddFile(name, "x");
    if (*cases[i].flags != '\0') image.SetAttributes(cases[i].flags, name);
  }
  DriveVariable drive('A', image.Path());
  std::vector<DosDirEntry> entries;
  ASSERT_EQ(ListDriveDirectory('A', "", entries), DriveStatus::Ok);
  ASSERT_EQ(entries.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(entries[i].attributes, cases[i].expected) << cases[i].flags;
  }
}

TEST(FatImage, DatesTimesAndSizesAsWritten) {
  FatImage image("-F 12", 1440);
  // The earliest date the format can hold: year 0, month 1, day 1. Midnight is stored as zero.
  image.AddFile("EMPTY.TXT", "", "1980-01-01 00:00:00");
  image.AddFile("HUNDRED.TXT", std::string(100, 'h'), "2001-02-03 04:05:06");
  // The date packs to 0xEF9F with its top bit set, so it would turn negative if held in a signed
  // 16-bit value. 23:59:58 is the last two-second step of a day.
  image.AddFile("LATE.DAT", std::string(5000, 'l'), "2099-12-31 23:59:58");
  DriveVariable drive('A', image.Path());
  std::vector<DosDirEntry> entries;
  ASSERT_EQ(ListDriveDirectory('A', "", entries), DriveStatus::Ok);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].size, 0u);
  EXPECT_EQ(entries[0].date, FatDate(1980, 1, 1));
  EXPECT_EQ(entries[0].time, FatTime(0, 0, 0));
  EXPECT_EQ(entries[1].size, 100u);
  EXPECT_EQ(entries[1].date, FatDate(2001, 2, 3));
  EXPECT_EQ(entries[1].time, FatTime(4, 5, 6));
  EXPECT_EQ(entries[2].size, 5000u);
  EXPECT_EQ(entries[2].date, FatDate(2099, 12, 31));
  EXPECT_EQ(entries[2].time, FatTime(23, 59, 58));
}

TEST(FatImage, LongNameSlotsAndDeletedEntriesAreSkipped) {
  FatImage image("-F 12", 1440);
  image.AllowLongNames();
  image.AddFile("KEEP.TXT", "k");
  // This name does not fit 8+3, so extra long-name slots precede its short entry. The short name
  // LONGFI~1.TXT is what the listing must show, once.
  image.AddFile("Long file name.txt", "l");
  image.AddFile("GONE.TXT", "g");
  image.AddFile("LAST.TXT", "z");
  // Deleting after LAST.TXT was added leaves a deleted slot between live entries. Had it gone
  // earlier, LAST.TXT could have taken the freed slot and nothing would be left to skip.
  RunCommand("env MTOOLS_SKIP_CHECK=1 mdel -i '" + image.Path() + "' ::GONE.TXT");
  DriveVariable drive('A', image.Path());
  EXPECT_EQ(ListNames('A', ""), (std::vector<std::string>{"KEEP.TXT", "LONGFI~1.TXT", "LAST.TXT"}));
}

TEST(FatImage, FreeSpaceOfEmptyHighDensityDisk) {
  FatImage image("-F 12", 1440);
  DriveVariable drive('A', image.Path());
  DriveFreeSpace space;
  ASSERT_EQ(QueryDriveFreeSpace('A', space), DriveStatus::Ok);
  EXPECT_EQ(space.sectorsPerCluster, 1);
  // Of 2880 sectors, 1 is the boot sector, 18 are the two FATs and 14 hold the 224 root entries of
  // 32 bytes: 2880 - 33 = 2847 clusters of one sector each.
  EXPECT_EQ(space.freeClusters, 2847);
  EXPECT_EQ(space.bytesPerSector, 512);
  EXPECT_EQ(space.totalClusters, 2847);
  EXPECT_EQ(space.sectorsPerCluster * space.freeClusters * space.bytesPerSector, 1457664);
}

TEST(FatImage, FreeSpaceShrinksByTheClustersOfAFile) {
  FatImage image("-F 12", 1440);
  image.AddFile("BIG.DAT", std::string(1025, 'b'));  // three 512-byte clusters
  DriveVariable drive('A', image.Path());
  DriveFreeSpace space;
  ASSERT_EQ(QueryDriveFreeSpace('A', space), DriveStatus::Ok);
  // 1024 bytes fill two clusters and the last byte takes a third. The file's entry costs no
  // cluster, as the root has its own area.
  EXPECT_EQ(space.freeClusters, 2847 - 3);
}

// The first two fields go to the image builder; the others are what the boot sector must then say.
// For the first row 1440 * 1024 / 512 = 2880 sectors, which is 80 cylinders * 2 heads * 18
// sectors.
struct GeometryCase {
  const char* options;
  unsigned kilobytes;
  unsigned totalSectors;
  unsigned sectorsPerTrack;
  unsigned heads;
  unsigned media;
};

TEST(FatImage, BootSectorsOfFloppyFormats) {
  const GeometryCase cases[] = {
      {"-F 12", 1440, 2880, 18, 2, 0xF0},
      {"-F 12", 720, 1440, 9, 2, 0xF9},
      {"-F 12", 360, 720, 9, 2, 0xFD},
      // mkfs.fat has no table entry for the single-sided 160 KB format.
      {"-F 12 -g 1/8 -M 0xFE -r 64", 160, 320, 8, 1, 0xFE},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.kilobytes);
    FatImage image(c.options, c.kilobytes);
    DriveVariable drive('B', image.Path());
    SectorData sector{};
    ASSERT_TRUE(ReadDriveSector('B', 0, 0, 1, sector));
    // Offsets in the parameter block: 11 bytes per sector, 19 total sectors, 21 media byte, 24
    // sectors per track, 26 heads.
    EXPECT_EQ(Le16(sector, 11), 512u);
    EXPECT_EQ(Le16(sector, 19), c.totalSectors);
    EXPECT_EQ(sector[21], c.media);
    EXPECT_EQ(Le16(sector, 24), c.sectorsPerTrack);
    EXPECT_EQ(Le16(sector, 26), c.heads);
  }
}

TEST(FatImage, SectorAddressesFollowTheGeometry) {
  FatImage image("-F 12", 1440);
  std::vector<std::uint8_t> bytes = image.Bytes();
  // Cylinder 1, head 1, sector 5 is sector (1*2+1)*18+4 = 58.
  for (std::size_t i = 0; i < 512; ++i) Poke8(bytes, 58 * 512 + i, (i * 7 + 1) & 0xFF);
  // The pattern starts 1, 8, 15 and so on, which sets sector 58 apart from its neighbours: a wrong
  // address calculation would return different bytes.
  image.WriteBytes(bytes);
  DriveVariable drive('A', image.Path());
  // A walk's disk, whose geometry is read once, reads as the drive alone.
  for (const bool inWalk : {false, true}) {
    SCOPED_TRACE(inWalk ? "in a walk" : "alone");
    // Held in an optional so that the same checks run without a walk and then inside one, which
    // ends with its pass of the loop.
    std::optional<DriveWalk> walk;
    if (inWalk) walk.emplace('A');
    SectorData sector{};
    ASSERT_TRUE(ReadDriveSector('A', 1, 1, 5, sector));
    EXPECT_TRUE(std::equal(sector.begin(), sector.end(), bytes.begin() + 58 * 512));

    // Outside the geometry the BIOS reports an error: zeros.
    for (auto [c, h, s] : {std::array{0, 2, 1}, {0, 0, 19}, {0, 0, 0}, {80, 0, 1}, {-1, 0, 1}}) {
      // Filling first proves that the failing call writes the zeros itself. The limits must be
      // checked before the address is worked out: head 2 would give (0*2+2)*18 = 36, a sector that
      // exists but belongs to another cylinder. Sector numbers start at 1, so 0 is outside too.
      sector.fill(0xAA);
      EXPECT_FALSE(ReadDriveSector('A', c, h, s, sector)) << c << "/" << h << "/" << s;
      EXPECT_EQ(std::count(sector.begin(), sector.end(), 0), 512);
    }
    ASSERT_TRUE(ReadDriveSector('A', 0, 0, 1, sector));
    EXPECT_TRUE(std::equal(sector.begin(), sector.end(), bytes.begin()));
    ASSERT_TRUE(ReadDriveSector('A', 79, 1, 18, sector));
    // The last address, (79*2+1)*18+17 = 2879, must reach the final 512 bytes; this catches a
    // range check that is one too strict.
    EXPECT_TRUE(std::equal(sector.begin(), sector.end(), bytes.end() - 512));
  }
}

TEST(FatImage, KilobyteSectorsAreReadToo) {
  FatImage image("-F 12 -S 1024", 1440);
  image.AddFile("HELLO.TXT", "hello");
  std::vector<std::uint8_t> bytes = image.Bytes();
  DriveVariable drive('A', image.Path());

  SectorData sector{};
  ASSERT_TRUE(ReadDriveSector('A', 0, 0, 1, sector));
  EXPECT_EQ(Le16(sector, 11), 1024u);
  EXPECT_TRUE(std::equal(sector.begin(), sector.end(), bytes.begin()));
  const unsigned spt = Le16(sector, 24);
  // The number of sectors per track comes from the image, so this makes sure that sector 2 is
  // still on the first track.
  ASSERT_GE(spt, 2u);
  ASSERT_TRUE(ReadDriveSector('A', 0, 0, 2, sector));
  // Sector 2 starts at byte 1024, not 512: the address is scaled by the disk's own sector size,
  // while the buffer takes just the first 512 bytes.
  EXPECT_TRUE(std::equal(sector.begin(), sector.end(), bytes.begin() + 1024));

  EXPECT_EQ(ListNames('A', ""), std::vector<std::string>{"HELLO.TXT"});
  DriveFreeSpace space;
  ASSERT_EQ(QueryDriveFreeSpace('A', space), DriveStatus::Ok);
  EXPECT_EQ(space.bytesPerSector, 1024);
}

TEST(FatImage, Fat16ImageIsRead) {
  // The number of clusters decides between FAT12 and FAT16, with FAT16 starting at 4085. 8192 KiB
  // in clusters of one 512-byte sector gives close to 16384, well above that.
  FatImage image("-F 16 -s 1", 8192);
  image.MakeDirectory("DATA");
  image.AddFile("DATA\\NOTE.TXT", "note");
  DriveVariable drive('A', image.Path());
  EXPECT_EQ(ListNames('A', "DATA"), (std::vector<std::string>{".", "..", "NOTE.TXT"}));
}

TEST(EmptyDrive, EveryCallReportsNoDisk) {
  TempDir dir;
  // The cast gives all elements the same type; a bare nullptr beside the string literals would
  // leave the list without one. The null stands for an unset variable, which differs from one set
  // to nothing.
  for (const char* value : {static_cast<const char*>(nullptr), "", "/nonexistent/disk.img"}) {
    SCOPED_TRACE(value == nullptr ? "unset" : value);
    if (value == nullptr) {
      ::unsetenv("CALVODIR_DRIVE_A");
    } else {
      ::setenv("CALVODIR_DRIVE_A", value, 1);
    }
    // Starts with one entry, so the check below shows that the call empties the vector even when
    // there is no disk.
    std::vector<DosDirEntry> entries(1);
    EXPECT_EQ(ListDriveDirectory('A', "", entries), DriveStatus::NoDisk);
    EXPECT_TRUE(entries.empty());
    DriveFreeSpace space;
    EXPECT_EQ(QueryDriveFreeSpace('A', space), DriveStatus::NoDisk);
    SectorData sector;
    sector.fill(0xAA);
    EXPECT_FALSE(ReadDriveSector('A', 0, 0, 1, sector));
    EXPECT_EQ(std::count(sector.begin(), sector.end(), 0), 512);
  }
  ::unsetenv("CALVODIR_DRIVE_A");
}

// A disk put into a drive in code stands in for the drive's variable while
// its guard lives, for that drive only; then the variable counts again.
TEST(EmptyDrive, InsertedDiskStandsInForTheVariable) {
  FatImage named("-F 12", 1440);
  named.SetLabel("NAMED");
  FatImage inserted("-F 12", 720);
  inserted.SetLabel("INSERTED");
  DriveVariable drive('A', named.Path());
  ::unsetenv("CALVODIR_DRIVE_B");
  {
    InsertedDisk disk('A', inserted.Path());
    EXPECT_EQ(ListNames('A', ""), std::vector<std::string>{"INSERTED"});
    std::vector<DosDirEntry> entries;
    // The guard for A must not reach B, whose variable was unset above.
    EXPECT_EQ(ListDriveDirectory('B', "", entries), DriveStatus::NoDisk);
    // An inserted path that does not exist ends as a missing file named by the variable does: no
    // disk.
    InsertedDisk missing('B', "/nonexistent/disk.img");
    EXPECT_EQ(ListDriveDirectory('B', "", entries), DriveStatus::NoDisk);
  }
  // The guard is gone and the variable was not changed, so the first image is back.
  EXPECT_EQ(ListNames('A', ""), std::vector<std::string>{"NAMED"});
  {
    InsertedDisk into('B', inserted.Path());
    EXPECT_EQ(ListNames('B', ""), std::vector<std::string>{"INSERTED"});
    EXPECT_EQ(ListNames('A', ""), std::vector<std::string>{"NAMED"});
  }
  std::vector<DosDirEntry> entries;
  EXPECT_EQ(ListDriveDirectory('B', "", entries), DriveStatus::NoDisk);
}

TEST(EmptyDrive, DriveIsLookedUpAgainOnEveryCall) {
  FatImage first("-F 12", 1440);
  first.SetLabel("FIRST");
  FatImage second("-F 12", 720);
  second.SetLabel("SECOND");
  {
    DriveVariable drive('A', first.Path());
    EXPECT_EQ(ListNames('A', ""), std::vector<std::string>{"FIRST"});
  }
  // The first guard has ended by now. A path or disk remembered from the earlier call would still
  // list FIRST here.
  DriveVariable drive('A', second.Path());
  EXPECT_EQ(ListNames('A', ""), std::vector<std::string>{"SECOND"});
}

TEST(EmptyDrive, FifoIsUnreadableWithoutBlocking) {
  TempDir dir;
  const std::string fifo = dir.Path() + "/pipe";
  // Opening a pipe for reading normally waits for a writer, and this one has none, so a plain open
  // would hang the test. The path does exist, which makes the drive unreadable rather than empty.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  DriveVariable drive('A', fifo);
  std::vector<DosDirEntry> entries;
  EXPECT_EQ(ListDriveDirectory('A', "", entries), DriveStatus::Unreadable);
  SectorData sector{};
  EXPECT_FALSE(ReadDriveSector('A', 0, 0, 1, sector));
}

}  // namespace

namespace {

// A walk looks the drive up once, at its start: a disk changed during the
// walk is seen by the next one. Within the walk every path, reached in any
// order and in any letter case, lists what it lists without a walk, and a
// missing one is still not found.
TEST(FatImageWalk, OpensTheDiskOnceAndListsAsWithoutAWalk) {
  FatImage first("", 1440);
  AddBreadthFirstTree(first);
  FatImage second("", 1440);
  second.AddFile("OTHER.TXT", "o");
  DriveVariable drive('A', first.Path());

  // One directory appears in both letter cases, children come before their parents, and missing
  // paths are mixed in, so anything kept from one lookup to the next gets a chance to go wrong.
  const char* paths[] = {"X\\Z", "", "x\\z", "Y", "X", "X\\NOPE", "NOPE\\Z", "X\\Z\\E.TXT"};
  std::vector<std::vector<std::string>> alone;
  std::vector<DriveStatus> aloneStatus;
  // Records the results without a walk first; they are the reference for the same paths inside it.
  for (const char* path : paths) {
    std::vector<DosDirEntry> entries;
    aloneStatus.push_back(ListDriveDirectory('A', path, entries));
    alone.push_back(Names(entries));
  }
  {
    DriveWalk walk('A');
    // Declared after the walk and so undone before it ends. If the walk looked the drive up again,
    // the listings below would show OTHER.TXT or fail.
    DriveVariable changed('A', second.Path());
    for (std::size_t i = 0; i < std::size(paths); ++i) {
      std::vector<DosDirEntry> entries;
      EXPECT_EQ(ListDriveDirectory('A', paths[i], entries), aloneStatus[i]) << paths[i];
      EXPECT_EQ(Names(entries), alone[i]) << paths[i];
    }
  }
  DriveVariable changed('A', second.Path());
  EXPECT_EQ(ListNames('A', ""), (std::vector<std::string>{"OTHER.TXT"}));
  // Index 5 is X\NOPE and index 0 is X\Z. Checking both by value shows that the comparison above
  // was not between equally wrong results.
  EXPECT_EQ(aloneStatus[5], DriveStatus::NotFound);
  EXPECT_EQ(alone[0], (std::vector<std::string>{".", "..", "E.TXT"}));
}

// The comparison takes both ends of both ranges, so want must be exactly one sector of 512 bytes.
// A failed read gives false, whatever the buffer holds.
bool SectorIs(char drive, std::array<int, 3> address, std::span<const std::uint8_t> want) {
  SectorData sector{};
  const bool read = ReadDriveSector(drive, address[0], address[1], address[2], sector);
  return read && std::equal(sector.begin(), sector.end(), want.begin(), want.end());
}

// A walk reads the sectors of the disk it opened, even when another image
// is renamed over its path: the boot sector, and sectors by the first
// disk's geometry (18 sectors a track, where the second has 9). Once the
// walk ends the new disk is read, by its own geometry.
TEST(FatImageWalk, SectorsComeFromTheDiskTheWalkOpened) {
  FatImage first("-F 12", 1440);
  first.SetLabel("FIRST");
  FatImage second("-F 12", 720);
  second.SetLabel("SECOND");
  std::vector<std::uint8_t> firstBytes = first.Bytes();
  for (std::size_t i = 0; i < 512; ++i) Poke8(firstBytes, 58 * 512 + i, (i * 7 + 1) & 0xFF);
  first.WriteBytes(firstBytes);
  // Must be read before the rename below, after which there is no file left at the second image's
  // path.
  const std::vector<std::uint8_t> secondBytes = second.Bytes();
  const std::span<const std::uint8_t> firstSpan(firstBytes), secondSpan(secondBytes);
  DriveVariable drive('A', first.Path());
  {
    DriveWalk walk('A');
    // Replaces the file under the drive's path. From here on the first disk can be reached just
    // through what the walk already holds.
    ASSERT_EQ(::rename(second.Path().c_str(), first.Path().c_str()), 0);
    EXPECT_TRUE(SectorIs('A', {0, 0, 1}, firstSpan.first(512)));
    EXPECT_TRUE(SectorIs('A', {1, 1, 5}, firstSpan.subspan(58 * 512, 512)));
    // Sector 18 is number 17 from the start and exists only with 18 sectors a track. By the second
    // disk's geometry this read would fail, as it does after the walk.
    EXPECT_TRUE(SectorIs('A', {0, 0, 18}, firstSpan.subspan(17 * 512, 512)));
    EXPECT_EQ(ListNames('A', ""), (std::vector<std::string>{"FIRST"}));
  }
  EXPECT_TRUE(SectorIs('A', {0, 0, 1}, secondSpan.first(512)));
  // Cylinder 1, head 1, sector 5 of a 9-sector track is sector 31.
  EXPECT_TRUE(SectorIs('A', {1, 1, 5}, secondSpan.subspan(31 * 512, 512)));
  SectorData sector{};
  EXPECT_FALSE(ReadDriveSector('A', 0, 0, 18, sector));
  EXPECT_EQ(ListNames('A', ""), (std::vector<std::string>{"SECOND"}));
}

}  // namespace

namespace {

// An image in memory that counts the reads asked of it.
class CountingSource final : public ByteSource {
 public:
  // The memory source is built from the member, since the parameter has been moved from. Members
  // are initialised in order of declaration, so bytes_ must stay declared before memory_.
  explicit CountingSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)), memory_(bytes_) {}
  std::uint64_t Size() const override { return memory_.Size(); }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
    // Counts the request before passing it on, so a read that fails counts as well. Asking for the
    // size does not.
    ++reads_;
    return memory_.ReadAt(offset, out);
  }
  std::size_t Reads() const { return reads_; }

 private:
  std::vector<std::uint8_t> bytes_;
  MemorySource memory_;
  // Mutable because ReadAt is const, yet has to count.
  mutable std::size_t reads_ = 0;
};

// Works on its own copy and clears offsets 11 to 35, from the bytes per sector to the end of the
// 32-bit sector total. The media byte at offset 21 goes too, while the FATs stay as they were.
std::vector<std::uint8_t> WithoutParameterBlock(std::vector<std::uint8_t> bytes) {
  std::fill(bytes.begin() + 11, bytes.begin() + 36, std::uint8_t{0});
  return bytes;
}

// The boot sector is one plain read of its 512 bytes and needs no
// geometry. The geometry (from the parameter block, or from a DOS 1.x
// disk's media byte) is read at the first other sector and never again,
// also when there is none: then every other sector fails without a read.
TEST(ImageSectors, GeometryIsReadOnceForManySectors) {
  // The sectors per track serve twice: to work out where a sector should be in the bytes, and,
  // when zero, to say that reads must fail.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int sectorsPerTrack;  // 0: no geometry
  };
  const Case cases[] = {
      {"parameter block", FatImage("-F 12", 1440).Bytes(), 18},
      {"DOS 1.x media byte", WithoutParameterBlock(FatImage("-F 12", 360).Bytes()), 9},
      {"neither", WithoutParameterBlock(FatImage("-F 12", 720).Bytes()), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Shared, so that the test can still ask for the count while the sector reader uses the
    // source.
    const auto source = std::make_shared<CountingSource>(c.bytes);
    ImageSectors sectors(source);
    SectorData data{};
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(sectors.Read(0, 0, 1, data));
      EXPECT_TRUE(std::equal(data.begin(), data.end(), c.bytes.begin()));
    }
    // One read for each call: the boot sector is not kept, and no geometry has been looked for
    // yet.
    EXPECT_EQ(source->Reads(), 3u);
    std::size_t afterFirst = 0;
    std::size_t read = 0;
    for (int cylinder = 0; cylinder < 40; ++cylinder) {
      for (int head = 0; head < 2; ++head) {
        for (int sector = 1; sector <= 9; ++sector) {
          // The boot sector can be read without a geometry, so it would break both the expected
          // result and the count. That leaves 40 * 2 * 9 - 1 = 719 sectors.
          if (cylinder == 0 && head == 0 && sector == 1) continue;
          const bool ok = sectors.Read(cylinder, head, sector, data);
          ASSERT_EQ(ok, c.sectorsPerTrack != 0) << cylinder << "/" << head << "/" << sector;
          // With 18 sectors a track, cylinder 1, head 0, sector 1 gives (1*2+0)*18 + 0 = 36.
          // Without a geometry the number means nothing and is not used.
          const std::size_t lba = std::size_t((cylinder * 2 + head) * c.sectorsPerTrack + sector - 1);
          if (ok) {
            EXPECT_TRUE(std::equal(data.begin(), data.end(), c.bytes.begin() + lba * 512));
          } else {
            EXPECT_EQ(std::count(data.begin(), data.end(), 0), 512);
          }
          // Notes the count after the first sector, which includes finding the geometry. What
          // comes later can then be checked exactly, however many reads that took.
          if (++read == 1) afterFirst = source->Reads();
        }
      }
    }
    // Three boot sector reads, plus one for the sector itself when there is a geometry, are
    // accounted for; anything above that went into finding the geometry.
    EXPECT_GT(afterFirst, 3u + (c.sectorsPerTrack != 0 ? 1u : 0u));  // the geometry was read
    // With a geometry the other 718 sectors cost one read each. Without one they add none, so the
    // failed search is remembered and not repeated.
    EXPECT_EQ(source->Reads(), afterFirst + (c.sectorsPerTrack != 0 ? read - 1 : 0));
    // A disk without a geometry must still give its boot sector after all those failures.
    ASSERT_TRUE(sectors.Read(0, 0, 1, data));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), c.bytes.begin()));
  }
}

}  // namespace

}  // namespace calvo
