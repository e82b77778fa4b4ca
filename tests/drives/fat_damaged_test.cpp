// Damaged images: each row corrupts structural bytes of one good image and
// names the status the drive calls must end in. None may crash or hang.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "bytes/byte_order.h"
#include "fat/fat_dir_entry.h"
#include "drives/drives.h"
#include "support/case_name.h"
#include "support/fat_image_builder.h"

namespace calvo {

namespace {

// A directory entry takes 32 bytes, so one cluster of 512 bytes holds 512 / 32 = 16 slots.
constexpr std::size_t SlotsPerCluster = Mkfs1440ClusterBytes / 32;

// Root: label, A.TXT, X. X: ".", "..", C.TXT, Z. Z: ".", "..", E.TXT.
struct Disk {
  // The whole image, owned by this object, so a row can damage it without touching the shared good
  // image.
  std::vector<std::uint8_t> bytes;

  // Gives a byte offset into the image, not a slot number. Slot 0 is the label, so X in slot 2
  // starts 64 bytes into the root.
  static std::size_t RootSlot(unsigned index) { return Mkfs1440Offset::Root + 32 * index; }
  // Data clusters are numbered from 2, so cluster 2 lies right at the start of the data area. Slot
  // 2 of cluster 3 is at Data + 512 + 64. The subtraction is unsigned: passing cluster 0 or 1
  // would wrap round to an offset far outside the image.
  static std::size_t ClusterSlot(unsigned cluster, unsigned index) {
    return Mkfs1440Offset::Data + (cluster - 2) * Mkfs1440ClusterBytes + 32 * index;
  }
  // Reads the bytes as they are now. Once a row has overwritten a start cluster, X() and Z()
  // follow the damaged number, so take what is needed from them first.
  unsigned StartCluster(std::size_t slot) const { return ReadLe16(bytes, slot + DirSlotOffset::StartCluster); }
  std::size_t XSlot() const { return RootSlot(2); }
  unsigned X() const { return StartCluster(XSlot()); }
  // Z comes after ".", ".." and C.TXT, hence index 3. The offset depends on the start cluster in
  // X's root slot, which must still be intact.
  std::size_t ZSlot() const { return ClusterSlot(X(), 3); }
  unsigned Z() const { return StartCluster(ZSlot()); }

