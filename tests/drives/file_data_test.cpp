// A file's data read through the drive layer: along its cluster chain on an
// image (raw or gzip), as the host file on a folder; bounded by the
// caller, and refused where the chain breaks the walk's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include <sys/stat.h>

#include "bytes/byte_order.h"
#include "drives/drives.h"
#include "fat/fat_dir_entry.h"
#include "support/container_fixtures.h"
#include "support/fat_image_builder.h"

namespace calvo {

namespace {

// Clusters of the 1.44 MB disk's data area.
constexpr unsigned ClusterCount = 2847;

// Steps through the alphabet by 7, repeating every 26 bytes. As 512 is not a multiple of 26, each
// of the first six clusters starts at a different letter (offsets 0, 18, 10, 2, 20, 12), so a
// swapped or repeated cluster shows up in a comparison.
std::string Pattern(std::size_t length) {
  std::string text(length, '\0');
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i * 7 % 26);
  return text;
}

// Five full clusters hold 2560 bytes and the sixth the other 440, so reading must stop inside the
// last cluster.
const std::string BigContent = Pattern(3000);  // six clusters

// Built at the first call and shared by the tests from then on. It must stay unchanged; tests that
// need damage work on a copy of its bytes.
const FatImage& GoodImage() {
  static const std::unique_ptr<FatImage> image = [] {
    auto built = std::make_unique<FatImage>("-F 12", 1440);
    built->SetLabel("FILES");
    built->AddFile("SMALL.TXT", "hello");
    built->AddFile("BIG.BIN", BigContent);
    built->AddFile("EMPTY.TXT", "");
    built->MakeDirectory("X");
    built->AddFile("X\\C.TXT", "in x");
    return built;
  }();
  return *image;
}

// The root slot of an 11-byte name.
std::size_t RootSlotOf(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  const std::size_t end = Mkfs1440Offset::Root + Mkfs1440RootSlots * DirSlotBytes;
  for (std::size_t at = Mkfs1440Offset::Root; at < end; at += DirSlotBytes) {
    if (std::equal(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at))) return at;
  }
  ADD_FAILURE() << name << " not in the root";
  return Mkfs1440Offset::Root;
}

unsigned StartCluster(const std::vector<std::uint8_t>& bytes, std::size_t slot) {
  return ReadLe16(bytes, slot + DirSlotOffset::StartCluster);
}

std::string Read(const std::string& dir, const std::string& name, std::uint64_t maxBytes, DriveStatus expected) {
  std::vector<std::uint8_t> data;
  EXPECT_EQ(ReadDriveFile('A', dir, name, maxBytes, data), expected) << dir << "\\" << name;
  return {data.begin(), data.end()};
}

struct ReadCase {
  const char* dir;
  const char* name;
  std::uint64_t maxBytes;
  DriveStatus status;
  std::string data;
};

const ReadCase GoodReads[] = {
    {"", "SMALL.TXT", 1 << 20, DriveStatus::Ok, "hello"},
    {"", "BIG.BIN", 1 << 20, DriveStatus::Ok, BigContent},
    {"", "BIG.BIN", 10, DriveStatus::Ok, BigContent.substr(0, 10)},
    {"", "BIG.BIN", 512, DriveStatus::Ok, BigContent.substr(0, 512)},
    {"", "BIG.BIN", 513, DriveStatus::Ok, BigContent.substr(0, 513)},
    {"", "EMPTY.TXT", 1 << 20, DriveStatus::Ok, ""},
    {"X", "C.TXT", 1 << 20, DriveStatus::Ok, "in x"},
    {"", "X", 1 << 20, DriveStatus::NotFound, ""},      // a directory
    {"", "FILES", 1 << 20, DriveStatus::NotFound, ""},  // the volume label
    {"", "NONE.TXT", 1 << 20, DriveStatus::NotFound, ""},
    {"NOWHERE", "C.TXT", 1 << 20, DriveStatus::NotFound, ""},
};

void ExpectGoodReads() {
  for (const ReadCase& c : GoodReads) {
    EXPECT_EQ(Read(c.dir, c.name, c.maxBytes, c.status), c.data) << c.name << " " << c.maxBytes;
  }
}

TEST(DriveFileData, ReadAlongTheChainWithAndWithoutAWalk) {
  DriveVariable drive('A', GoodImage().Path());
  ExpectGoodReads();
  // The same table is read again, now inside a walk that lasts until the test ends.
  DriveWalk walk('A');
  ExpectGoodReads();
  std::vector<DosDirEntry> entries;
  EXPECT_EQ(ListDriveDirectory('A', "X", entries), DriveStatus::Ok);  // the walk goes on
  EXPECT_EQ(Read("", "SMALL.TXT", 100, DriveStatus::Ok), "hello");
}

TEST(DriveFileData, GzipImageReadsAsTheRawOne) {
  TempDir dir;
  GzipImage(GoodImage().Path(), dir.Path() + "/disk.img.gz");
  DriveVariable drive('A', dir.Path() + "/disk.img.gz");
  ExpectGoodReads();
}

// 'damage' gets a copy of the good image, the file's root slot and its first cluster. 'length'
// says how much of BigContent must come back, and is 0 for a refused read.
struct ChainDamage {
  const char* what;
  std::function<void(std::vector<std::uint8_t>&, std::size_t slot, unsigned first)> damage;
  DriveStatus status;
  std::size_t length;  // of the data read when Ok
};

// Changes the entry in one FAT only; another copy on the disk keeps its old value.
void SetFat(std::vector<std::uint8_t>& bytes, unsigned cluster, unsigned value) {
  PokeFat12(bytes, Mkfs1440Offset::Fat, cluster, value);
}

