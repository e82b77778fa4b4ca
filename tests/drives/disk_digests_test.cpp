// The hashes a walk takes: those of the libraries, as published for known
// inputs; one raw-image hash for a disk whether it comes raw, in a
// container or gzipped, with the file it came from hashed beside it; and
// the sectors an imaging tool filled in counted.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "media/data_digests.h"
#include "drives/drives.h"
#include "support/container_fixtures.h"
#include "support/fat_image_builder.h"

namespace calvo {

namespace {

// Checks digests at three levels: hashing of bytes in memory, hashing of a disk during a drive
// walk, and counting of filler sectors. The disk test gets its results through one helper that
// inserts an image, walks it and collects the digests, and compares them with digests computed
// directly from the file's bytes. Text reaches the hashing calls as a span that views the string
// without copying it, so the string must outlive the call.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(DataDigests, AreTheLibrariesOwnForKnownInputs) {
  struct Case {
    std::string input;
    const char* crc32;
    const char* md5;
    const char* sha1;
  };
  const Case cases[] = {
      {"", "00000000", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "352441c2", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {std::string(1000000, 'a'), "dc25bfbc", "7707d6ae4e027c70eea2a935c2296f21",
       "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const Case& c : cases) {
    // Only the first 8 characters label a failure, since one input is a million characters long.
    SCOPED_TRACE(c.input.substr(0, 8));
    const DataDigests whole = DigestsOf(Bytes(c.input));
    EXPECT_EQ(whole.crc32, c.crc32);
    EXPECT_EQ(whole.md5, c.md5);
    EXPECT_EQ(whole.sha1, c.sha1);
    EXPECT_EQ(whole.size, c.input.size());
    // Added in uneven pieces, the same.
    DataHasher pieces;
    // The million-byte input goes in as 244 pieces of 4097 bytes and a last one of 332. The empty
    // input never enters the loop, so Finish is also checked on a hasher that was given nothing.
    for (std::size_t at = 0; at < c.input.size(); at += 4097)
      pieces.Add(Bytes(std::string_view(c.input).substr(at, 4097)));
    const DataDigests added = pieces.Finish();
    EXPECT_EQ(added.crc32, c.crc32);
    EXPECT_EQ(added.sha1, c.sha1);
    // A file gets no MD5.
    EXPECT_EQ(DigestsOf(Bytes(c.input), DigestSet::CrcAndSha1).md5, "");
  }
  EXPECT_EQ(DigestProblem(), "");
}

// A file that cannot be opened gives an empty string, not an error.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The listing and the wait for the digests both happen while the walk is open and the disk is
// inserted. The walk is declared after the disk, so it ends first.
DiskDigests HashedInDriveA(const std::string& path) {
  InsertedDisk disk('A', path);
  DriveWalk walk('A', true);
  std::vector<DosDirEntry> entries;
  EXPECT_EQ(ListDriveDirectory('A', "", entries), DriveStatus::Ok) << path;
  return WalkedDiskDigests('A').get();
}

TEST(DiskDigests, ARawImageAndTheSameDiskInContainersGiveOneRawImageHash) {
  FatImage raw("-F 12", 360);
  raw.SetLabel("HASHED");
  raw.AddFile("DATA.BIN", std::string(5000, 'd'));
  const DiskDigests plain = HashedInDriveA(raw.Path());
  ASSERT_TRUE(plain.hashed);
  const std::string rawBytes = FileBytes(raw.Path());
  EXPECT_EQ(plain.raw.sha1, DigestsOf(Bytes(rawBytes)).sha1);
  EXPECT_EQ(plain.raw.size, rawBytes.size());
  // A raw image is itself the disk, so no separate source file is reported.
  EXPECT_EQ(plain.sourceKind, "");
  EXPECT_EQ(plain.source.sha1, "");
  EXPECT_EQ(plain.badSectors, 0);

  TempDir dir;
  struct Made {
    std::string path;
    const char* kind;
  };
  std::vector<Made> made;
  for (const char* type : {"imd", "tele"}) {
    std::string why;
    if (const std::optional<std::string> container = ConvertImage(raw.Path(), type, dir.Path() + "/disk." + type, why))
      made.push_back({*container, "container"});
    else
      ADD_FAILURE() << "dsktrans cannot write " << type << ": " << why;
  }
  GzipImage(raw.Path(), dir.Path() + "/disk.img.gz");
  made.push_back({dir.Path() + "/disk.img.gz", "gzip"});
  for (const Made& m : made) {
    SCOPED_TRACE(m.path);
    const DiskDigests digests = HashedInDriveA(m.path);
    ASSERT_TRUE(digests.hashed);
    EXPECT_EQ(digests.raw.crc32, plain.raw.crc32);
    EXPECT_EQ(digests.raw.md5, plain.raw.md5);
    EXPECT_EQ(digests.raw.sha1, plain.raw.sha1);
    EXPECT_EQ(digests.sourceKind, m.kind);
    const std::string file = FileBytes(m.path);
    EXPECT_EQ(digests.source.sha1, DigestsOf(Bytes(file)).sha1);
    EXPECT_EQ(digests.source.size, file.size());
    // Shows that the source hash is taken from the container file and is not a copy of the
    // raw-image hash.
    EXPECT_NE(digests.source.sha1, digests.raw.sha1);
  }
  // Without a hashing walk, nothing is hashed.
  InsertedDisk disk('A', raw.Path());
  DriveWalk walk('A');
  EXPECT_FALSE(WalkedDiskDigests('A').get().hashed);
}

TEST(DiskDigests, SectorsAnImagingToolFilledInAreCounted) {
  std::string disk(512 * 6, '\0');
  // Repeats the filler from the start of the sector and cuts the last copy where the length ends:
  // 11 characters fit 46 times into 512 bytes, leaving 6.
  auto fill = [&](std::size_t sector, std::string_view filler, std::size_t length = 512) {
    for (std::size_t i = 0; i < length; ++i) disk[sector * 512 + i] = filler[i % filler.size()];
  };
  fill(1, "BAD SECTOR ");
  fill(3, "-=[BAD SECTOR]=-");
  fill(4, "BAD SECTOR ", 500);  // filled only in part: data that says so
  fill(5, "\xF6");              // a formatted, empty sector
  // Sectors 1 and 3 count; 0 and 2 are zeros, 4 ends in 12 zero bytes, and 5 holds no filler text.
  EXPECT_EQ(FillerSectors(Bytes(disk)), 2);
}

}  // namespace

}  // namespace calvo
