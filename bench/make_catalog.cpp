// calvodir-make-catalog: writes a large catalogue with the shared generator,
// for the benchmark scripts.
//
//   calvodir-make-catalog DIR BASE DISKS FILES_PER_DISK [option VALUE]... [--lines]
//     --seed N  --removed-every K  --gap-every K  --copy-every K
//     --plant-file NAME  --plant-file-every K  --plant-disk WORD  --plant-disk-every K
//
// Prints what it wrote and what a search for the planted texts must find.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "catalog_generator.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: calvodir-make-catalog DIR BASE DISKS FILES_PER_DISK [--seed N] [--removed-every K]\n"
               "       [--gap-every K] [--copy-every K] [--plant-file NAME] [--plant-file-every K] [--plant-disk WORD]\n"
               "       [--plant-disk-every K] [--lines]\n");
  return 2;
}

std::int32_t Number(const char* text) { return static_cast<std::int32_t>(std::strtol(text, nullptr, 10)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return Usage();
  CatalogShape shape;
  shape.disks = Number(argv[3]);
  shape.filesPerDisk = Number(argv[4]);
  bool lines = false;
  for (int i = 5; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--lines") {
      lines = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (option == "--seed") shape.seed = std::strtoull(value, nullptr, 10);
    else if (option == "--removed-every") shape.removedEvery = Number(value);
    else if (option == "--gap-every") shape.gapEvery = Number(value);
    else if (option == "--copy-every") shape.copyEvery = Number(value);
    else if (option == "--plant-file") shape.plantedFileName = value;
    else if (option == "--plant-file-every") shape.plantFileEvery = Number(value);
    else if (option == "--plant-disk") shape.plantedDiskWord = value;
    else if (option == "--plant-disk-every") shape.plantDiskEvery = Number(value);
    else return Usage();
  }
  try {
    GeneratedCatalog made = GenerateCatalog(argv[1], argv[2], shape, lines);
    std::printf("disk_records %lld\nfile_records %lld\nvalid_disks %d\nplanted_files %lld\nplanted_disks %d\n",
                static_cast<long long>(made.diskRecords), static_cast<long long>(made.fileRecords),
                made.validDisks, static_cast<long long>(made.plantedFiles), made.plantedDisks);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "calvodir-make-catalog: %s\n", failure.what());
    return 1;
  }
  return 0;
}