const ChainDamage ChainDamages[] = {
    {"loop back to the first cluster", [](auto& b, std::size_t, unsigned first) { SetFat(b, first + 2, first); },
     DriveStatus::Unreadable, 0},
    {"next cluster past the last one",
     [](auto& b, std::size_t, unsigned first) { SetFat(b, first + 1, ClusterCount + 2); }, DriveStatus::Unreadable, 0},
    {"free cluster inside the chain", [](auto& b, std::size_t, unsigned first) { SetFat(b, first + 1, 0); },
     DriveStatus::Unreadable, 0},
    {"size longer than the chain", [](auto& b, std::size_t, unsigned first) { SetFat(b, first + 3, 0xFFF); },
     DriveStatus::Unreadable, 0},
    {"start cluster 0 with a size",
     [](auto& b, std::size_t slot, unsigned) { Poke16(b, slot + DirSlotOffset::StartCluster, 0); },
     DriveStatus::Unreadable, 0},
    {"start cluster past the last one",
     [](auto& b, std::size_t slot, unsigned) { Poke16(b, slot + DirSlotOffset::StartCluster, ClusterCount + 2); },
     DriveStatus::Unreadable, 0},
    {"image cut inside the file",
     [](auto& b, std::size_t, unsigned first) {
       b.resize(Mkfs1440Offset::Data + (first - 2 + 3) * Mkfs1440ClusterBytes);
     },
     DriveStatus::Unreadable, 0},
    {"chain longer than the size: read up to the size",
     [](auto& b, std::size_t slot, unsigned) { Poke32(b, slot + DirSlotOffset::Size, 700); }, DriveStatus::Ok, 700},
    {"size 0 with a start cluster",
     [](auto& b, std::size_t slot, unsigned) { Poke32(b, slot + DirSlotOffset::Size, 0); }, DriveStatus::Ok, 0},
};

TEST(DriveFileData, BrokenChainsAreRefused) {
  TempDir dir;
  const std::string path = dir.Path() + "/damaged.img";
  // The file does not exist yet; each round writes it before reading, and the drive is looked up
  // again on every call.
  DriveVariable drive('A', path);
  for (const ChainDamage& c : ChainDamages) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes = GoodImage().Bytes();
    const std::size_t slot = RootSlotOf(bytes, "BIG     BIN");
    c.damage(bytes, slot, StartCluster(bytes, slot));
    FatImage::WriteFile(path, bytes);
    // A broken chain must not hand out the part read before the break: the expected data is then
    // empty.
    EXPECT_EQ(Read("", "BIG.BIN", 1 << 20, c.status), BigContent.substr(0, c.length));
    // A bound below the break reads what lies before it.
    if (c.status == DriveStatus::Unreadable && StartCluster(bytes, slot) != 0 &&
        StartCluster(bytes, slot) <= ClusterCount + 1) {
      // 100 bytes fit in the first cluster, which lies before every break in the table. The
      // condition leaves out the cases whose start cluster is itself invalid, outside 2 to 2848.
      EXPECT_EQ(Read("", "BIG.BIN", 100, DriveStatus::Ok), BigContent.substr(0, 100));
    }
    // Damage to one file must not affect another on the same disk.
    EXPECT_EQ(Read("", "SMALL.TXT", 1 << 20, DriveStatus::Ok), "hello");
  }
}

TEST(DriveFileData, FolderFilesByTheirShortNames) {
  TempDir dir;
  WriteWholeFile(dir.Path() + "/readme.txt", "plain");
  WriteWholeFile(dir.Path() + "/A Long Name.document", BigContent);
  ASSERT_EQ(::mkdir((dir.Path() + "/sub").c_str(), 0755), 0);
  WriteWholeFile(dir.Path() + "/sub/inner.dat", "deep");
  ASSERT_EQ(::mkfifo((dir.Path() + "/pipe").c_str(), 0644), 0);
  DriveVariable drive('A', dir.Path());
  for (bool walked : {false, true}) {
    // A null pointer means no walk; otherwise the walk lasts until the round ends.
    std::unique_ptr<DriveWalk> walk = walked ? std::make_unique<DriveWalk>('A') : nullptr;
    EXPECT_EQ(Read("", "README.TXT", 100, DriveStatus::Ok), "plain");
    // The short name drops the blanks, keeps six letters before ~1, and cuts the extension to
    // three.
    EXPECT_EQ(Read("", "ALONGN~1.DOC", 1 << 20, DriveStatus::Ok), BigContent);
    EXPECT_EQ(Read("", "ALONGN~1.DOC", 4, DriveStatus::Ok), BigContent.substr(0, 4));
    EXPECT_EQ(Read("SUB", "INNER.DAT", 100, DriveStatus::Ok), "deep");
    EXPECT_EQ(Read("", "SUB", 100, DriveStatus::NotFound), "");
    EXPECT_EQ(Read("", "PIPE", 100, DriveStatus::NotFound), "");  // never listed, never opened
    // The file exists under this very name on the host, yet only its upper-case short name finds
    // it.
    EXPECT_EQ(Read("", "readme.txt", 100, DriveStatus::NotFound), "");
  }
}

// Even the folder of this path is missing, and the status is still NoDisk, not NotFound.
TEST(DriveFileData, NoDiskInTheDrive) {
  DriveVariable drive('A', "/nonexistent/calvodir/disk.img");
  EXPECT_EQ(Read("", "A.TXT", 100, DriveStatus::NoDisk), "");
}

}  // namespace

}  // namespace calvo
