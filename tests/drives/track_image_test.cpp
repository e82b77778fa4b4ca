// Bitstream and flux images (HFE, SCP, DMK, 86F, TransCopy, KryoFlux stream sets, IMZ)
// read exactly as the raw image they were made from; the track decoder
// and the PLL on their own; revolutions that do not read; and why a file
// that gives no disk gives none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

#include "bytes/byte_order.h"
#include "media/disk_image.h"
#include "drives/drives.h"
#include "media/flux_pll.h"
#include "media/mfm_track.h"
#include "media/track_image.h"
#include "support/fat_image_builder.h"
#include "support/track_image_fixtures.h"

namespace calvo {

namespace {

// What the screens read of the disk in drive A: the listings of the
// directories and the free space, as text.
std::string ViewOfDrive(const std::string& path) {
  DriveVariable drive('A', path);
  std::string view;
  for (const char* directory : {"", "X", "Y", "X\\Z"}) {
    std::vector<DosDirEntry> entries;
    view += std::string("[") + directory + "] ";
    if (ListDriveDirectory('A', directory, entries) != DriveStatus::Ok) {
      view += "unreadable\n";
      continue;
    }
    for (const DosDirEntry& entry : entries)
      view += entry.name + " " + std::to_string(entry.size) + " " + std::to_string(entry.date) + " " +
              std::to_string(entry.attributes) + "; ";
    view += "\n";
  }
  DriveFreeSpace space;
  if (QueryDriveFreeSpace('A', space) == DriveStatus::Ok)
    view += "free " + std::to_string(space.freeClusters) + " of " + std::to_string(space.totalClusters);
  return view;
}

struct ExampleDisk : FatImage {
  explicit ExampleDisk(unsigned kilobytes) : FatImage("-F 12", kilobytes) {
    SetLabel("FLUXED");
    AddBreadthFirstTree(*this);
    AddFile("BIG.BIN", std::string(30000, 'x'));
  }
};

// The image decodes, here rather than in the child, to exactly the raw
// disk, every sector read.
void ExpectDecodesTo(const std::vector<std::uint8_t>& image, const std::vector<std::uint8_t>& raw) {
  const TrackImageDisk got = DecodeTrackImage(image, 16u << 20);
  EXPECT_EQ(got.problem, TrackImageProblem::None);
  EXPECT_EQ(got.badSectors, 0u);
  EXPECT_TRUE(got.bytes == raw);
}

std::uint32_t UnreadableSectorsOf(const std::string& path) {
  int error = 0;
  const std::shared_ptr<const ByteSource> source = OpenDiskImage(path, error);
  return source ? source->UnreadableSectors() : 0xFFFFFFFF;
}

TEST(FloppyCrc, IsTheControllersCcitt) {
  const std::string check = "123456789";
  EXPECT_EQ(FloppyCrc16(std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())), 0x29B1);
  // An ID field of cylinder 0, head 0, record 1, 512 bytes, as controllers write it.
  const std::uint8_t id[] = {0xA1, 0xA1, 0xA1, 0xFE, 0, 0, 1, 2};
  EXPECT_EQ(FloppyCrc16(id), 0xCA6F);
}

// The track decoder and the PLL over the cells and flux of one track, MFM
// and FM, clean, with drift and with noise.
TEST(TrackDecoder, ReadsEverySectorOfATrackInMfmAndFm) {
  ExampleDisk disk(360);
  const std::vector<std::uint8_t> raw = disk.Bytes();
  const RawGeometry g = GeometryOfRaw(raw);
  struct Case {
    const char* name;
    bool fm;
    double drift;  // of the cell period, over the track
    double noise;  // of each interval, at the most
  };
  for (const Case& c :
       {Case{"mfm clean", false, 0, 0}, Case{"mfm drift", false, 0.03, 0}, Case{"mfm noise", false, 0, 0.06},
        Case{"fm clean", true, 0, 0}, Case{"fm noise", true, 0.02, 0.05}}) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> cells =
        c.fm ? FmTrackCells(raw, g, 3, 1, 100000) : MfmTrackCells(raw, g, 3, 1, 100000);
    std::vector<std::uint32_t> flux;
    std::uint32_t run = 0;
    std::uint32_t seed = 7;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      ++run;
      if (!cells[i]) continue;
      seed = seed * 1103515245u + 12345u;
      const double jitter = (static_cast<int>((seed >> 16) % 201) - 100) / 100.0 * c.noise;
      const double period = 80 * (1 + c.drift * static_cast<double>(i) / static_cast<double>(cells.size()));
      flux.push_back(static_cast<std::uint32_t>(run * period * (1 + jitter)));
      run = 0;
    }
    // FM tracks come at half the rate: the same cells, twice as long.
    if (c.fm)
      for (std::uint32_t& f : flux) f *= 2;
    const std::uint32_t peak = ShortestFluxPeak(flux);
    ASSERT_GT(peak, 0u);
    std::vector<std::uint8_t> read;
    FluxToCells(flux, c.fm ? peak : peak / 2.0, read, 1u << 22);
    std::vector<TrackSector> sectors;
    TrackFindings findings;
    DecodeTrackCells(read, c.fm ? TrackEncoding::Fm : TrackEncoding::Mfm, sectors, findings);
    ASSERT_EQ(sectors.size(), g.sectors);
    EXPECT_EQ(findings.badData, 0u);
    for (unsigned r = 1; r <= g.sectors; ++r) {
      const TrackSector& s = sectors[r - 1];
      EXPECT_EQ(s.cylinder, 3);
      EXPECT_EQ(s.head, 1);
      EXPECT_EQ(s.record, r);
      const std::size_t offset = ((3u * g.heads + 1) * g.sectors + r - 1) * g.sectorBytes;
      EXPECT_TRUE(std::equal(s.data.begin(), s.data.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset)));
    }
  }
}

