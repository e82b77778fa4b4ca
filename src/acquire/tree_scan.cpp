#include "acquire/tree_scan.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "acquire/archive_walk.h"
#include "acquire/dir_entry_reader.h"
#include "acquire/line_fields.h"
#include "acquire/walk_sums.h"
#include "drives/drives.h"
#include "platform/end_request.h"
#include "screen/kit.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// No floppy holds this many directories (each takes a cluster of its own);
// the cap only matters for a folder drive holding a huge tree, or for a
// damaged image whose directories point at each other without end.
constexpr std::size_t MostDirectoriesWalked = 20000;

struct TreeWalk {
  std::vector<std::string>& queue;
  std::set<std::string> queued;  // the same directory is never walked twice
  std::int32_t stored = 0;
  bool linesDropped = false;
  bool directoriesDropped = false;
};

// "A:GAMES\*.*" and the directory DOOM give "A:GAMES\DOOM\*.*".
std::string SubDirPattern(const std::string& pattern, const std::string& line) {
  return pattern.substr(0, pattern.size() - std::min<std::size_t>(3, pattern.size())) + LineName(line) + "\\*.*";
}

void QueueSubDir(TreeWalk& walk, const std::string& pattern, const std::string& line) {
  std::string sub = SubDirPattern(pattern, line);
  if (walk.queued.contains(sub)) return;
  if (walk.queue.size() >= MostDirectoriesWalked) {
    walk.directoriesDropped = true;
    return;
  }
  walk.queued.insert(sub);
  walk.queue.push_back(std::move(sub));
  SubDirCount = static_cast<std::int32_t>(walk.queue.size());
}

bool StoreLine(TreeWalk& walk, const std::string& line) {
  if (walk.stored == TextArrayLimit) {
    walk.linesDropped = true;  // TextArray is full; the walk goes on counting directories
    return false;
  }
  TextArray[static_cast<std::size_t>(++walk.stored)] = line;
  return true;
}

void TreatEntry(TreeWalk& walk, const std::string& pattern, const std::string& line) {
  if (IsDotLine(line)) return;
  if (IsDirectoryLine(line)) {
    QueueSubDir(walk, pattern, line);
  } else if (StoreLine(walk, line)) {
    NoteWalkedLine(pattern, line, walk.stored);
    if (!WalkListsArchives()) return;
    // The files inside an archive follow its own line.
    std::vector<std::optional<std::uint32_t>> crcs;
    const std::vector<std::string> members = ArchiveMemberLines(pattern, line, &crcs);
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (!StoreLine(walk, members[i])) break;
      NoteWalkedMember(pattern, line, members[i], walk.stored, i < crcs.size() ? crcs[i] : std::nullopt);
    }
  }
}

void TreatDirectory(TreeWalk& walk, const std::string& pattern, std::string line) {
  for (; !line.empty(); line = ReadDirEntry("")) TreatEntry(walk, pattern, line);
}

// Tells the user that the listing is not the whole disk.
void ReportDropped(const TreeWalk& walk) {
  if (walk.linesDropped) MessageBox({10, 20, 70, 22}, "TOO MANY FILES ON DISK, ONLY 10000 LISTED!!!", 3);
  if (walk.directoriesDropped) MessageBox({10, 20, 70, 22}, "TOO MANY SUB DIRECTORIES, NOT ALL LISTED!!!", 3);
}

bool LinesDroppedLastWalk = false;

bool FinishWalk(const TreeWalk& walk, bool completed) {
  FileLineCount = walk.stored;
  LinesDroppedLastWalk = walk.linesDropped;
  ReportDropped(walk);
  return completed;
}

}  // namespace

bool ListAllFiles(const std::string& drive, std::vector<std::string>& subDirQueue) {
  subDirQueue.clear();
  // The disk is looked up and opened once for the whole walk.
  // Hashing, the disk is read whole once, and hashed with its files.
  DriveWalk openDisk(drive.empty() ? '\0' : drive[0], WalkHashes());
  NoteWalkedDisk(drive.empty() ? '\0' : drive[0]);
  // However the walk ends, the files it read are hashed.
  struct HashAtEnd {
    ~HashAtEnd() { HashWalkedFiles(); }
  } hashAtEnd;
  ArchiveBudget archiveBudget;
  TreeWalk walk{subDirQueue, {}, 0, false, false};
  FileLineCount = 0;
  SubDirCount = 0;
  for (std::size_t i = 1; i <= 400; ++i) TextArray[i].clear();

  std::string root = drive + ":*.*";
  std::string first = ReadDirEntry(root);
  if (LineName(first).empty()) return FinishWalk(walk, true);
  TreatDirectory(walk, root, first);
  FileLineCount = walk.stored;

  // The queue grows while it is worked through: level by level.
  for (std::size_t k = 0; k < subDirQueue.size(); ++k) {
    HonourEndRequest();  // a large tree takes long: SIGTERM must not wait for it
    std::string pattern = subDirQueue[k];
    first = ReadDirEntry(pattern);
    if (first.empty()) return FinishWalk(walk, false);  // not even its "." entry
    TreatDirectory(walk, pattern, first);
  }
  return FinishWalk(walk, true);
}

bool ListAllFiles(const std::string& drive) {
  std::vector<std::string> subDirQueue;
  return ListAllFiles(drive, subDirQueue);
}

bool LastWalkDroppedLines() { return LinesDroppedLastWalk; }

}  // namespace calvo
