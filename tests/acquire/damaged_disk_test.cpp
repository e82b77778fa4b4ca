// Damaged images through the whole probe and the information screen: every
// case ends in the program's messages, never in a crash or a hang.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "bytes/byte_order.h"
#include "fat/fat_dir_entry.h"
#include "acquire/disk_info.h"
#include "acquire/probe.h"
#include "catalog/shared_state.h"
#include "support/case_name.h"
#include "support/fat_image_builder.h"
#include "support/hostile_images.h"
#include "support/headless_session.h"
#include "watched_screen.h"

namespace calvo {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Root: label, A.TXT, X. X: ".", "..", C.TXT, Z. Z: ".", "..", E.TXT.
const Bytes& GoodImage() {
  static const Bytes bytes = [] {
    FatImage image("", 1440);
    image.SetLabel("DAMAGED");
    image.AddFile("A.TXT", "a");
    image.MakeDirectory("X");
    image.AddFile("X\\C.TXT", "c");
    image.MakeDirectory("X\\Z");
    image.AddFile("X\\Z\\E.TXT", "e");
    return image.Bytes();
  }();
  return bytes;
}

std::size_t XSlot() { return Mkfs1440Offset::Root + 2 * 32; }
unsigned StartCluster(const Bytes& b, std::size_t slot) { return ReadLe16(b, slot + DirSlotOffset::StartCluster); }
std::size_t ZSlot(const Bytes& b) {
  return Mkfs1440Offset::Data + (StartCluster(b, XSlot()) - 2) * Mkfs1440ClusterBytes + 3 * 32;
}

const std::string Dir = "ERROR READING DIRECTORY!!!";
const std::string Free = "ERROR READING FREE SPACE!!!";

struct DamageCase {
  const char* what;
  std::function<void(Bytes&)> damage;
  std::vector<std::string> alerts;  // of the probe
  bool panel;                       // the information screen still shows its panel
  std::string diskType = "ERROR";   // as the probe finds it
  int mostLines = 3;                // file lines the walk may still find
};

const Bytes& ManyLinkedDirectories() {
  static const Bytes bytes = ManyLinkedDirectoriesImage();
  return bytes;
}

const DamageCase Cases[] = {
    {"bytes per sector 0", [](Bytes& b) { Poke16(b, 11, 0); }, {Dir, Free}, false},
    {"bytes per sector 3", [](Bytes& b) { Poke16(b, 11, 3); }, {Dir, Free}, false},
    {"sectors per cluster 0", [](Bytes& b) { Poke8(b, 13, 0); }, {Dir, Free}, false},
    {"number of FATs 0", [](Bytes& b) { Poke8(b, 16, 0); }, {Dir, Free}, false},
    {"root entries past the image", [](Bytes& b) { Poke16(b, 17, 0xFFF0); }, {Dir, Free}, false},
    {"total sectors 0", [](Bytes& b) { Poke16(b, 19, 0); }, {Dir, Free}, false},
    {"sectors per FAT 0", [](Bytes& b) { Poke16(b, 22, 0); }, {Dir, Free}, false},
    {"shorter than a boot sector", [](Bytes& b) { b.resize(100); }, {Dir, Free}, false},
    {"empty image file", [](Bytes& b) { b.clear(); }, {Dir, Free}, false},
    {"noise",
     [](Bytes& b) {
       std::uint32_t seed = 12345;
       for (auto& byte : b) byte = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
     },
     {Dir, Free},
     false},
    {"truncated inside the data area", [](Bytes& b) { b.resize(Mkfs1440Offset::Data + 512); }, {Dir}, true},
    {"sub-directory at a cluster off the disk",
     [](Bytes& b) { Poke16(b, XSlot() + DirSlotOffset::StartCluster, 4095); },
     {Dir},
     true},
    {"sub-directory at cluster 0, the root",
     [](Bytes& b) { Poke16(b, XSlot() + DirSlotOffset::StartCluster, 0); },
     {Dir},
     true},
    {"sub-directory pointing at its parent",
     [](Bytes& b) { Poke16(b, ZSlot(b) + DirSlotOffset::StartCluster, StartCluster(b, XSlot())); },
     {Dir},
     true},
    {"cyclic directory chain without end marker",
     [](Bytes& b) {
       unsigned x = StartCluster(b, XSlot());
       for (unsigned i = 4; i < 16; ++i) Poke8(b, Mkfs1440Offset::Data + (x - 2) * Mkfs1440ClusterBytes + 32 * i, 0xE5);
       PokeFat12(b, Mkfs1440Offset::Fat, x, x);
     },
     {Dir},
     true},
    // Every path is new, so only the cap on directories ends the walk, and
    // the walk's cost is the entries it lists, not their depth.
    {"65 536 sub-directories that are all one directory",
     [](Bytes& b) { b = ManyLinkedDirectories(); },
     {"TOO MANY SUB DIRECTORIES, NOT ALL LISTED!!!"},
     true,
     "3 1/2 HD",
     0},
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.what; }

std::string CaseName(const ::testing::TestParamInfo<DamageCase>& info) { return CaseNameOf(info.param.what); }

// Each case is a test of its own, so that CTest runs them side by side.
class DamagedDiskTest : public AcquireTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedDiskTest, EveryCaseEndsInAMessage) {
  TempDir dir;
  const std::string path = dir.Path() + "/damaged.img";
  DriveVariable drive('A', path);
  {
    const DamageCase& c = GetParam();
    Bytes bytes = GoodImage();
    c.damage(bytes);
    FatImage::WriteFile(path, bytes);

    watcher.alerts.clear();
    platform.Wait(1);  // a fresh start for the script's idle time
    ShowProbe(ProbeDrive("A"));
    EXPECT_EQ(watcher.alerts, c.alerts);
    EXPECT_EQ(CurrentDiskType, c.diskType);
    EXPECT_LE(FileLineCount, c.mostLines);

    bool waitedForAKey = false;
    platform.Wait(1);
    try {
      DiskInfoScreen("A");
    } catch (const ScriptExhausted&) {
      waitedForAKey = true;  // the panel is up, waiting for its key
    }
    EXPECT_EQ(waitedForAKey, c.panel);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedDiskTest, ::testing::ValuesIn(Cases), CaseName);

}  // namespace

}  // namespace calvo
