#include "catalog/catalog_patient_hold.h"

#include <sys/stat.h>

#include <string>

#include "catalog/catalog_names.h"

namespace calvo {

namespace {

// What another program's change moves: each file's length and time of
// change (a missing file stamps as zeros).
struct Stamp {
  long long length[2] = {0, 0};
  long long seconds[2] = {0, 0};
  long long nanoseconds[2] = {0, 0};
  bool operator==(const Stamp&) const = default;
};

Stamp StampOf(std::string_view base) {
  Stamp stamp;
  int i = 0;
  for (CatalogFile file : {CatalogFile::Disks, CatalogFile::Files}) {
    struct stat info {};
    if (::lstat(CatalogFileName(base, file).c_str(), &info) == 0) {
      stamp.length[i] = static_cast<long long>(info.st_size);
      stamp.seconds[i] = static_cast<long long>(info.st_mtim.tv_sec);
      stamp.nanoseconds[i] = static_cast<long long>(info.st_mtim.tv_nsec);
    }
    ++i;
  }
  return stamp;
}

}  // namespace

std::unique_ptr<CatalogHold> HoldCatalogPatiently(std::string_view base, int roundMs) {
  Stamp before = StampOf(base);
  for (;;) {
    auto hold = std::make_unique<CatalogHold>(base, roundMs);
    if (hold->Held()) return hold;
    const Stamp after = StampOf(base);
    if (after == before) return hold;
    before = after;
  }
}

}  // namespace calvo