// A high-density disk (1 us cells), decoded here rather than in the child,
// whose time limit is not meant for a sanitized build.
TEST(TrackImage, HighDensityHfeGivesTheRawBytes) {
  ExampleDisk disk(1440);
  const std::vector<std::uint8_t> raw = disk.Bytes();
  ExpectDecodesTo(MakeHfe(raw, true), raw);
}

TEST(TrackImage, EveryFormatReadsAsTheRawImage) {
  {
    ExampleDisk disk(360);
    const std::vector<std::uint8_t> raw = disk.Bytes();
    const std::string want = ViewOfDrive(disk.Path());
    ASSERT_NE(want.find("BIG.BIN 30000"), std::string::npos) << want;
    TempDir dir;
    std::vector<std::string> images;
    auto add = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
      WriteFileBytes(dir.Path() + "/" + name, bytes);
      images.push_back(dir.Path() + "/" + name);
    };
    add("disk.hfe", MakeHfe(raw, false));
    add("disk3.hfe", MakeHfe(raw, true));
    add("disk.scp", MakeScp(raw, 2));
    add("disk.dmk", MakeDmk(raw));
    add("disk.mfm", MakeHxcMfm(raw));
    add("disk.86f", Make86f(raw));
    add("lsb.86f", Make86f(raw, true));
    // TransCopy: MFM; FM by its disk type; FM under the unknown type, as
    // PCE's tools write it, by the other encoding tried.
    add("disk.tc", MakeTransCopy(raw));
    add("fm.tc", MakeTransCopy(raw, true));
    add("unknown.tc", MakeTransCopy(raw, true, 0xFF));
    add("disk.pri", MakePri(raw));
    add("disk.psi", MakePsi(raw));
    add("disk.mfi", MakeMfi(raw, false));
    add("old.mfi", MakeMfi(raw, true));
    // IMZ: the raw image zipped (deflated) and stored.
    RunCommand("cd " + ShellQuoted(dir.Path()) + " && cp " + ShellQuoted(disk.Path()) +
               " disk.img && zip -q -9 disk.imz disk.img && zip -q -0 stored.imz disk.img && rm disk.img");
    images.push_back(dir.Path() + "/disk.imz");
    images.push_back(dir.Path() + "/stored.imz");
    {
      // A KryoFlux set: any of its stream files names the whole disk; and
      // the set zipped.
      std::filesystem::create_directory(dir.Path() + "/kf");
      WriteKryoFluxSet(raw, dir.Path() + "/kf");
      images.push_back(dir.Path() + "/kf/track00.0.raw");
      images.push_back(dir.Path() + "/kf/track07.1.raw");
      RunCommand("cd " + ShellQuoted(dir.Path()) + " && zip -q -r kf.zip kf");
      images.push_back(dir.Path() + "/kf.zip");
    }
    for (const std::string& image : images) {
      SCOPED_TRACE(image);
      EXPECT_EQ(ViewOfDrive(image), want);
      EXPECT_EQ(UnreadableSectorsOf(image), 0u);
    }
  }
}

