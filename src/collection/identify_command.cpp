/*
 * Looks up the kept hashes of a catalogue's disks in published lists, prints a line for each disk
 * and appends the matches that are new or changed to the catalogue's sums. The lists named, or
 * else the default folder, go into one HashLists before the first lookup. In the loop a null entry
 * means not identified, and that one pointer decides the text, the exit status and whether a match
 * is built. Messages and the timing go to standard error, so standard output carries the disk
 * lines alone.
 */
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "catalog/catalog_names.h"
#include "catalog/catalog_sums.h"
#include "catalog/catalogued_disks.h"
#include "catalog/range_warnings.h"
#include "catalog/records.h"
#include "collection/collection_commands.h"
#include "text/command_arguments.h"
#include "collection/hash_lists.h"
#include "collection/disk_lines.h"
#include "text/cp437.h"

namespace calvo {

namespace {

// 0 needs a list entry for each disk of the catalogue: of three disks, one that is in no list or
// has no hashes makes the status 1. 2 is for a run that gave up before its end.
constexpr int AllIdentified = 0, SomeNot = 1, Failed = 2;

int Fail(const std::string& message) {
  std::fprintf(stderr, "calvodir: %s\n", message.c_str());
  return Failed;
}

// A variable that is set but empty counts as not set, so the default folder is used.
std::string ListFolder() {
  const char* other = std::getenv(ListFolderVariable);
  return other != nullptr && *other != '\0' ? other : DefaultListFolder;
}

// "Doom (shareware), 1993, id Software, disk 1 of 2, good dump (ibm5150)"
std::string Described(const ListEntry& entry) {
  std::string text = entry.title;
  if (!entry.year.empty()) text += ", " + entry.year;
  if (!entry.publisher.empty()) text += ", " + entry.publisher;
  // A total of 0 means the list does not say, so no disk number is shown.
  if (entry.total > 0) text += ", disk " + std::to_string(entry.part) + " of " + std::to_string(entry.total);
  text += entry.badDump ? ", bad dump" : ", good dump";
  text += " (" + entry.list + ")";
  return text;
}

// The entry's texts are UTF-8 and a kept match is CP437. Converting here lets the caller compare
// the result with the kept match directly; unconverted, a title with an accent would look changed
// on each run.
DiskMatch MatchOf(std::int32_t disk, const ListEntry& entry) {
  DiskMatch match;
  match.diskNumber = disk;
  match.title = Utf8ToCp437(entry.title);
  match.year = Utf8ToCp437(entry.year);
  match.publisher = Utf8ToCp437(entry.publisher);
  match.list = Utf8ToCp437(entry.list);
  match.part = entry.part;
  match.total = entry.total;
  match.badDump = entry.badDump;
  return match;
}

}  // namespace

int RunIdentifyCommand(std::span<const std::string_view> arguments) {
  CommandArguments words;
  if (!words.Parse(arguments, {}) || words.Positional().empty())
    return Fail("--identify takes a catalogue name\nusage: calvodir " + std::string(IdentifySynopsis));
  std::string message;
  const std::optional<std::string> base = ExistingCatalogueName(words.Positional()[0], message);
  if (!base) return Fail(message);
  SettleForReading(*base);
  HashLists lists;
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::string> paths;
  for (std::size_t i = 1; i < words.Positional().size(); ++i) paths.emplace_back(words.Positional()[i]);
  if (paths.empty()) {
    std::error_code failed;
    // The error_code form answers false for a folder that is missing or cannot be examined, where
    // the plain form could throw.
    if (!std::filesystem::is_directory(ListFolder(), failed))
      return Fail("no hash lists named, and " + ListFolder() +
                  " is not there: install the Debian package mame-data for the emulators' software lists, or name"
                  " DAT files (calvodir " +
                  std::string(IdentifySynopsis) + ")");
    paths.push_back(ListFolder());
  }
  // A list that fails is reported and the others are still read. What it held up to the fault
  // stays in use, so the command gives up only when no entry came from any of them.
  for (const std::string& path : paths)
    if (std::string error = lists.AddPath(path); !error.empty()) std::fprintf(stderr, "calvodir: %s\n", error.c_str());
  if (lists.size() == 0) return Fail("the lists hold no disk images to match");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::fprintf(stderr, "calvodir: %zu images of %zu lists read in %.2f s\n", lists.size(), lists.lists(), seconds);

  CataloguedDisks disks;
  if (ScanResult scan = disks.Read(*base); !scan.ok()) return Fail(scan.error);
  const CatalogRead<CatalogSums> sums = ReadCatalogSums(*base);
  if (!sums.ok()) return Fail(sums.error);
  std::string out, matches;
  bool all = true;
  for (const CataloguedDisk& disk : disks.disks()) {
    out += DiskNumberText(disk.number) + "  ";
    AppendUtf8Trimmed(out, TrimmedBlanks(RecordField(disks.Record(disk), DiskRecordOffset::DiskName)));
    out += "  ";
    const auto found = sums.value.disks.find(disk.number);
    const ListEntry* entry = nullptr;
    if (found == sums.value.disks.end() || !found->second.raw.Known()) {
      out += "no hashes: catalogued before its hashes were kept (calvodir --verify " + *base + " FOLDER --update)";
    } else {
      const DiskSums& d = found->second;
      entry = lists.Find(d.raw.size, d.raw.crc32, d.raw.sha1);
      // The sectors are tried first, then the file they were decoded from, since a list may carry
      // the hashes of the container and not of the disk inside it.
      if (entry == nullptr && d.source.Known()) entry = lists.Find(d.source.size, d.source.crc32, d.source.sha1);
      if (entry != nullptr) {
        out += Described(*entry);
      } else {
        out += "in no list: " + std::to_string(d.raw.size) + " bytes, crc32 " + d.raw.crc32 + ", sha1 " + d.raw.sha1;
        if (d.badSectors > 0) out += ", " + std::to_string(d.badSectors) + " unreadable sectors";
      }
    }
    all = all && entry != nullptr;
    if (const auto note = sums.value.notes.find(disk.number); note != sums.value.notes.end())
      out += "  [" + NoteText(note->second) + "]";
    out += '\n';
    // The match is kept where it is new or changed.
    if (entry != nullptr) {
      const DiskMatch match = MatchOf(disk.number, *entry);
      const auto kept = sums.value.matches.find(disk.number);
      // A match equal to the kept one is not packed, so a second run over the same lists appends
      // nothing.
      if (kept == sums.value.matches.end() || !(kept->second == match)) matches += PackDiskMatch(match);
    }
  }
  // The output is flushed before the matches are written: when it fails, the catalogue is left as
  // it was.
  if (std::fputs(out.c_str(), stdout) == EOF || std::fflush(stdout) != 0) return Fail("cannot write the output");
  // A failure here is only a warning, because the exit status tells whether the disks were
  // identified and those lines are already out.
  if (!matches.empty())
    if (CatalogWrite kept = AppendCatalogSums(*base, matches); !kept)
      std::fprintf(stderr, "calvodir: the matches were not kept: %s\n", kept.error.c_str());
  return all ? AllIdentified : SomeNot;
}

}  // namespace calvo
