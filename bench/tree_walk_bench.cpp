// ListAllFiles, the walk that collects every file line of a disk: over a
// well-filled 1.44 MB FAT image, and over a folder drive of 10 000 files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "acquire/tree_scan.h"
#include "bench_support.h"
#include "fat_image_builder.h"
#include "fixtures.h"
#include "heap_counter.h"
#include "headless_platform.h"
#include "catalog/shared_state.h"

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
// bell or a wrong count means the run measured a failure.
void WalkDriveA(benchmark::State& state, int files, int directories) {
  HeadlessSession session;
  // As at start-up, so that the first walk's lines count: later ones reuse
  // their buffers.
  for (std::string& text : TextArray) std::string().swap(text);  // buffers given back
  std::size_t heldAtStart = RestartHeapPeak();
  for (auto _ : state) benchmark::DoNotOptimize(ListAllFiles("A"));
  if (FileLineCount != files || SubDirCount != directories || session.platform().bells != 0)
    state.SkipWithError(("walk found " + std::to_string(FileLineCount) + " files in " +
                         std::to_string(SubDirCount) + " directories").c_str());
  state.SetItemsProcessed(state.iterations() * files);
  ReportPeakHeap(state, heldAtStart);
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