// A single-sided TransCopy disk has its tracks at the entries of side 0,
// the others empty; a reader that took the entries one a track would place
// them there. The ID fields place the sectors either way.
TEST(TrackImage, TransCopySingleSidedTracksAreReadAtEitherEntry) {
  FatImage disk("-F 12 -g 1/8", 160);
  disk.SetLabel("ONESIDE");
  disk.AddFile("A.TXT", std::string(20000, 'a'));
  const std::vector<std::uint8_t> raw = disk.Bytes();
  const RawGeometry g = GeometryOfRaw(raw);
  ASSERT_EQ(g.heads, 1u);
  std::vector<std::vector<std::uint8_t>> everyOther(std::size_t{g.cylinders} * 2);
  std::vector<std::vector<std::uint8_t>> packed;
  for (unsigned c = 0; c < g.cylinders; ++c) {
    everyOther[2 * c] = PackMsbFirst(MfmTrackCells(raw, g, c, 0, TrackCellsFor(g)));
    packed.push_back(everyOther[2 * c]);
  }
  for (const auto& tracks : {everyOther, packed}) {
    ExpectDecodesTo(TransCopyImage(0x07, tracks), raw);
  }
}

// Revolutions: a sector spoilt in the first two of three reads from the
// third; one spoilt in all of them is a bad sector, counted, and the walk
// goes on (it lies in a file's data).
TEST(TrackImage, EveryRevolutionIsTriedAndASectorNoneReadsIsCounted) {
  ExampleDisk disk(360);
  const std::vector<std::uint8_t> raw = disk.Bytes();
  const std::string want = ViewOfDrive(disk.Path());
  TempDir dir;
  // The root directory is at cylinder 0 (sectors 6 to 12); the data of
  // BIG.BIN reaches cylinder 1.
  WriteFileBytes(dir.Path() + "/late.scp", MakeScp(raw, 3, {SpoiltSector{0, 1, 2, {0, 1}}}));
  EXPECT_EQ(ViewOfDrive(dir.Path() + "/late.scp"), want);
  EXPECT_EQ(UnreadableSectorsOf(dir.Path() + "/late.scp"), 0u);
  WriteFileBytes(dir.Path() + "/bad.scp", MakeScp(raw, 3, {SpoiltSector{1, 1, 5, {0, 1, 2}}}));
  EXPECT_EQ(ViewOfDrive(dir.Path() + "/bad.scp"), want);
  EXPECT_EQ(UnreadableSectorsOf(dir.Path() + "/bad.scp"), 1u);
}

