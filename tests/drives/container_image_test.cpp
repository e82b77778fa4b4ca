// Floppy images in containers and compressed with gzip read exactly as the
// raw image they were made from; damaged containers end as an unreadable
// disk, never as a crash or a hang; and disks of DOS 1.x, which have no
// parameter block, are read from the media byte of their FAT.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>

#include "media/disk_image.h"
#include "media/libdsk_decoder.h"
#include "drives/drives.h"
#include "support/container_fixtures.h"
#include "support/fat_image_builder.h"

namespace calvo {

namespace {

struct DriveView {
  std::vector<std::vector<DosDirEntry>> listings;
  DriveFreeSpace space;
  std::vector<SectorData> sectors;
};

bool SameEntries(const std::vector<DosDirEntry>& a, const std::vector<DosDirEntry>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DosDirEntry& x, const DosDirEntry& y) {
    return x.attributes == y.attributes && x.time == y.time && x.date == y.date && x.size == y.size && x.name == y.name;
  });
}

// Everything the screens read of the disk in drive A: listings of the
// directories named, the free space, and a few sectors by address.
using SectorAddresses = std::vector<std::array<int, 3>>;
const SectorAddresses TwoSidedAddresses = {{0, 0, 1}, {0, 0, 2}, {0, 1, 3}, {5, 1, 7}};

DriveView ViewOfDriveA(const std::vector<std::string>& directories,
                       const SectorAddresses& addresses = TwoSidedAddresses) {
  DriveView view;
  for (const std::string& directory : directories) {
    std::vector<DosDirEntry> entries;
    EXPECT_EQ(ListDriveDirectory('A', directory, entries), DriveStatus::Ok) << directory;
    view.listings.push_back(entries);
  }
  EXPECT_EQ(QueryDriveFreeSpace('A', view.space), DriveStatus::Ok);
  for (auto [cylinder, head, sector] : addresses) {
    SectorData data{};
    EXPECT_TRUE(ReadDriveSector('A', cylinder, head, sector, data));
    view.sectors.push_back(data);
  }
  return view;
}

void ExpectSameView(const DriveView& got, const DriveView& want) {
  ASSERT_EQ(got.listings.size(), want.listings.size());
  for (std::size_t i = 0; i < want.listings.size(); ++i) {
    EXPECT_TRUE(SameEntries(got.listings[i], want.listings[i])) << "listing " << i;
  }
  EXPECT_EQ(got.space.sectorsPerCluster, want.space.sectorsPerCluster);
  EXPECT_EQ(got.space.freeClusters, want.space.freeClusters);
  EXPECT_EQ(got.space.bytesPerSector, want.space.bytesPerSector);
  EXPECT_EQ(got.space.totalClusters, want.space.totalClusters);
  EXPECT_EQ(got.sectors, want.sectors);
}

// A 1.44 MB disk with a label, three levels of directories and a file of
// many clusters.
struct ExampleDisk : FatImage {
  ExampleDisk() : FatImage("-F 12", 1440) { Fill(*this); }
  static void Fill(FatImage& image) {
    image.SetLabel("CONTAINED");
    AddBreadthFirstTree(image);
    image.AddFile("BIG.BIN", std::string(40000, 'x'));
  }
};

const std::vector<std::string> ExampleDirectories = {"", "X", "Y", "X\\Z"};

TEST(ContainerImage, EveryContainerReadsAsTheRawImage) {
  ExampleDisk raw;
  DriveView want;
  {
    DriveVariable drive('A', raw.Path());
    want = ViewOfDriveA(ExampleDirectories);
  }
  ASSERT_EQ(want.listings[0].size(), 6u);  // label, A, B, X, Y, BIG
  TempDir dir;
  std::vector<std::string> containers;
  for (const std::string& type : ContainerTypes) {
    std::string why;
    const std::optional<std::string> made = ConvertImage(raw.Path(), type, dir.Path() + "/disk." + type, why);
    if (!made) {
      ADD_FAILURE() << "dsktrans cannot write " << type << " here: " << why;
      continue;
    }
    containers.push_back(*made);
  }
  GzipImage(raw.Path(), dir.Path() + "/disk.img.gz");
  containers.push_back(dir.Path() + "/disk.img.gz");
  // gzip of a container: what the gzip holds is detected in turn.
  GzipImage(dir.Path() + "/disk.imd", dir.Path() + "/disk.imd.gz");
  containers.push_back(dir.Path() + "/disk.imd.gz");
  for (const std::string& container : containers) {
    SCOPED_TRACE(container);
    DriveVariable drive('A', container);
    ExpectSameView(ViewOfDriveA(ExampleDirectories), want);
  }
}

