/*
 * Checks the disks of a catalogue against the image files of some folders. HashImages reads each
 * file as a disk in drive A: and gathers its hashes and root names; two maps then find an image by
 * SHA-1 or by file name. A disk with kept hashes comes out as unchanged, changed or missing. One
 * without them is paired by name and contents, and --update appends the hashes of its image to the
 * catalogue's sums. The maps point into the vector of images, which must therefore stay as it is
 * while they are in use.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "catalog/catalog_names.h"
#include "catalog/catalog_sums.h"
#include "catalog/catalogued_disks.h"
#include "catalog/range_warnings.h"
#include "catalog/record_scanner.h"
#include "catalog/records.h"
#include "collection/collection_commands.h"
#include "drives/drives.h"
#include "text/command_arguments.h"
#include "text/ascii_case.h"
#include "text/cp437.h"

namespace calvo {

namespace {

// A disk without hashes does not by itself make the status 1: it does so only when no image fits
// it.
constexpr int AllThere = 0, SomeChanged = 1, Failed = 2;

int Fail(const std::string& message, bool usage = false) {
  std::fprintf(stderr, "calvodir: %s\n", message.c_str());
  if (usage) std::fprintf(stderr, "usage: calvodir %s\n", std::string(VerifySynopsis).c_str());
  return Failed;
}

// The disk number in sums stays unset here, because an image belongs to no catalogued disk until
// one is matched to it.
struct Image {
  std::string path;
  DiskSums sums;
  std::set<std::string> rootNames;  // the names in its root, as file lines give them
};

// Every file of the folders, read as a disk in drive A: and hashed.
std::vector<Image> HashImages(const std::vector<std::string>& folders) {
  std::vector<std::string> paths;
  for (const std::string& folder : folders) {
    std::error_code failed;
    // A path that names a file is taken as it is, so single images can be given as well as
    // folders.
    if (std::filesystem::is_regular_file(folder, failed)) {
      paths.push_back(folder);
      continue;
    }
    // An error ends the walk of this folder only: the files found so far are kept, the error is
    // reported and the next folder follows.
    for (std::filesystem::recursive_directory_iterator it(folder, failed), end; !failed && it != end;
         it.increment(failed))
      if (it->is_regular_file(failed)) paths.push_back(it->path().string());
    if (failed) std::fprintf(stderr, "calvodir: %s: %s\n", folder.c_str(), failed.message().c_str());
  }
  // Directory order is arbitrary. Sorting settles which image is named when several share a hash
  // or a name: the first by path.
  std::sort(paths.begin(), paths.end());
  std::vector<Image> images;
  for (const std::string& path : paths) {
    // The order matters: the walk looks up what is in the drive as it is made, so the disk goes in
    // first. Both are undone at the end of each turn, the walk before the disk, and that frees the
    // drive for the next path; a walk still open would keep the new one from opening.
    InsertedDisk inserted('A', path);
    DriveWalk walk('A', true);
    // The hashing runs in the background and get waits for it. It has to be asked for while the
    // walk is open, as without one the digests come back empty.
    const DiskDigests digests = WalkedDiskDigests('A').get();
    // Only a disk with a readable root is an image of the shelf.
    std::vector<DosDirEntry> entries;
    if (!digests.hashed || digests.raw.crc32.empty() || ListDriveDirectory('A', "", entries) != DriveStatus::Ok)
      continue;
    Image image{path, {}, {}};
    image.sums.raw = Digests{digests.raw.size, digests.raw.crc32, digests.raw.md5, digests.raw.sha1};
    // Source hashes exist only for a disk decoded from a container or gzip; for a raw image they
    // stay empty.
    if (!digests.source.crc32.empty())
      image.sums.source = Digests{digests.source.size, digests.source.crc32, digests.source.md5, digests.source.sha1};
    image.sums.sourceKind = digests.sourceKind;
    image.sums.badSectors = digests.badSectors;
    for (const DosDirEntry& entry : entries)
      if ((entry.attributes & 0x18) == 0) image.rootNames.insert(entry.name);
    images.push_back(std::move(image));
  }
  return images;
}

std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

int RunVerifyCommand(std::span<const std::string_view> arguments) {
  if (arguments.empty() || arguments[0].starts_with("--")) return Fail("--verify takes a catalogue name", true);
  std::string message;
  const std::optional<std::string> base = ExistingCatalogueName(arguments[0], message);
  if (!base) return Fail(message);
  static constexpr CommandOption VerifyOptions[] = {{"--update"}};
  CommandArguments words;
  if (!words.Parse(arguments.subspan(1), VerifyOptions))
    return Fail("unknown argument \"" + std::string(words.rejected()) + "\"", true);
  const bool update = words.Has("--update");
  std::vector<std::string> folders(words.Positional().begin(), words.Positional().end());
  if (folders.empty()) folders.emplace_back(".");
  SettleForReading(*base);
  CataloguedDisks disks;
  if (ScanResult scan = disks.Read(*base); !scan.ok()) return Fail(scan.error);
  const CatalogRead<CatalogSums> sums = ReadCatalogSums(*base);
  if (!sums.ok()) return Fail(sums.error);
  const std::vector<Image> images = HashImages(folders);
  std::map<std::string, const Image*> bySha1;
  std::multimap<std::string, const Image*> byName;  // upper case, as the description holds it
  for (const Image& image : images) {
    // An image is found by its sectors or by its container file. emplace leaves an existing key
    // alone, so of two equal images the first by path is reported.
    bySha1.emplace(image.sums.raw.sha1, &image);
    if (image.sums.source.Known()) bySha1.emplace(image.sums.source.sha1, &image);
    byName.emplace(UpperAscii(FileNameOf(image.path)), &image);
  }
  RecordScanner files(*base, CatalogFile::Files);
  std::string out, filled;
  bool all = true;
  std::size_t same = 0, changed = 0, missing = 0, unhashed = 0, updated = 0;
  for (const CataloguedDisk& disk : disks.disks()) {
    const std::string_view record = disks.Record(disk);
    const std::string description(TrimmedBlanks(RecordField(record, DiskRecordOffset::Description)));
    std::string line = DiskNumberText(disk.number) + "  ";
    AppendUtf8Trimmed(line, TrimmedBlanks(RecordField(record, DiskRecordOffset::DiskName)));
    line += "  ";
    const auto kept = sums.value.disks.find(disk.number);
    const auto named = byName.equal_range(description);
    // The hash is tried before the name, so an image that was renamed or moved still counts as
    // unchanged. The name serves only to tell a changed image from a missing one.
    if (kept != sums.value.disks.end() && kept->second.raw.Known()) {
      const DiskSums& d = kept->second;
      const auto found = bySha1.find(d.raw.sha1);
      if (found != bySha1.end()) {
        ++same;
        line += "unchanged: " + found->second->path;
      } else if (named.first != named.second) {
        ++changed;
        all = false;
        line += "CHANGED: " + named.first->second->path + " (sha1 " + named.first->second->sums.raw.sha1 +
                ", catalogued " + d.raw.sha1 + ")";
      } else {
        ++missing;
        all = false;
        line += "MISSING: no image holds it";
      }
    } else {
      ++unhashed;
      // Catalogued without hashes: the image of its name whose root holds
      // the disk's files gives them.
      const Image* match = nullptr;
      for (auto it = named.first; it != named.second && match == nullptr; ++it) {
        bool holds = true;
        for (const std::string& name : it->second->rootNames) {
          // The disk's file lines are read again for each root name, and one name that is not
          // among them rules the image out. The result of the read is dropped: if it fails before
          // the name turns up, the name counts as not listed.
          bool listed = false;
          (void)files.ReadRange(disk.files.first, disk.files.last, [&](std::int32_t, std::string_view fileRecord) {
            listed = listed || FileLineName(fileRecord) == name;
          });
          holds = holds && listed;
        }
        if (holds) match = it->second;
      }
      if (match != nullptr && update) {
        // The hashes are copied because the image is shared and read-only; the copy takes this
        // disk's number.
        DiskSums fill = match->sums;
        fill.diskNumber = disk.number;
        filled += PackDiskSums(fill);
        ++updated;
        line += "hashes filled from " + match->path;
      } else if (match != nullptr) {
        line += "no hashes yet: " + match->path + " holds it (--update fills them)";
      } else {
        all = false;
        line += "no hashes, and no image of its name holds its files";
      }
    }
    out += line + '\n';
  }
  // Written in one go, and before anything is printed, so a failed write never leaves lines on the
  // output that claim hashes were filled.
  if (!filled.empty())
    if (CatalogWrite kept = AppendCatalogSums(*base, filled); !kept) return Fail(kept.error);
  // Filled disks still count as without hashes: two such disks, one of them filled, give "2
  // without hashes (1 filled)". The images counted are those that could be hashed and listed, not
  // the files found.
  out += std::to_string(same) + " unchanged, " + std::to_string(changed) + " changed, " + std::to_string(missing) +
         " missing, " + std::to_string(unhashed) + " without hashes" +
         (update ? " (" + std::to_string(updated) + " filled)" : std::string()) + "; " + std::to_string(images.size()) +
         " images read\n";
  if (std::fputs(out.c_str(), stdout) == EOF || std::fflush(stdout) != 0) return Fail("cannot write the output");
  return all ? AllThere : SomeChanged;
}

}  // namespace calvo