  // Fills the rest of a directory cluster with deleted entries, so that
  // the directory has no end marker and goes on along its chain.
  void DropEndMarker(unsigned cluster, unsigned usedSlots) {
    // X uses four slots, so a call with 4 marks slots 4 to 15. The first byte alone decides that
    // an entry is deleted.
    for (unsigned i = usedSlots; i < SlotsPerCluster; ++i) {
      Poke8(bytes, ClusterSlot(cluster, i), 0xE5);
    }
  }
  // Writes names and attributes into consecutive slots from byte offset first. The running number
  // keeps the names distinct, and the other fields keep what the image held. The caller must keep
  // all count slots inside the directory meant.
  void FillWithFiles(std::size_t first, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      const std::string name = "F" + std::to_string(1000 + i) + "    TXT";
      std::copy(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(first + 32 * i));
      Poke8(bytes, first + 32 * i + 11, 0x20);
    }
  }
};

// One row of the table. The expected status is that of listing path; free space has its own flag,
// because a broken directory leaves it readable.
struct DamageCase {
  const char* what;
  std::function<void(Disk&)> damage;
  const char* path;
  DriveStatus expected;
  bool bootSectorBroken;     // free space is then unreadable too
  int expectedEntries = -1;  // checked when not -1
};

// Builds the image on the first call and hands out the same one afterwards. The order of the calls
// below matters: it puts the label, A.TXT and X into root slots 0, 1 and 2, and C.TXT before Z
// inside X, which is where Disk looks for them.
const FatImage& GoodImage() {
  static const std::unique_ptr<FatImage> image = [] {
    auto built = std::make_unique<FatImage>("-F 12", 1440);
    built->SetLabel("DAMAGED");
    built->AddFile("A.TXT", "a");
    built->MakeDirectory("X");
    built->AddFile("X\\C.TXT", "c");
    built->MakeDirectory("X\\Z");
    built->AddFile("X\\Z\\E.TXT", "e");
    return built;
  }();
  return *image;
}

// Offsets count from the start of the image, where the boot sector lies, so 11 is the offset
// within the parameter block as well.
void Bpb16(Disk& d, std::size_t offset, unsigned value) { Poke16(d.bytes, offset, value); }

const DamageCase Cases[] = {
    {"bytes per sector 0", [](Disk& d) { Bpb16(d, 11, 0); }, "", DriveStatus::Unreadable, true},
    {"bytes per sector 3", [](Disk& d) { Bpb16(d, 11, 3); }, "", DriveStatus::Unreadable, true},
    {"bytes per sector 8", [](Disk& d) { Bpb16(d, 11, 8); }, "", DriveStatus::Unreadable, true},
    {"bytes per sector 8192", [](Disk& d) { Bpb16(d, 11, 8192); }, "", DriveStatus::Unreadable, true},
    {"sectors per cluster 0", [](Disk& d) { Poke8(d.bytes, 13, 0); }, "", DriveStatus::Unreadable, true},
    {"sectors per cluster 3", [](Disk& d) { Poke8(d.bytes, 13, 3); }, "", DriveStatus::Unreadable, true},
    {"cluster of 64 KiB", [](Disk& d) { Poke8(d.bytes, 13, 128); }, "", DriveStatus::Unreadable, true},
    {"reserved sectors 0", [](Disk& d) { Bpb16(d, 14, 0); }, "", DriveStatus::Unreadable, true},
    {"number of FATs 0", [](Disk& d) { Poke8(d.bytes, 16, 0); }, "", DriveStatus::Unreadable, true},
    {"number of FATs 3", [](Disk& d) { Poke8(d.bytes, 16, 3); }, "", DriveStatus::Unreadable, true},
    {"root entries 0", [](Disk& d) { Bpb16(d, 17, 0); }, "", DriveStatus::Unreadable, true},
    {"root entries past the image", [](Disk& d) { Bpb16(d, 17, 0xFFF0); }, "", DriveStatus::Unreadable, true},
    {"total sectors 0", [](Disk& d) { Bpb16(d, 19, 0); }, "", DriveStatus::Unreadable, true},
    {"FAT too small for the clusters claimed",
     [](Disk& d) {
       // With the 16-bit total at zero, the 32-bit total at offset 32 counts instead. Its huge
       // value claims far more clusters than the FAT has entries for.
       Bpb16(d, 19, 0);
       Poke32(d.bytes, 32, 0x7FFFFFFF);
     },
     "", DriveStatus::Unreadable, true},
    {"sectors per FAT 0", [](Disk& d) { Bpb16(d, 22, 0); }, "", DriveStatus::Unreadable, true},
    {"media byte 0", [](Disk& d) { Poke8(d.bytes, 21, 0); }, "", DriveStatus::Unreadable, true},
    {"truncated image, root intact", [](Disk& d) { d.bytes.resize(Mkfs1440Offset::Data + Mkfs1440ClusterBytes); }, "",
     DriveStatus::Ok, false, 3},
    {"truncated image, sub-directory past the end",
     [](Disk& d) { d.bytes.resize(Mkfs1440Offset::Data + Mkfs1440ClusterBytes); }, "X", DriveStatus::Unreadable, false},
    {"sub-directory at cluster 4095", [](Disk& d) { Poke16(d.bytes, d.XSlot() + DirSlotOffset::StartCluster, 4095); },
     "X", DriveStatus::Unreadable, false},
    {"root still lists beside a bad cluster number",
     [](Disk& d) { Poke16(d.bytes, d.XSlot() + DirSlotOffset::StartCluster, 4095); }, "", DriveStatus::Ok, false, 3},
    {"sub-directory at cluster 1", [](Disk& d) { Poke16(d.bytes, d.XSlot() + DirSlotOffset::StartCluster, 1); }, "X",
     DriveStatus::Unreadable, false},
    {"sub-directory at cluster 0, the root",
     [](Disk& d) { Poke16(d.bytes, d.XSlot() + DirSlotOffset::StartCluster, 0); }, "X", DriveStatus::Unreadable, false},
    {"sub-directory pointing at its parent",
     [](Disk& d) { Poke16(d.bytes, d.ZSlot() + DirSlotOffset::StartCluster, d.X()); }, "X\\Z", DriveStatus::Unreadable,
     false},
    {"path through \".\"", [](Disk&) {}, "X\\.", DriveStatus::Unreadable, false},
    {"path through \"..\"", [](Disk&) {}, "X\\Z\\..", DriveStatus::Unreadable, false},
    {"cyclic chain, end marker before the cycle",
     [](Disk& d) { PokeFat12(d.bytes, Mkfs1440Offset::Fat, d.X(), d.X()); }, "X", DriveStatus::Ok, false, 4},
    {"cyclic chain without end marker",
     [](Disk& d) {
       // Without this the end marker in slot 4 would stop the listing before the chain is
       // followed, and the row would end in Ok with four entries like the one above.
       d.DropEndMarker(d.X(), 4);
       // The FAT entry of X names X itself, so following the chain comes back to the same cluster
       // without end. The listing has to notice this and stop.
       PokeFat12(d.bytes, Mkfs1440Offset::Fat, d.X(), d.X());
     },
     "X", DriveStatus::Unreadable, false},
    {"chain running into a free cluster",
     [](Disk& d) {
       d.DropEndMarker(d.X(), 4);
       // Zero in the FAT marks a free cluster: it is neither a next cluster nor an end of chain,
       // so the directory cannot be continued.
       PokeFat12(d.bytes, Mkfs1440Offset::Fat, d.X(), 0);
     },
     "X", DriveStatus::Unreadable, false},
    {"chain running into a bad-cluster mark",
     [](Disk& d) {
       d.DropEndMarker(d.X(), 4);
       // 0xFF7 sits just below the end-of-chain values 0xFF8 to 0xFFF. Taking it for an end would
       // turn this row into Ok.
       PokeFat12(d.bytes, Mkfs1440Offset::Fat, d.X(), 0xFF7);
     },
     "X", DriveStatus::Unreadable, false},
    {"sub-directory filling its cluster without end marker",
     [](Disk& d) { d.FillWithFiles(Disk::ClusterSlot(d.Z(), 3), SlotsPerCluster - 3); }, "X\\Z", DriveStatus::Ok, false,
     static_cast<int>(SlotsPerCluster)},
    {"root filling all its entries without end marker", [](Disk& d) { d.FillWithFiles(Disk::RootSlot(3), 224 - 3); },
     "", DriveStatus::Ok, false, 224},
};

// GoogleTest finds this by argument lookup and prints the row's text in place of a dump of its
// bytes.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.what; }

// GoogleTest needs a distinct name for each row, so two rows must not have texts that turn into
// the same name.
std::string CaseName(const ::testing::TestParamInfo<DamageCase>& info) { return CaseNameOf(info.param.what); }

// Each case is a test of its own, so that CTest runs them side by side.
class DamagedImageCase : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedImageCase, EveryCaseEndsInAStatus) {
  TempDir dir;
  const std::string path = dir.Path() + "/damaged.img";
  // The file does not exist yet; it need only be there by the first drive call below.
  DriveVariable drive('A', path);
  {
    const DamageCase& c = GetParam();
    Disk disk{GoodImage().Bytes()};
    c.damage(disk);
    FatImage::WriteFile(path, disk.bytes);

    std::vector<DosDirEntry> entries;
    EXPECT_EQ(ListDriveDirectory('A', c.path, entries), c.expected);
    if (c.expectedEntries >= 0) {
      EXPECT_EQ(entries.size(), static_cast<std::size_t>(c.expectedEntries));
    }
    // A failed listing must not hand back what it read before the fault. In the cyclic row four
    // good entries come first, and still none may be returned.
    if (c.expected != DriveStatus::Ok) {
      EXPECT_TRUE(entries.empty());
    }

    DriveFreeSpace space;
    EXPECT_EQ(QueryDriveFreeSpace('A', space), c.bootSectorBroken ? DriveStatus::Unreadable : DriveStatus::Ok);

    // The boot sector comes back raw however wrong it is: the caller judges it.
    SectorData sector{};
    EXPECT_TRUE(ReadDriveSector('A', 0, 0, 1, sector));
    EXPECT_TRUE(std::equal(sector.begin(), sector.end(), disk.bytes.begin()));

    // A walk of the disk, whether its volume opens or not, reads each
    // sector as the drive alone reads it.
    const std::array<int, 3> addresses[] = {{0, 0, 1}, {0, 0, 2}, {0, 1, 3}, {1, 0, 1}, {79, 1, 18}};
    // The addresses range from the boot sector to sector (79*2+1)*18+17 = 2879, the last of the
    // disk. In the truncated rows that one lies past the end of the file, so failing reads are
    // compared too.
    std::vector<std::pair<bool, SectorData>> alone;
    for (auto [cylinder, head, number] : addresses) {
      // The sector is passed by reference and copied inside emplace_back, after the read has
      // filled it, so the pair holds the new bytes whichever argument is evaluated first.
      alone.emplace_back(ReadDriveSector('A', cylinder, head, number, sector), sector);
    }
    DriveWalk walk('A');
    for (std::size_t i = 0; i < std::size(addresses); ++i) {
      const auto [cylinder, head, number] = addresses[i];
      // Stops bytes left over from an earlier read from passing the comparison below.
      sector.fill(0xAA);
      EXPECT_EQ(ReadDriveSector('A', cylinder, head, number, sector), alone[i].first) << i;
      EXPECT_EQ(sector, alone[i].second) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedImageCase, ::testing::ValuesIn(Cases), CaseName);

TEST(DamagedImage, NamesKeepControlAndHighBytes) {
  Disk disk{GoodImage().Bytes()};
  // A raw 8+3 name without a dot. The spaces pad both parts and are dropped in the listing, which
  // puts the dot between "J" and 0x82.
  const std::uint8_t name[11] = {0x1B, '[', '2', 'J', ' ', ' ', ' ', ' ', 0x82, 0xE1, ' '};
  std::copy(std::begin(name), std::end(name), disk.bytes.begin() + Disk::RootSlot(1));
  // Replaces the "C" of C.TXT. A stored 0xE5 would mark the entry as deleted, and it would be
  // missing from the listing.
  Poke8(disk.bytes, Disk::ClusterSlot(disk.X(), 2), 0x05);  // stands for 0xE5
  TempDir dir;
  const std::string path = dir.Path() + "/names.img";
  FatImage::WriteFile(path, disk.bytes);
  DriveVariable drive('A', path);

  std::vector<DosDirEntry> entries;
  ASSERT_EQ(ListDriveDirectory('A', "", entries), DriveStatus::Ok);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].name, "\x1B[2J.\x82\xE1");
  ASSERT_EQ(ListDriveDirectory('A', "X", entries), DriveStatus::Ok);
  // The vector still held the root's three entries; four here, not seven, shows that a listing
  // replaces its contents.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[2].name, "\xE5.TXT");
}

// A file of 100 bytes is there but cannot fill a 512-byte boot sector, so the drive is unreadable
// rather than without a disk.
TEST(DamagedImage, ImageShorterThanABootSector) {
  TempDir dir;
  const std::string path = dir.Path() + "/tiny.img";
  FatImage::WriteFile(path, std::vector<std::uint8_t>(100, 0xF6));
  DriveVariable drive('A', path);
  std::vector<DosDirEntry> entries;
  EXPECT_EQ(ListDriveDirectory('A', "", entries), DriveStatus::Unreadable);
  SectorData sector{};
  EXPECT_FALSE(ReadDriveSector('A', 0, 0, 1, sector));
}

}  // namespace

}  // namespace calvo