// Why a file gives no disk, one reason each.
TEST(TrackImage, AFileThatGivesNoDiskSaysWhy) {
  TempDir dir;
  auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
    WriteFileBytes(dir.Path() + "/" + name, bytes);
    return dir.Path() + "/" + name;
  };
  ExampleDisk disk(360);
  const std::vector<std::uint8_t> raw = disk.Bytes();
  // A blank disk: the same tracks with no sector on them.
  std::vector<std::uint8_t> blank = raw;
  std::fill(blank.begin() + 512, blank.end(), 0x4E);
  std::vector<std::uint8_t> blankScp = MakeScp(raw, 1);
  std::vector<std::uint8_t> amiga(901120, 0);
  amiga[0] = 'D';
  amiga[1] = 'O';
  amiga[2] = 'S';
  std::vector<std::uint8_t> commodore(174848, 0);
  commodore[0x16500] = 18;
  commodore[0x16501] = 1;
  commodore[0x16502] = 'A';
  std::vector<std::uint8_t> mac(819200, 0);
  mac[1024] = 'B';
  mac[1025] = 'D';
  std::vector<std::uint8_t> acorn(819200, 0);
  std::copy_n("Hugo", 4, acorn.begin() + 0x201);
  std::vector<std::uint8_t> apple(143360, 0);
  apple[0x11001] = 17;
  apple[0x11034] = 35;
  apple[0x11035] = 16;
  std::vector<std::uint8_t> cpm(256256, 0xE5);
  std::copy_n("\0HELLO   COM", 12, cpm.begin() + 26 * 128 * 2);
  std::vector<std::uint8_t> hfe = MakeHfe(raw, false);
  hfe.resize(5000);  // the track table points past the end
  std::vector<std::uint8_t> noise(5000);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 7919 % 251);
  // An HFE of a disk with no IBM sectors: all its cells cleared.
  std::vector<std::uint8_t> unformatted = MakeHfe(raw, false);
  std::fill(unformatted.begin() + 1024, unformatted.end(), 0x00);
  // An HFE whose tracks hold Amiga sectors: two syncs, then the odd bits
  // of the header's first bytes (the format byte 0xFF, track 0: 0xF0).
  std::vector<std::uint8_t> amigaHfe = MakeHfe(raw, false);
  {
    std::vector<std::uint8_t> cells;
    for (int sector = 0; sector < 11; ++sector) {
      for (int k = 0; k < 32; ++k) cells.insert(cells.end(), {1, 0});  // 0xAAAA...
      for (std::uint16_t word :
           {std::uint16_t{0x4489}, std::uint16_t{0x4489}, std::uint16_t{0x552A}, std::uint16_t{0xAAAA}})
        for (int bit = 15; bit >= 0; --bit) cells.push_back((word >> bit) & 1);
      for (int k = 0; k < 500; ++k) cells.insert(cells.end(), {1, 0, 0, 1});
    }
    std::vector<std::uint8_t> side(cells.size() / 8, 0);
    for (std::size_t i = 0; i < cells.size(); ++i) side[i / 8] |= static_cast<std::uint8_t>(cells[i] << (i % 8));
    // Over the first blocks of side 0 of every track.
    const std::size_t trackBytes = ReadLe16(amigaHfe, 512 + 2);
    for (std::size_t t = 0; t < amigaHfe[9]; ++t) {
      const std::size_t start = std::size_t{ReadLe16(amigaHfe, 512 + 4 * t)} * 512;
      std::fill(amigaHfe.begin() + static_cast<std::ptrdiff_t>(start),
                amigaHfe.begin() + static_cast<std::ptrdiff_t>(start + trackBytes), 0);
      for (std::size_t b = 0; b < side.size() && (b / 256) * 512 < trackBytes; ++b)
        amigaHfe[start + (b / 256) * 512 + b % 256] = side[b];
    }
  }
  // TransCopy headers: a track past the end of the file, one inside the
  // header, every entry at the bytes of the first track, none at all; Apple II and Commodore disks by their disk type;
  // an Amiga disk by its tracks; a disk type TransCopy does not write.
  std::vector<std::uint8_t> cutTc = MakeTransCopy(raw);
  cutTc.resize(cutTc.size() - 4096);
  std::vector<std::uint8_t> insideTc = MakeTransCopy(raw);
  insideTc[0x305 + 2 * 5] = 0;
  insideTc[0x305 + 2 * 5 + 1] = 8;  // 0x800: the flags table
  std::vector<std::uint8_t> sharedTc = MakeTransCopy(raw);
  for (std::size_t t = 1; t < 256; ++t) {
    sharedTc[0x305 + 2 * t] = sharedTc[0x305];
    sharedTc[0x305 + 2 * t + 1] = sharedTc[0x306];
    sharedTc[0x505 + 2 * t] = sharedTc[0x505];
    sharedTc[0x505 + 2 * t + 1] = sharedTc[0x506];
  }
  std::vector<std::uint8_t> emptyTc = TransCopyImage(0x07, {});
  std::vector<std::uint8_t> appleTc = MakeTransCopy(raw, false, 0x04);
  std::vector<std::uint8_t> commodoreTc = MakeTransCopy(raw, false, 0x06);
  std::vector<std::uint8_t> otherTypeTc = MakeTransCopy(raw, false, 0x01);
  std::vector<std::uint8_t> amigaTc;
  {
    std::vector<std::uint8_t> cells;
    for (int sector = 0; sector < 11; ++sector) {
      for (int k = 0; k < 32; ++k) cells.insert(cells.end(), {1, 0});
      for (std::uint16_t word :
           {std::uint16_t{0x4489}, std::uint16_t{0x4489}, std::uint16_t{0x552A}, std::uint16_t{0xAAAA}})
        for (int bit = 15; bit >= 0; --bit) cells.push_back((word >> bit) & 1);
      for (int k = 0; k < 500; ++k) cells.insert(cells.end(), {1, 0, 0, 1});
    }
    amigaTc = TransCopyImage(0x08, std::vector<std::vector<std::uint8_t>>(4, PackMsbFirst(cells)));
  }
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {write("cut.tc", cutTc), "damaged TransCopy image or decoder failure"},
      {write("inside.tc", insideTc), "damaged TransCopy image or decoder failure"},
      {write("shared.tc", sharedTc), "damaged TransCopy image or decoder failure"},
      {write("empty.tc", emptyTc), "damaged TransCopy image or decoder failure"},
      {write("apple.tc", appleTc), "no DOS disk (Apple II, by the disk type of its TransCopy image)"},
      {write("c64.tc", commodoreTc), "no DOS disk (Commodore, by the disk type of its TransCopy image)"},
      {write("amiga.tc", amigaTc), "no DOS disk (Amiga, by the syncs of its TransCopy image's tracks)"},
      {write("other.tc", otherTypeTc), "unknown format"},
      {write("noise.bin", noise), "unknown format"},
      {write("unformatted.hfe", unformatted), "blank or unformatted disk (HFE image)"},
      {write("cut.hfe", hfe), "damaged HFE image or decoder failure"},
      {write("amiga.hfe", amigaHfe), "no DOS disk (Amiga, by the syncs of its HFE image's tracks)"},
      {write("amiga.adf", amiga), "no DOS disk (Amiga)"},
      {write("c64.d64", commodore), "no DOS disk (Commodore)"},
      {write("mac.img", mac), "no DOS disk (Macintosh)"},
      {write("acorn.adf", acorn), "no DOS disk (Acorn)"},
      {write("apple.dsk", apple), "no DOS disk (Apple II)"},
      {write("cpm.img", cpm), "no DOS disk (CP/M)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NoDiskReason(c.path), c.reason) << c.path;
    DriveVariable drive('A', c.path);
    std::vector<DosDirEntry> entries;
    EXPECT_NE(ListDriveDirectory('A', "", entries), DriveStatus::Ok) << c.path;
  }
  if (::geteuid() != 0) {
    const std::string locked = write("locked.img", raw);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    EXPECT_EQ(NoDiskReason(locked), "permission denied");
  }
}

}  // namespace

}  // namespace calvo

