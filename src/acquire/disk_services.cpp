/*
 * Serves directory searches, sector reads, free space queries and the break key switch on top of
 * the drive layer and POSIX signals. FindFirst lists a whole directory into one shared search, and
 * FindNext walks that list without going back to the drive, so two searches cannot be interleaved.
 * Sector and free space results are packed into fixed byte layouts. The break key switch keeps the
 * handlers it found on its first call.
 */
#include "acquire/disk_services.h"

#include <csignal>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "acquire/search_pattern.h"
#include "bytes/byte_order.h"
#include "drives/drives.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// The one directory search in progress: the entries of the directory that
// the last FindFirst listed, and how far FindNext has come.
struct DirectorySearch {
  std::vector<DosDirEntry> entries;
  std::string namePattern;
  std::size_t next = 0;
};
DirectorySearch TheSearch;
// Puts the search back to its state before the first FindFirst, where FindNext gives NoEntry.
const ResetWithSharedState ResetsTheSearch([] { TheSearch = DirectorySearch{}; });

// The next entry of the search that matches its name pattern.
DirSearchStep NextMatch() {
  while (TheSearch.next < TheSearch.entries.size()) {
    // The position moves on before the name is tested, so an entry that does not match is passed
    // once and not met again.
    const DosDirEntry& entry = TheSearch.entries[TheSearch.next++];
    if (MatchesNamePattern(entry.name, TheSearch.namePattern)) return DirSearchStep{SearchStatus::Found, entry};
  }
  return DirSearchStep{SearchStatus::NoEntry, {}};
}

char DriveOfBiosNumber(std::uint8_t number) {
  if (number == 0) return 'A';
  if (number == 1) return 'B';
  return 0;
}

}  // namespace

DirSearchStep FindFirst(std::string_view pattern) {
  // Cleared before anything can fail, so after a failed FindFirst a FindNext gives NoEntry and not
  // entries of the older search.
  TheSearch = DirectorySearch{};
  SearchPattern parsed;
  if (!ParseSearchPattern(pattern, parsed)) return DirSearchStep{SearchStatus::Failed, {}};
  if (parsed.name.empty()) return DirSearchStep{SearchStatus::NoEntry, {}};
  std::vector<DosDirEntry> entries;
  if (ListDriveDirectory(parsed.drive, parsed.dirPath, entries) != DriveStatus::Ok)
    return DirSearchStep{SearchStatus::Failed, {}};
  TheSearch.entries = std::move(entries);
  TheSearch.namePattern = parsed.name;
  return NextMatch();
}

DirSearchStep FindNext() { return NextMatch(); }

namespace {
// Sees every sector asked for, before it is read; only tests install one
// (tests/support/acquire_seams.h).
std::function<void(const SectorAddress&)> TheSectorReadObserver;
}  // namespace

std::function<void(const SectorAddress&)> SetSectorReadObserver(std::function<void(const SectorAddress&)> observer) {
  // After the swap the parameter holds the previous observer, which the caller can install again
  // later.
  std::swap(TheSectorReadObserver, observer);
  return observer;
}

SectorData ReadSector(const SectorAddress& address) {
  if (TheSectorReadObserver) TheSectorReadObserver(address);
  SectorData data{};
  char drive = DriveOfBiosNumber(address[3]);
  if (drive == 0) return data;
  // The address holds the sector before the head, while the drive layer is given the head first:
  // {5, 3, 1, 0} reads cylinder 5, head 1, sector 3 of A:. The refill drops whatever a failed read
  // may have left in the buffer.
  if (!ReadDriveSector(drive, address[0], address[2], address[1], data)) data.fill(0);
  return data;
}

FreeSpaceResult GetFreeSpace(std::uint8_t driveCode) {
  FreeSpaceResult result;
  // Codes count from 1 here but from 0 in ReadSector, so B: is 2 here and 1 there. An unknown
  // drive is an answered call with ok true; a disk that cannot be queried leaves ok false.
  if (driveCode != 1 && driveCode != 2) {
    result.ok = true;
    WriteLe16(result.record, FreeSpaceRecordOffset::SectorsPerCluster, 0xFFFF);
    return result;
  }
  DriveFreeSpace space;
  if (QueryDriveFreeSpace(driveCode == 1 ? 'A' : 'B', space) != DriveStatus::Ok) return result;
  result.ok = true;
  WriteLe16(result.record, FreeSpaceRecordOffset::SectorsPerCluster, space.sectorsPerCluster);
  WriteLe16(result.record, FreeSpaceRecordOffset::FreeClusters, space.freeClusters);
  WriteLe16(result.record, FreeSpaceRecordOffset::BytesPerSector, space.bytesPerSector);
  WriteLe16(result.record, FreeSpaceRecordOffset::TotalClusters, space.totalClusters);
  return result;
}

namespace {

constexpr int BreakSignals[] = {SIGINT, SIGQUIT, SIGTSTP};
// Shares its index with BreakSignals, so a signal added there needs a larger array here and higher
// loop limits in DisableBreak.
struct sigaction SavedBreakHandlers[3];
bool BreakHandlersSaved = false;

}  // namespace

void DisableBreak(int flag) {
  // Saved once only: a second call with flag 0 would otherwise save the ignoring handlers as the
  // old ones, and nothing could bring the real ones back.
  if (!BreakHandlersSaved) {
    for (int i = 0; i < 3; ++i) sigaction(BreakSignals[i], nullptr, &SavedBreakHandlers[i]);
    BreakHandlersSaved = true;
  }
  for (int i = 0; i < 3; ++i) {
    if (flag == 0) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(BreakSignals[i], &ignore, nullptr);
    } else {
      sigaction(BreakSignals[i], &SavedBreakHandlers[i], nullptr);
    }
  }
}

}  // namespace calvo