TEST(ContainerImage, FormatComesFromTheContentNotTheName) {
  ExampleDisk raw;
  TempDir dir;
  std::string why;
  // An ImageDisk file named like a raw image, and a raw image named .imd.
  ASSERT_TRUE(ConvertImage(raw.Path(), "imd", dir.Path() + "/disk.img", why)) << why;
  RunCommand("cp " + ShellQuoted(raw.Path()) + " " + ShellQuoted(dir.Path() + "/raw.imd"));
  for (const char* name : {"/disk.img", "/raw.imd"}) {
    DriveVariable drive('A', dir.Path() + name);
    std::vector<DosDirEntry> entries;
    EXPECT_EQ(ListDriveDirectory('A', "X", entries), DriveStatus::Ok) << name;
    EXPECT_EQ(entries.size(), 4u) << name;
  }
}

TEST(ContainerImage, ContainerRewrittenBetweenTwoCallsIsReadAgain) {
  TempDir dir;
  const std::string path = dir.Path() + "/disk.imd";
  std::string why;
  FatImage first("-F 12", 720);
  first.AddFile("FIRST.TXT", "1");
  ASSERT_TRUE(ConvertImage(first.Path(), "imd", path, why)) << why;
  DriveVariable drive('A', path);
  std::vector<DosDirEntry> entries;
  ASSERT_EQ(ListDriveDirectory('A', "", entries), DriveStatus::Ok);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "FIRST.TXT");

  FatImage second("-F 12", 720);
  second.AddFile("SECOND.TXT", "22");
  second.AddFile("THIRD.TXT", "333");
  ASSERT_TRUE(ConvertImage(second.Path(), "imd", dir.Path() + "/next.imd", why)) << why;
  RunCommand("mv " + ShellQuoted(dir.Path() + "/next.imd") + " " + ShellQuoted(path));
  ASSERT_EQ(ListDriveDirectory('A', "", entries), DriveStatus::Ok);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "SECOND.TXT");
}

