// The catalogue on the host disk: saving one disk of 10 000 files (its file
// records, then its disk record, each write flushed and synced), and
// reading 10 000 file records back in one call.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"
#include "heap_counter.h"
#include "catalog/catalog_files.h"
#include "catalog/records.h"

namespace calvo {

namespace {

constexpr int Lines = 10000;
constexpr const char* Base = "BENCH";

std::vector<std::string> FileLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < Lines; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%d.DAT", i);
    lines.push_back(FileLine(name, static_cast<std::uint32_t>(i), 0x2A21, 0x6000, 0x20));
  }
  return lines;
}

DiskRecord SavedDisk() {
  return DiskRecord{DiskNumberText(1), "BENCHMARK DISK", "", "1.44 MB", "0", "", "", NumberText(1), NumberText(Lines)};
}

// The save of a disk into an open, empty catalogue. Both writes end with
// fsync, which is most of the time on a real disk.
void BM_SaveDisk_10000Files(benchmark::State& state) {
  TempDirectory here;
  const std::vector<std::string> lines = FileLines();
  const DiskRecord disk = SavedDisk();
  if (!CreateCatalogFiles(Base)) state.SkipWithError("cannot create the catalogue");
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::resize_file(CatalogFileName(Base, CatalogFile::Files), 0);
    std::filesystem::resize_file(CatalogFileName(Base, CatalogFile::Disks), 0);
    state.ResumeTiming();
    if (!WriteFileRecords(Base, 1, lines, 1) || !WriteDiskRecord(Base, 1, disk)) {
      state.SkipWithError("save failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * (Lines * FileRecordLength + DiskRecordLength));
}

// The floor under the save: the same 740 000 bytes in one write and one
// fsync, without the program's code around them.
void BM_BareWriteAndFsync_740000Bytes(benchmark::State& state) {
  TempDir scratch;
  const std::string bytes(Lines * FileRecordLength, 'x');
  const std::string name = scratch.Path() + "/BARE.FIL";
  for (auto _ : state) {
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
    bool ok = fd >= 0 && ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
              ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok) {
      state.SkipWithError("write failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_ReadRecordTexts_10000Records(benchmark::State& state) {
  TempDirectory here;
  if (!WriteFileRecords(Base, 1, FileLines(), 1)) state.SkipWithError("cannot write the records");
  std::size_t heldAtStart = RestartHeapPeak();
  std::size_t read = 0;
  for (auto _ : state) {
    CatalogRead<std::vector<std::string>> records = ReadRecordTexts(Base, CatalogFile::Files, 1, Lines);
    read = records.value.size();
    benchmark::DoNotOptimize(records);
  }
  if (read != Lines) state.SkipWithError(("read " + std::to_string(read) + " records").c_str());
  state.SetItemsProcessed(state.iterations() * Lines);
  ReportPeakHeap(state, heldAtStart);
}

}  // namespace

BENCHMARK(BM_SaveDisk_10000Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWriteAndFsync_740000Bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordTexts_10000Records)->Unit(benchmark::kMicrosecond);

}  // namespace calvo
