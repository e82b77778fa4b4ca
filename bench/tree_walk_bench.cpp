// ListAllFiles, the walk that collects every file line of a disk: over a
// well-filled 1.44 MB FAT image, over a folder drive of 10 000 files, and
// side by side with a peer: a 64 MB FAT16 image against mdir, the same
// tree as a folder against it as an image.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "acquire/disk_info.h"
#include "acquire/tree_scan.h"
#include "bench_support.h"
#include "fat_image_builder.h"
#include "fixtures.h"
#include "heap_counter.h"
#include "catalog/shared_state.h"
#include "headless_platform.h"
#include "hostile_images.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calvo {

namespace {

std::string Numbered(const char* prefix, int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%03d", prefix, n);
  return text;
}

// Ten files in the root and in each of 20 directories: five in the root,
// three inside each of those. 210 files of 6000 bytes fill about 90% of
// the disk, so the FAT chains are long and the clusters spread.
constexpr int FloppyFiles = 210;
constexpr int FloppyDirectories = 20;

void AddTenFiles(const std::string& dir) {
  for (int f = 0; f < 10; ++f) WriteHostFile(dir + "/" + Numbered("F", f) + ".DAT", 6000);
}

void MakeFloppyTree(const std::string& root) {
  AddTenFiles(root);
  for (int d = 0; d < 5; ++d) {
    std::string dir = root + "/" + Numbered("DIR", d);
    AddTenFiles(dir);
    for (int s = 0; s < 3; ++s) AddTenFiles(dir + "/" + Numbered("SUB", s));
  }
}

// 100 directories of 100 empty files: ten in the root, nine inside each.
constexpr int FolderFiles = 10000;
constexpr int FolderDirectories = 100;

void AddHundredFiles(const std::string& dir) {
  for (int f = 0; f < 100; ++f) WriteHostFile(dir + "/" + Numbered("F", f) + ".TXT", 0);
}

void MakeFolderTree(const std::string& root) {
  for (int d = 0; d < 10; ++d) {
    std::string dir = root + "/" + Numbered("D", d);
    AddHundredFiles(dir);
    for (int s = 0; s < 9; ++s) AddHundredFiles(dir + "/" + Numbered("S", s));
  }
}

// The walk shows nothing on the screen unless a message box comes up, so a
// bell or a wrong count means the run measured a failure (unless the walk
// is expected to end in its message box). Gives the mean
// seconds of one walk.
double WalkDriveA(benchmark::State& state, int files, int directories, int bellsPerWalk = 0) {
  HeadlessSession session;
  // As at start-up, so that the first walk's lines count: later ones reuse
  // their buffers.
  for (std::string& text : TextArray) std::string().swap(text);  // buffers given back
  std::size_t heldAtStart = RestartHeapPeak();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(ListAllFiles("A"));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  if (FileLineCount != files || SubDirCount != directories ||
      session.platform().bells != bellsPerWalk * state.iterations())
    state.SkipWithError(("walk found " + std::to_string(FileLineCount) + " files in " + std::to_string(SubDirCount) +
                         " directories, " + std::to_string(session.platform().bells) + " bells")
                            .c_str());
  state.SetItemsProcessed(state.iterations() * files);
  ReportPeakHeap(state, heldAtStart);
  return seconds;
}

// Times the same walk once more outside the benchmark loop: the mean of a
// few walks, for a ratio against another benchmark's subject.
double SecondsOfWalks(int walks) {
  HeadlessSession session;
  for (std::string& text : TextArray) std::string().swap(text);  // buffers given back
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < walks; ++i) ListAllFiles("A");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / walks;
}

void ReportPeer(benchmark::State& state, const char* name, double ours, double peer) {
  if (peer <= 0) {
    state.SkipWithError((std::string(name) + " could not be run").c_str());
    return;
  }
  state.counters[std::string(name) + "_ms"] = peer * 1000;
  state.counters["ratio"] = ours / peer;
}

// 200 directories (10 in the root, 19 inside each of those) of 25 files,
// 5 000 files of 1 to 12 000 bytes: about 30 MB on a 64 MB FAT16 volume.
constexpr int Fat16Files = 5000;
constexpr int Fat16Directories = 200;

void MakeFat16Tree(const std::string& root) {
  unsigned seed = 7;
  auto addFiles = [&](const std::string& dir) {
    for (int f = 0; f < 25; ++f) {
      seed = seed * 1103515245u + 12345u;
      WriteHostFile(dir + "/" + Numbered("F", f) + ".DAT", 1 + (seed >> 8) % 12000);
    }
  };
  for (int d = 0; d < 10; ++d) {
    const std::string dir = root + "/" + Numbered("DIR", d);
    addFiles(dir);
    for (int s = 0; s < 19; ++s) addFiles(dir + "/" + Numbered("SUB", s));
  }
}

struct Fat16Disk {
  TempDir scratch;
  FatImage image{"-F 16", 65536};
  Fat16Disk() {
    MakeFat16Tree(scratch.Path() + "/tree");
    image.CopyTree(scratch.Path() + "/tree");
  }
  std::string Tree() const { return scratch.Path() + "/tree"; }
};

const Fat16Disk& TheFat16Disk() {
  static const Fat16Disk disk;
  return disk;
}

// The walk and its file lines against mdir -/ -b listing every file of the
// same image.
void BM_ListAllFiles_Fat16VsMdir(benchmark::State& state) {
  const Fat16Disk& disk = TheFat16Disk();
  DriveVariable drive('A', disk.image.Path());
  const double ours = WalkDriveA(state, Fat16Files, Fat16Directories);
  ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
  const double mdir = MedianSecondsOfCommand({"mdir", "-/", "-b", "-i", disk.image.Path(), "::"}, 21);
  ReportPeer(state, "mdir", ours, mdir);
}

