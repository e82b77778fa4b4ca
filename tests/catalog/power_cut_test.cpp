// A power cut in the middle of a change: the calls of a change are
// recorded, and from them every state the disk can be left in is built.
// What a file's last completed sync covers has persisted; of its later
// calls any prefix has, the last of them perhaps only in part (any of its
// 512-byte sectors, with or without the growth of the file's length); of
// the folder's entries (the journal made, the journal removed), what its
// last sync covers, and any prefix of the rest. From each state the next
// program takes the catalogue, which plays back a journal it finds; the
// two files (and the sidecar, CAT.SUM) must then be byte for byte as
// before the change or as after it, and as after it once the change has
// returned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalog/catalog_change.h"
#include "catalog/catalog_faults.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_journal.h"
#include "catalog/catalog_sums.h"
#include "catalog/catalog_tail.h"
#include "catalog/records.h"
#include "catalog/save_disks.h"
#include "fixtures.h"
#include "record_bytes.h"

namespace calvo {

namespace {

constexpr std::int64_t SectorBytes = 512;
const std::string Names[] = {"CAT.DSK", "CAT.FIL", "CAT.SUM", "CAT.JNL"};

struct Files {
  std::map<std::string, std::optional<std::string>> bytes;  // nullopt: no such file
  bool operator==(const Files&) const = default;
};

Files Snapshot() {
  Files files;
  for (const std::string& name : Names)
    files.bytes[name] = std::filesystem::exists(name) ? std::optional<std::string>(ReadWholeFile(name)) : std::nullopt;
  return files;
}

void Restore(const Files& files) {
  for (const auto& [name, bytes] : files.bytes) {
    std::filesystem::remove(name);
    if (bytes) WriteWholeFile(name, *bytes);
  }
}

bool SameRecords(const Files& a, const Files& b) {
  return a.bytes.at("CAT.DSK") == b.bytes.at("CAT.DSK") && a.bytes.at("CAT.FIL") == b.bytes.at("CAT.FIL") &&
         a.bytes.at("CAT.SUM") == b.bytes.at("CAT.SUM");
}

// How much of one call reached the disk.
struct Part {
  bool whole = true;
  std::vector<bool> sectors;  // a write in part: which of its sectors
  bool grows = true;          // the length grew to the write's end
};

// Writes what persisted of a write into a file's bytes.
void ApplyWrite(std::string& file, const CatalogCall& call, const Part& part) {
  const std::size_t offset = static_cast<std::size_t>(call.offset);
  const std::size_t end = offset + call.bytes.size();
  const std::size_t oldLength = file.size();
  if (part.whole || part.grows) file.resize(std::max(file.size(), end), '\0');
  for (std::size_t at = offset; at < end; ++at) {
    const std::size_t sector = (at / SectorBytes) - (offset / SectorBytes);
    const bool persisted = part.whole || part.sectors[sector];
    if (persisted && at < file.size() && (part.whole || part.grows || at < oldLength))
      file[at] = call.bytes[at - offset];
  }
}

// The ways one unsynced call may have persisted: whole, and for a write
// every sector left out in turn, every prefix of its sectors, and the
// length grown with no data.
std::vector<Part> PartsOf(const CatalogCall& call) {
  std::vector<Part> parts{Part{}};
  if (call.kind != CatalogCall::Kind::Write) return parts;
  const std::size_t first = static_cast<std::size_t>(call.offset / SectorBytes);
  const std::size_t last =
      static_cast<std::size_t>((call.offset + static_cast<std::int64_t>(call.bytes.size()) - 1) / SectorBytes);
  const std::size_t count = last - first + 1;
  for (bool grows : {true, false}) {
    for (std::size_t prefix = 0; prefix < count; ++prefix) {
      Part part{false, std::vector<bool>(count, false), grows};
      for (std::size_t s = 0; s < prefix; ++s) part.sectors[s] = true;
      parts.push_back(part);
    }
    for (std::size_t left = 0; left < count && count > 1; ++left) {
      Part part{false, std::vector<bool>(count, true), grows};
      part.sectors[left] = false;
      parts.push_back(part);
    }
  }
  return parts;
}

struct FileChoice {
  std::size_t persisted = 0;  // how many of the unsynced calls
  Part lastPart;
};

// Builds every crash state after the first 'issued' calls and hands each,
// as the files' bytes, to 'judge'.
void EachCrashState(const Files& before, const std::vector<CatalogCall>& calls, std::size_t issued,
                    const std::function<void(const Files&)>& judge) {
  // Per file: the calls a sync covers, and the ones after its last sync.
  std::map<std::string, std::vector<const CatalogCall*>> synced, unsynced;
  std::vector<const CatalogCall*> folderSynced, folderUnsynced;
  for (std::size_t i = 0; i < issued; ++i) {
    const CatalogCall& call = calls[i];
    switch (call.kind) {
      case CatalogCall::Kind::Write:
      case CatalogCall::Kind::Truncate:
        unsynced[call.name].push_back(&call);
        break;
      case CatalogCall::Kind::Sync:
        for (const CatalogCall* done : unsynced[call.name]) synced[call.name].push_back(done);
        unsynced[call.name].clear();
        break;
      case CatalogCall::Kind::Create:
      case CatalogCall::Kind::Remove:
        folderUnsynced.push_back(&call);
        break;
      case CatalogCall::Kind::SyncFolder:
        for (const CatalogCall* done : folderUnsynced) folderSynced.push_back(done);
        folderUnsynced.clear();
        break;
    }
  }
  // Each file's choices; the states are their product.
  std::vector<std::pair<std::string, std::vector<FileChoice>>> choices;
  for (const std::string& name : Names) {
    std::vector<FileChoice> mine{FileChoice{}};
    const auto& pending = unsynced[name];
    for (std::size_t n = 1; n <= pending.size(); ++n)
      for (const Part& part : PartsOf(*pending[n - 1])) mine.push_back(FileChoice{n, part});
    choices.emplace_back(name, mine);
  }
  std::vector<std::size_t> pick(choices.size(), 0);
  for (;;) {
    for (std::size_t folderPersisted = 0; folderPersisted <= folderUnsynced.size(); ++folderPersisted) {
      Files state = before;
      // The journal's existence from the folder's calls.
      auto exists = [&](const std::string& name, bool was) {
        bool now = was;
        for (const CatalogCall* call : folderSynced)
          if (call->name == name) now = call->kind == CatalogCall::Kind::Create;
        for (std::size_t i = 0; i < folderPersisted; ++i)
          if (folderUnsynced[i]->name == name) now = folderUnsynced[i]->kind == CatalogCall::Kind::Create;
        return now;
      };
      for (std::size_t f = 0; f < choices.size(); ++f) {
        const std::string& name = choices[f].first;
        const FileChoice& choice = choices[f].second[pick[f]];
        std::string bytes = before.bytes.at(name).value_or("");
        // A file made afresh starts empty.
        for (std::size_t i = 0; i < issued; ++i)
          if (calls[i].kind == CatalogCall::Kind::Create && calls[i].name == name) {
            bytes.clear();
            break;
          }
        std::vector<const CatalogCall*> applied = synced[name];
        for (std::size_t n = 0; n < choice.persisted; ++n) applied.push_back(unsynced[name][n]);
        for (std::size_t n = 0; n < applied.size(); ++n) {
          const CatalogCall& call = *applied[n];
          const bool last = n + 1 == applied.size() && choice.persisted > 0;
          if (call.kind == CatalogCall::Kind::Truncate)
            bytes.resize(static_cast<std::size_t>(call.offset), '\0');
          else
            ApplyWrite(bytes, call, last ? choice.lastPart : Part{});
        }
        state.bytes[name] =
            exists(name, before.bytes.at(name).has_value()) ? std::optional<std::string>(bytes) : std::nullopt;
      }
      judge(state);
    }
    std::size_t f = 0;
    while (f < pick.size() && ++pick[f] == choices[f].second.size()) pick[f++] = 0;
    if (f == pick.size()) break;
  }
}

struct Change {
  const char* what;
  std::function<void()> prepare;  // the catalogue before the change
  std::function<CatalogWrite()> run;
};

DiskRecord Record(int number) { return SavedDiskRecord(number, "DISK " + std::to_string(number)); }

void TwoDisks() {
  std::vector<std::string> lines = NumberedFileLines(20, "OLD");
  NewDisk disks[] = {{1, Record(1), lines}, {2, Record(2), lines}};
  ASSERT_TRUE(SaveNewDisks("CAT", disks).ok);
}

// The sidecar's records of a disk of 'lines' files: its hashes and its
// files', each a little different from the last.
struct SumsOf {
  DiskSums disk;
  std::vector<FileSums> files;
  explicit SumsOf(std::size_t lines, char mark) {
    disk.raw = Digests{368640, std::string(8, mark), std::string(32, mark), std::string(40, mark)};
    for (std::size_t i = 0; i < lines; ++i)
      files.push_back(FileSums{0, 0, std::string(7, mark) + "0", std::string(40, 'a'), "", "\\GAMES"});
  }
};

void TwoDisksWithSums() {
  static const SumsOf sums(20, '1');
  std::vector<std::string> lines = NumberedFileLines(20, "OLD");
  NewDisk disks[] = {{1, Record(1), lines}, {2, Record(2), lines}};
  for (NewDisk& disk : disks) {
    disk.sums = &sums.disk;
    disk.fileSums = sums.files;
  }
  ASSERT_TRUE(SaveNewDisks("CAT", disks).ok);
}

std::vector<Change> Changes() {
  static std::vector<std::string> many = NumberedFileLines(30, "NEW");
  static const SumsOf sums(30, '2');
  auto withSums = [](std::span<NewDisk> disks) {
    for (NewDisk& disk : disks) {
      disk.sums = &sums.disk;
      disk.fileSums = sums.files;
    }
  };
  return {
      {"a batch with hashes, the sidecar made", TwoDisks,
       [=] {
         NewDisk disks[] = {{3, Record(3), many}, {4, Record(4), many}};
         withSums(disks);
         return SaveNewDisks("CAT", disks);
       }},
      {"a batch with hashes, the sidecar appended to", TwoDisksWithSums,
       [=] {
         NewDisk disks[] = {{1, Record(1), many}, {3, Record(3), many}};
         withSums(disks);
         return SaveNewDisks("CAT", disks);
       }},
      {"a note", TwoDisksWithSums,
       [] {
         return AppendCatalogSums("CAT", PackDiskNote(DiskNote{2, "3", "B", "", "", "", "the blue box"}));
       }},
      {"a batch with hashes whose disk file fails to sync, put back", TwoDisksWithSums,
       [=] {
         NewDisk disks[] = {{1, Record(1), many}, {3, Record(3), many}};
         withSums(disks);
         // The calls: journal write, sync; file list write, sync; the
         // sidecar's write, sync; kept disk record, sync; the two disk
         // records' writes; their sync fails.
         SetCatalogFaultPlan({11, false, false, EIO});
         CatalogWrite result = SaveNewDisks("CAT", disks);
         SetCatalogFaultPlan({});
         return result;
       }},
      {"a batch of three new disks", TwoDisks,
       [] {
         NewDisk disks[] = {{3, Record(3), many}, {4, Record(4), many}, {5, Record(5), many}};
         return SaveNewDisks("CAT", disks);
       }},
      {"a disk saved again over its own number", TwoDisks,
       [] {
         NewDisk disk{1, Record(1), many};
         return SaveNewDisks("CAT", std::span<NewDisk>(&disk, 1));
       }},
      {"an edit", TwoDisks, [] { return WriteDiskRecord("CAT", 2, Record(2)); }},
      {"a removal", TwoDisks, [] { return RemoveDisk("CAT", 1, "00001", 1, 20); }},
      {"a cut of what no disk claims",
       [] {
         TwoDisks();
         WriteWholeFile("CAT.FIL", ReadWholeFile("CAT.FIL") + DiskFiles(9, 3) + "torn");
       },
       [] {
         const CatalogRead<CatalogTail> tail = ReadCatalogTail("CAT");
         return tail.ok() ? MendCatalogTail("CAT", tail.value) : CatalogWrite{false, tail.error};
       }},
      {"a batch whose disk file fails to sync, put back", TwoDisks,
       [] {
         NewDisk disks[] = {{1, Record(1), many}, {3, Record(3), many}};
         // The calls: journal write, sync; file list write, sync; kept disk
         // record, sync; the two disk records' writes; their sync fails.
         SetCatalogFaultPlan({9, false, false, EIO});
         CatalogWrite result = SaveNewDisks("CAT", disks);
         SetCatalogFaultPlan({});
         return result;
       }},
  };
}

TEST(PowerCut, EveryCrashStateComesBackAsBeforeOrAfterTheChange) {
  TempDirectory dir;
  std::size_t states = 0, violations = 0;
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.what);
    for (const std::string& name : Names) std::filesystem::remove(name);
    change.prepare();
    const Files before = Snapshot();
    std::vector<CatalogCall> calls;
    RecordCatalogCalls(&calls);
    const CatalogWrite result = change.run();
    RecordCatalogCalls(nullptr);
    const Files after = Snapshot();
    ASSERT_FALSE(after.bytes.at("CAT.JNL").has_value()) << "a journal outlived its change";
    if (std::string(change.what).find("put back") != std::string::npos) {
      ASSERT_FALSE(result.ok);
      ASSERT_TRUE(SameRecords(after, before)) << result.error;
    } else {
      ASSERT_TRUE(result.ok) << result.error;
    }
    ASSERT_GE(calls.size(), 4u);
    for (std::size_t issued = 0; issued <= calls.size(); ++issued) {
      EachCrashState(before, calls, issued, [&](const Files& state) {
        ++states;
        Restore(state);
        const CatalogWrite settled = SettleCatalog("CAT");
        const Files now = Snapshot();
        const bool asBefore = SameRecords(now, before), asAfter = SameRecords(now, after);
        const bool finished = issued == calls.size();
        if (!settled.ok || now.bytes.at("CAT.JNL").has_value() || !(asBefore || asAfter) || (finished && !asAfter)) {
          if (++violations <= 5)
            ADD_FAILURE() << "after " << issued << " of " << calls.size()
                          << " calls: " << (settled.ok ? "" : settled.error + "; ")
                          << (now.bytes.at("CAT.JNL") ? "journal left; " : "")
                          << (asBefore  ? "as before"
                              : asAfter ? "as after"
                                        : "a mixture of before and after");
        }
      });
    }
  }
  std::printf("%zu crash states, %zu with violations\n", states, violations);
  EXPECT_EQ(violations, 0u);
}

}  // namespace

}  // namespace calvo