// DOS 1.x wrote no parameter block: the boot sector's bytes 11 to 35 are
// zeros (or code), and the media byte at the start of the FAT says which
// of the four formats the disk has.
TEST(Dos1Disk, ReadFromTheMediaByteOfTheFat) {
  const SectorAddresses OneSideAddresses = {{0, 0, 1}, {0, 0, 2}, {0, 0, 8}, {3, 0, 5}};
  struct Case {
    unsigned kilobytes;
    std::uint16_t sectorsPerCluster, totalClusters;
  };
  for (const Case& c : {Case{160, 1, 313}, Case{180, 1, 351}, Case{320, 2, 315}, Case{360, 2, 354}}) {
    SCOPED_TRACE(c.kilobytes);
    TempDir dir;
    const std::string path = dir.Path() + "/dos1.img";
    RunCommand("MTOOLS_SKIP_CHECK=1 mformat -C -f " + std::to_string(c.kilobytes) + " -i " + ShellQuoted(path) + " ::");
    RunCommand("printf 'hello' > " + ShellQuoted(dir.Path() + "/h.txt") +
               " && MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1 mcopy -i " + ShellQuoted(path) + " " +
               ShellQuoted(dir.Path() + "/h.txt") + " ::/HELLO.TXT" +
               " && MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1 mmd -i " + ShellQuoted(path) + " ::/SUB");
    DriveView want;
    {
      DriveVariable drive('A', path);
      want = ViewOfDriveA({"", "SUB"}, OneSideAddresses);
    }
    EXPECT_EQ(want.space.sectorsPerCluster, c.sectorsPerCluster);
    EXPECT_EQ(want.space.totalClusters, c.totalClusters);
    std::vector<std::uint8_t> bytes;
    {
      std::ifstream in(path, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::fill(bytes.begin() + 11, bytes.begin() + 36, std::uint8_t{0});
    FatImage::WriteFile(path, bytes);
    want.sectors[0] = {};
    std::copy(bytes.begin(), bytes.begin() + 512, want.sectors[0].begin());
    // The raw image, and the same disk in every container: a container's
    // own idea of the geometry gives way to the media byte.
    // dsktrans knows the 160 KB and 320 KB formats; a container that it
    // cannot read back as the raw image itself (its single-sided CFI stops
    // at track 21) proves nothing about our reading of it.
    std::vector<std::string> copies = {path};
    const std::string format = "ibm" + std::to_string(c.kilobytes);
    for (const std::string& type : ContainerTypes) {
      if (c.kilobytes != 160 && c.kilobytes != 320) break;
      std::string why;
      const std::string container = dir.Path() + "/dos1." + type;
      if (!ConvertImage(path, type, container, why, format)) {
        ADD_FAILURE() << "dsktrans cannot write " << type << " here: " << why;
        continue;
      }
      const std::string back = dir.Path() + "/back.img";
      std::remove(back.c_str());
      std::system(("dsktrans -itype " + type + " -format " + format + " -otype raw " + ShellQuoted(container) + " " +
                   ShellQuoted(back) + " >/dev/null 2>&1")
                      .c_str());
      if (ReadWholeFile(back) == ReadWholeFile(path)) copies.push_back(container);
    }
    EXPECT_GE(copies.size(), c.kilobytes == 160 || c.kilobytes == 320 ? 5u : 1u);
    for (const std::string& copy : copies) {
      SCOPED_TRACE(copy);
      DriveVariable drive('A', copy);
      const DriveView got = ViewOfDriveA({"", "SUB"}, OneSideAddresses);
      ExpectSameView(got, want);
      {
        DriveWalk walk('A');
        ExpectSameView(ViewOfDriveA({"", "SUB"}, OneSideAddresses), want);
      }
      ASSERT_EQ(got.listings[0].size(), 2u);
      EXPECT_EQ(got.listings[0][0].name, "HELLO.TXT");
    }
  }
}

TEST(Dos1Disk, MediaByteWithoutItsFillerOrOfAnotherKindIsNoDisk) {
  // 0xF9 is a media byte, but of no DOS 1.x format; FE without FF FF after
  // it is no FAT.
  for (std::array<std::uint8_t, 3> fatStart : {std::array<std::uint8_t, 3>{0xF9, 0xFF, 0xFF}, {0xFE, 0x00, 0xFF}}) {
    TempDir dir;
    std::vector<std::uint8_t> bytes(163840, 0);
    std::copy(fatStart.begin(), fatStart.end(), bytes.begin() + 512);
    FatImage::WriteFile(dir.Path() + "/d.img", bytes);
    DriveVariable drive('A', dir.Path() + "/d.img");
    std::vector<DosDirEntry> entries;
    EXPECT_EQ(ListDriveDirectory('A', "", entries), DriveStatus::Unreadable);
  }
}

std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(count);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

std::vector<std::uint8_t> Concatenated(std::string_view head, std::vector<std::uint8_t> tail) {
  std::vector<std::uint8_t> bytes(head.begin(), head.end());
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

TEST(DamagedContainer, EveryOneIsAnUnreadableDiskInBoundedTime) {
  ExampleDisk raw;
  TempDir dir;
  std::map<std::string, std::vector<std::uint8_t>> good;
  for (const std::string& type : ContainerTypes) {
    std::string why;
    if (ConvertImage(raw.Path(), type, dir.Path() + "/good." + type, why)) {
      good[type] = ReadFileBytes(dir.Path() + "/good." + type);
    }
  }
  GzipImage(raw.Path(), dir.Path() + "/good.gz");
  good["gz"] = ReadFileBytes(dir.Path() + "/good.gz");

  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases;
  for (const auto& [type, bytes] : good) {
    for (std::size_t keep : {std::size_t{10}, std::size_t{300}, bytes.size() / 2}) {
      cases.push_back(
          {type + " cut to " + std::to_string(keep), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + keep)});
    }
    if (type != "cfi") {  // CFI has no header to keep
      std::vector<std::uint8_t> garbage(bytes.begin(), bytes.begin() + 256);
      const std::vector<std::uint8_t> tail = RandomBytes(20000, 7);
      garbage.insert(garbage.end(), tail.begin(), tail.end());
      cases.push_back({type + " header then garbage", garbage});
    }
  }
  const std::string_view magics[] = {"EXTENDED CPC DSK File\r\nDisk-Info\r\n",
                                     "MV - CPCEMU Disk-File\r\nDisk-Info\r\n",
                                     "IMD 1.18: 01/01/2000 00:00:00\r\n\x1a",
                                     std::string_view("TD\0", 3),
                                     std::string_view("td\0", 3),
                                     "CQ\x14",
                                     "LBS\x01",
                                     "QRST",
                                     "ACT Apricot disk image\x1a\x04",
                                     "\x1f\x8b"};
  unsigned seed = 1;
  for (std::string_view magic : magics) {
    cases.push_back({"magic " + std::string(magic.substr(0, 4)) + " and random bytes",
                     Concatenated(magic, RandomBytes(4096, seed++))});
  }
  // An extended DSK header that claims 255 tracks of two sides, each of
  // the largest size its table can say.
  std::vector<std::uint8_t> huge(256, 0);
  const std::string_view edsk = magics[0];
  std::copy(edsk.begin(), edsk.end(), huge.begin());
  huge[0x30] = 255;
  huge[0x31] = 2;
  std::fill(huge.begin() + 0x34, huge.end(), std::uint8_t{0xFF});
  cases.push_back({"extended DSK claiming a huge disk", huge});
  // A gzip that unpacks to more than any floppy.
  const std::string zeros = dir.Path() + "/zeros";
  RunCommand("head -c 40000000 /dev/zero | gzip -c > " + ShellQuoted(zeros));
  cases.push_back({"gzip of 40 MB of zeros", ReadFileBytes(zeros)});

  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const std::string path = dir.Path() + "/damaged";
    FatImage::WriteFile(path, bytes);
    DriveVariable drive('A', path);
    std::vector<DosDirEntry> entries;
    const DriveStatus status = ListDriveDirectory('A', "", entries);
    EXPECT_TRUE(status == DriveStatus::Unreadable || status == DriveStatus::NoDisk);
    DriveFreeSpace space;
    EXPECT_NE(QueryDriveFreeSpace('A', space), DriveStatus::Ok);
  }
}

TEST(DamagedContainer, GzipInsideAGzipIsNotUnpackedAgain) {
  // A stream may unpack to itself; only one level is ever unpacked, and
  // what it holds is then read as it is.
  ExampleDisk raw;
  TempDir dir;
  GzipImage(raw.Path(), dir.Path() + "/once.gz");
  GzipImage(dir.Path() + "/once.gz", dir.Path() + "/twice.gz");
  const auto unpacked = DecodeDiskBytes(ReadFileBytes(dir.Path() + "/twice.gz"));
  ASSERT_NE(unpacked, nullptr);
  EXPECT_EQ(*unpacked, ReadFileBytes(dir.Path() + "/once.gz"));
  DriveVariable drive('A', dir.Path() + "/twice.gz");
  std::vector<DosDirEntry> entries;
  EXPECT_EQ(ListDriveDirectory('A', "", entries), DriveStatus::Unreadable);
}

TEST(DamagedContainer, DecoderLimitsHoldForBytesInMemory) {
  // The decoded size is bounded whatever the gzip stream says.
  std::vector<std::uint8_t> big(MaxDecodedDiskBytes + 1, 0);
  TempDir dir;
  FatImage::WriteFile(dir.Path() + "/big", big);
  RunCommand("gzip -c " + ShellQuoted(dir.Path() + "/big") + " > " + ShellQuoted(dir.Path() + "/big.gz"));
  EXPECT_EQ(DecodeDiskBytes(ReadFileBytes(dir.Path() + "/big.gz")), nullptr);
  big.resize(MaxDecodedDiskBytes);
  FatImage::WriteFile(dir.Path() + "/fits", big);
  RunCommand("gzip -c " + ShellQuoted(dir.Path() + "/fits") + " > " + ShellQuoted(dir.Path() + "/fits.gz"));
  const auto fits = DecodeDiskBytes(ReadFileBytes(dir.Path() + "/fits.gz"));
  ASSERT_NE(fits, nullptr);
  EXPECT_EQ(fits->size(), MaxDecodedDiskBytes);
}

// A sector the container does not hold (ImageDisk's "data unavailable")
// reads as zeros and is counted: the count the sidecar keeps for the disk.
TEST(ContainerImage, ASectorTheContainerLacksIsCounted) {
  TempDir dir;
  FatImage raw("-F 12", 360);
  raw.SetLabel("COUNTED");
  std::string why;
  ASSERT_TRUE(ConvertImage(raw.Path(), "imd", dir.Path() + "/disk.imd", why)) << why;
  std::string imd = ReadWholeFile(dir.Path() + "/disk.imd");
  // The last sector of the last track is empty, so dsktrans wrote it as a
  // filled one (type 2 and its byte); type 0 says its data is unavailable.
  ASSERT_GE(imd.size(), 2u);
  ASSERT_EQ(imd[imd.size() - 2], '\x02');
  imd.resize(imd.size() - 1);
  imd.back() = '\x00';
  const std::vector<std::uint8_t> bytes(imd.begin(), imd.end());
  std::uint32_t unread = 99;
  const std::optional<std::vector<std::uint8_t>> disk =
      DecodeContainerInChild(bytes, DecodeLimits{MaxDecodedDiskBytes, DecodeTimeLimitMs}, &unread);
  ASSERT_TRUE(disk.has_value()) << ContainerLibraryProblem();
  EXPECT_EQ(disk->size(), 360u * 1024);
  EXPECT_EQ(unread, 1u);
  std::uint32_t none = 99;
  const std::string whole = ReadWholeFile(dir.Path() + "/disk.imd");
  ASSERT_TRUE(DecodeContainerInChild(std::vector<std::uint8_t>(whole.begin(), whole.end()),
                                     DecodeLimits{MaxDecodedDiskBytes, DecodeTimeLimitMs}, &none));
  EXPECT_EQ(none, 0u);
}

}  // namespace

}  // namespace calvo