namespace calvo {

namespace {

// Writes the seeds of the track image fuzzers into $CALVODIR_SEED_DIR
// (fuzz/track-corpus/ holds them, minimised): a one-cylinder, one-sided
// disk in each format. Run by hand: --gtest_also_run_disabled_tests.
TEST(TrackImageSeeds, DISABLED_Write) {
  const char* root = std::getenv("CALVODIR_SEED_DIR");
  ASSERT_NE(root, nullptr);
  FatImage disk("-F 12 -g 1/8", 160);
  disk.SetLabel("SEED");
  disk.AddFile("A.TXT", "a");
  disk.MakeDirectory("X");
  disk.AddFile("X\\B.TXT", "bb");
  std::vector<std::uint8_t> raw = disk.Bytes();
  raw.resize(8 * 512);  // the first cylinder: boot sector, FATs, root
  const std::string dir = root;
  for (const char* format : {"hfe", "scp", "dmk", "zip", "kryoflux", "hxcmfm", "pri", "psi", "mfi", "86f", "tc"})
    std::filesystem::create_directories(dir + "/" + format);
  WriteFileBytes(dir + "/hfe/v1.hfe", MakeHfe(raw, false));
  WriteFileBytes(dir + "/hfe/v3.hfe", MakeHfe(raw, true));
  WriteFileBytes(dir + "/scp/one-rev.scp", MakeScp(raw, 1));
  WriteFileBytes(dir + "/dmk/one.dmk", MakeDmk(raw));
  WriteFileBytes(dir + "/hxcmfm/one.mfm", MakeHxcMfm(raw));
  WriteFileBytes(dir + "/86f/one.86f", Make86f(raw));
  WriteFileBytes(dir + "/86f/lsb.86f", Make86f(raw, true));
  {
    // TransCopy: its one track as short as its sectors allow, right after
    // the header, in MFM and in FM under the unknown type.
    const RawGeometry one = GeometryOfRaw(raw);
    WriteFileBytes(dir + "/tc/one.tc", TransCopyImage(0x07, {PackMsbFirst(MfmTrackCells(raw, one, 0, 0, 88000))}, 0));
    WriteFileBytes(dir + "/tc/fm.tc", TransCopyImage(0xFF, {PackMsbFirst(FmTrackCells(raw, one, 0, 0, 88000))}, 0));
  }
  WriteFileBytes(dir + "/pri/one.pri", MakePri(raw));
  WriteFileBytes(dir + "/psi/one.psi", MakePsi(raw));
  WriteFileBytes(dir + "/mfi/one.mfi", MakeMfi(raw, false));
  WriteFileBytes(dir + "/mfi/old.mfi", MakeMfi(raw, true));
  const RawGeometry g = GeometryOfRaw(raw);
  WriteFileBytes(dir + "/kryoflux/track00.0.raw", MakeKryoFluxStream(raw, g, 0, 0));
  TempDir work;
  WriteFileBytes(work.Path() + "/disk.img", disk.Bytes());
  WriteFileBytes(work.Path() + "/track00.0.raw", MakeKryoFluxStream(raw, g, 0, 0));
  RunCommand("cd " + ShellQuoted(work.Path()) + " && zip -q -9 " + ShellQuoted(dir + "/zip/disk.imz") +
             " disk.img && zip -q -9 " + ShellQuoted(dir + "/zip/set.zip") + " track00.0.raw");
}

}  // namespace

}  // namespace calvo

