#include "catalog/catalog_patient_hold.h"

#include <sys/stat.h>

#include <string>

#include "catalog/catalog_journal.h"
#include "catalog/catalog_names.h"
#include "catalog/catalog_sums.h"

namespace calvo {

namespace {

// What another program's change moves: the length and time of change of
// each file it writes, the journal and the sidecar among them (a missing
// file stamps as zeros).
constexpr int StampedFiles = 4;
struct Stamp {
  long long length[StampedFiles] = {};
  long long seconds[StampedFiles] = {};
  long long nanoseconds[StampedFiles] = {};
  bool operator==(const Stamp&) const = default;
};

Stamp StampOf(std::string_view base) {
  Stamp stamp;
  int i = 0;
  for (const std::string& name : {CatalogFileName(base, CatalogFile::Disks), CatalogFileName(base, CatalogFile::Files),
                                  JournalFileName(base), SumsFileName(base)}) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) == 0) {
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