// The floor under any walk of a folder: every entry of the tree once
// through fstatat relative to its open directory, directories entered by
// openat, nothing else (no names kept, no sorting, no lines). Gives the
// entries seen, -1 when a directory could not be opened.
long BareStatWalk(int dirFd) {
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    ::close(dirFd);
    return -1;
  }
  long seen = 0;
  while (const dirent* item = ::readdir(dir)) {
    const char* name = item->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    struct stat info {};
    if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    ++seen;
    if (!S_ISDIR(info.st_mode)) continue;
    const long below = BareStatWalk(::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (below < 0) {
      seen = -1;
      break;
    }
    seen += below;
  }
  ::closedir(dir);
  return seen;
}

long BareStatWalk(const std::string& root) {
  const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd < 0 ? -1 : BareStatWalk(fd);
}

// The mean seconds of a few bare walks of the tree.
double SecondsOfBareStatWalks(const std::string& root, int walks) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < walks; ++i) BareStatWalk(root);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / walks;
}

void BM_BareFstatat_Fat16Tree(benchmark::State& state) {
  const Fat16Disk& disk = TheFat16Disk();
  long seen = 0;
  for (auto _ : state) benchmark::DoNotOptimize(seen = BareStatWalk(disk.Tree()));
  if (seen != Fat16Files + Fat16Directories)
    state.SkipWithError(("the bare walk saw " + std::to_string(seen) + " entries").c_str());
  state.SetItemsProcessed(state.iterations() * Fat16Files);
}

// The same tree as a folder drive, against it as the FAT16 image.
void BM_ListAllFiles_FolderVsImage(benchmark::State& state) {
  const Fat16Disk& disk = TheFat16Disk();
  double image = 0;
  {
    DriveVariable drive('A', disk.image.Path());
    image = SecondsOfWalks(20);
  }
  DriveVariable drive('A', disk.Tree());
  const double folder = WalkDriveA(state, Fat16Files, Fat16Directories);
  ReportPeer(state, "image_walk", folder, image);
  // How close the walk comes to the bare stat of every entry.
  const double floor = SecondsOfBareStatWalks(disk.Tree(), 20);
  state.counters["floor_ms"] = floor * 1000;
  state.counters["ratio_floor"] = folder / floor;
  // The floor of any walk of a folder: one stat of every entry, as find
  // makes it.
  const double find = MedianSecondsOfCommand({"find", disk.Tree(), "-printf", "%s %T@ %y\n"}, 11);
  if (find > 0) {
    state.counters["find_ms"] = find * 1000;
    state.counters["ratio_find"] = folder / find;
  }
}

// One directory holding 500 sub-directories of one file each.
void MakeWideTree(const std::string& root) {
  for (int d = 0; d < 500; ++d) WriteHostFile(root + "/" + Numbered("D", d) + "/F.TXT", 10);
}

void BM_ListAllFiles_Folder500SubDirs(benchmark::State& state) {
  TempDir scratch;
  MakeWideTree(scratch.Path() + "/wide");
  DriveVariable drive('A', scratch.Path());
  WalkDriveA(state, 500, 501);
}

// The hostile image: 65 536 paths to one small directory. The walk ends
// at its cap of 20 000 directories, with the message box that says so.
void BM_ListAllFiles_ManyLinkedDirectories(benchmark::State& state) {
  TempDir scratch;
  const std::string path = scratch.Path() + "/hostile.img";
  FatImage::WriteFile(path, ManyLinkedDirectoriesImage());
  DriveVariable drive('A', path);
  WalkDriveA(state, 0, 20000, 1);
}

// GET INFO on the same folder: the information screen probes the drive
// until the boot sector reads, and a folder's reads as zeros, so it walks
// the tree six times before showing its panel (which waits for a key).
void BM_GetInfo_Folder500SubDirs(benchmark::State& state) {
  TempDir scratch;
  MakeWideTree(scratch.Path() + "/wide");
  DriveVariable drive('A', scratch.Path());
  HeadlessSession session;
  for (std::string& text : TextArray) std::string().swap(text);  // buffers given back
  for (auto _ : state) {
    session.platform().Key(27);  // the key that ends the panel's wait
    DiskInfoScreen("A");
  }
  if (FileLineCount != 500 || session.platform().bells != 0)
    state.SkipWithError(("GET INFO found " + std::to_string(FileLineCount) + " files").c_str());
}

void BM_ListAllFiles_FloppyImage(benchmark::State& state) {
  TempDir scratch;
  MakeFloppyTree(scratch.Path() + "/tree");
  FatImage image("", 1440);
  image.CopyTree(scratch.Path() + "/tree");
  DriveVariable drive('A', image.Path());
  WalkDriveA(state, FloppyFiles, FloppyDirectories);
}

void BM_ListAllFiles_FolderDrive(benchmark::State& state) {
  TempDir scratch;
  MakeFolderTree(scratch.Path());
  DriveVariable drive('A', scratch.Path());
  WalkDriveA(state, FolderFiles, FolderDirectories);
}

}  // namespace

BENCHMARK(BM_ListAllFiles_FloppyImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListAllFiles_FolderDrive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAllFiles_Fat16VsMdir)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAllFiles_FolderVsImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFstatat_Fat16Tree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAllFiles_Folder500SubDirs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetInfo_Folder500SubDirs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAllFiles_ManyLinkedDirectories)->Unit(benchmark::kMillisecond);

}  // namespace calvo