namespace calvo {

namespace {

// MAME's floptool, where the distribution has it: the images it writes
// read as the raw image they were made from, and the images our encoders
// write (the fixtures of the tests above) read, in floptool, as that raw
// image too, so the fixtures follow the formats as another reader has them.
TEST(TrackImageTool, ImagesFloptoolWritesReadAsTheRawImage) {
  if (!ToolsInstalled("floptool"))
    GTEST_SKIP() << "floptool (mame-tools) is not installed: tools/install-deps.sh installs it";
  struct Case {
    unsigned kilobytes;
    const char* format;
  };
  // floptool writes a high-density HxC MFM file at the double-density
  // rate, which it cannot read back itself: no such row.
  for (const Case& c : {Case{360, "mfi"}, Case{720, "mfi"}, Case{1440, "mfi"}, Case{360, "mfm"}, Case{720, "mfm"}}) {
    SCOPED_TRACE(std::to_string(c.kilobytes) + " KB as " + c.format);
    ExampleDisk disk(c.kilobytes);
    TempDir dir;
    const std::string image = dir.Path() + "/disk." + c.format;
    RunCommand("floptool flopconvert pc " + std::string(c.format) + " " + ShellQuoted(disk.Path()) + " " +
               ShellQuoted(image) + " 2>&1");
    ExpectDecodesTo(ReadFileBytes(image), disk.Bytes());
    // And as a drive reads it, through the child.
    if (c.kilobytes == 360) {
      EXPECT_EQ(ViewOfDrive(image), ViewOfDrive(disk.Path()));
    }
  }
}

TEST(TrackImageTool, FloptoolReadsWhatOurEncodersWrite) {
  if (!ToolsInstalled("floptool"))
    GTEST_SKIP() << "floptool (mame-tools) is not installed: tools/install-deps.sh installs it";
  // floptool takes no 40-cylinder HFE (it would have to double-step).
  for (const unsigned kilobytes : {720u, 1440u}) {
    ExampleDisk disk(kilobytes);
    const std::vector<std::uint8_t> raw = disk.Bytes();
    struct Case {
      const char* name;
      const char* format;
      std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"hfe", "hfe", MakeHfe(raw, false)}, {"dmk", "dmk", MakeDmk(raw)},           {"mfm", "mfm", MakeHxcMfm(raw)},
        {"mfi", "mfi", MakeMfi(raw, false)}, {"old mfi", "mfi", MakeMfi(raw, true)},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(kilobytes) + " KB as " + c.name);
      TempDir dir;
      const std::string image = dir.Path() + "/disk." + c.format;
      const std::string back = dir.Path() + "/back.img";
      WriteFileBytes(image, c.bytes);
      RunCommand("floptool flopconvert " + std::string(c.format) + " pc " + ShellQuoted(image) + " " +
                 ShellQuoted(back) + " 2>&1");
      EXPECT_TRUE(ReadFileBytes(back) == raw);
    }
  }
}

}  // namespace

}  // namespace calvo
