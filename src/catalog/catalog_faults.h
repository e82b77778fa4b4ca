// A seam for tests: every write, sync and cut of a catalogue file passes
// here, is counted, and can be made to fail the way a full or failing disk
// fails, so a test can stop a save at each of its steps in turn. The
// program never sets a plan; without one nothing fails.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace calvo {

struct CatalogFaultPlan {
  std::int64_t failAt = 0;  // the call (from 1) that fails; 0: none
  bool andAfter = false;    // every call from failAt on fails too
  bool torn = false;        // a failing write first puts half its bytes
  int error = EIO;          // the errno a failing call leaves
};

// Starts counting afresh under this plan.
void SetCatalogFaultPlan(const CatalogFaultPlan& plan);
// Writes, syncs and cuts of catalogue files since the plan was set.
std::int64_t CatalogCallsMade();

// For the file layer: counts one call and says whether it fails. For a
// write of 'bytes' bytes, 'tornBytes' is how many it puts before failing.
bool CatalogCallFails(std::size_t bytes, std::size_t& tornBytes);
int CatalogFaultError();

// Every call that changes what is on the disk, as a power-cut test needs
// it: what reached the kernel, file by file, and which syncs put it on the
// disk. A file's Sync covers the file's data; SyncFolder covers the
// folder's entries (a made or removed file).
struct CatalogCall {
  enum class Kind { Create, Write, Truncate, Sync, Remove, SyncFolder };
  Kind kind = Kind::Write;
  std::string name;         // the file; empty for SyncFolder
  std::int64_t offset = 0;  // Write: where; Truncate: the new length
  std::string bytes;        // Write: what
};
// Starts (a vector) or stops (null) recording the calls that succeed.
void RecordCatalogCalls(std::vector<CatalogCall>* calls);
// For the file layer: one call that succeeded.
void NoteCatalogCall(CatalogCall::Kind kind, const std::string& name, std::int64_t offset = 0,
                     std::string_view bytes = {});

}  // namespace calvo
