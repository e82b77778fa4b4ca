// ReadDirEntry, entry by entry, through a root directory filled to its
// 224 slots on a 1.44 MB FAT image.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "acquire/dir_entry_reader.h"
#include "bench_support.h"
#include "fat_image_builder.h"
#include "fixtures.h"
#include "headless_platform.h"

namespace calvo {

namespace {

constexpr int RootSlots = 224;

void BM_ReadDirEntry_FullRoot(benchmark::State& state) {
  TempDir scratch;
  for (int f = 0; f < RootSlots; ++f) {
    char name[16];
    // The path is 15 characters, "/tree/F0000.TXT" to "/tree/F0223.TXT", so with its terminator it
    // exactly fills the buffer; a longer one would be cut short.
    std::snprintf(name, sizeof name, "/tree/F%04d.TXT", f);
    WriteHostFile(scratch.Path() + name, 100);
  }
  FatImage image("", 1440);
  image.CopyTree(scratch.Path() + "/tree");
  DriveVariable drive('A', image.Path());
  HeadlessSession session;

  int entries = 0;
  for (auto _ : state) {
    entries = 0;
    // The pattern starts a listing and each empty argument continues it, until an empty line ends
    // the pass.
    for (std::string line = ReadDirEntry("A:\\*.*"); !line.empty(); line = ReadDirEntry("")) ++entries;
  }
  // The count is the last pass's alone, while bells add up over the whole session.
  if (entries != RootSlots || session.platform().bells != 0)
    state.SkipWithError(("listed " + std::to_string(entries) + " entries").c_str());
  state.SetItemsProcessed(state.iterations() * RootSlots);
}

}  // namespace

BENCHMARK(BM_ReadDirEntry_FullRoot)->Unit(benchmark::kMicrosecond);

}  // namespace calvo
