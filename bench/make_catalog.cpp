// calvodir-make-catalog: writes a large catalogue with the shared generator,
// for the benchmark scripts.
//
//   calvodir-make-catalog DIR BASE DISKS FILES_PER_DISK [option VALUE]... [--lines]
//     --seed N  --removed-every K  --gap-every K  --copy-every K
//     --plant-file NAME  --plant-file-every K  --plant-disk WORD  --plant-disk-every K
//     --typical-names
//
// Prints what it wrote and what a search for the planted texts must find.
// Refuses a catalogue beyond the record format: more than 99,999 disks or
// 999,999 file records.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "catalog_generator.h"

namespace calvo {

namespace {

int Usage() {
  std::fprintf(
      stderr,
      "usage: calvodir-make-catalog DIR BASE DISKS FILES_PER_DISK [--seed N] [--removed-every K]\n"
      "       [--gap-every K] [--copy-every K] [--plant-file NAME] [--plant-file-every K] [--plant-disk WORD]\n"
      "       [--plant-disk-every K] [--typical-names] [--lines]\n");
  return 2;
}

// Beyond the 32-bit range reads as its end, which the format check refuses.
std::int32_t Number(const char* text) {
  return static_cast<std::int32_t>(std::clamp<long long>(std::strtoll(text, nullptr, 10), INT32_MIN, INT32_MAX));
}

}  // namespace

}  // namespace calvo

int main(int argc, char** argv) {
  using namespace calvo;
  if (argc < 5) return Usage();
  CatalogShape shape;
  shape.disks = Number(argv[3]);
  shape.filesPerDisk = Number(argv[4]);
  bool lines = false;
  for (int i = 5; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--lines" || option == "--typical-names") {
      (option == "--lines" ? lines : shape.typicalNames) = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (option == "--seed")
      shape.seed = std::strtoull(value, nullptr, 10);
    else if (option == "--removed-every")
      shape.removedEvery = Number(value);
    else if (option == "--gap-every")
      shape.gapEvery = Number(value);
    else if (option == "--copy-every")
      shape.copyEvery = Number(value);
    else if (option == "--plant-file")
      shape.plantedFileName = value;
    else if (option == "--plant-file-every")
      shape.plantFileEvery = Number(value);
    else if (option == "--plant-disk")
      shape.plantedDiskWord = value;
    else if (option == "--plant-disk-every")
      shape.plantDiskEvery = Number(value);
    else
      return Usage();
  }
  if (!WithinFormat(shape)) {
    std::fprintf(stderr, "calvodir-make-catalog: at most 99999 disks and 999999 file records in all\n");
    return 2;
  }
  try {
    GeneratedCatalog made = GenerateCatalog(argv[1], argv[2], shape, lines);
    std::printf("disk_records %lld\nfile_records %lld\nvalid_disks %d\nplanted_files %lld\nplanted_disks %d\n",
                static_cast<long long>(made.diskRecords), static_cast<long long>(made.fileRecords), made.validDisks,
                static_cast<long long>(made.plantedFiles), made.plantedDisks);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "calvodir-make-catalog: %s\n", failure.what());
    return 1;
  }
  return 0;
}
