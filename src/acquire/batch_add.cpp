#include "acquire/batch_add.h"

#include <cstdlib>
#include <optional>

#include "acquire/archive_walk.h"
#include "acquire/batch_duplicates.h"
#include "acquire/batch_images.h"
#include "acquire/disk_number.h"
#include "acquire/disk_save.h"
#include "acquire/probe.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_names.h"
#include "catalog/screens/open_database.h"
#include "platform/drives/disk_image.h"
#include "platform/drives/drives.h"
#include "platform/platform.h"
#include "platform/silent_platform.h"
#include "catalog/shared_state.h"

namespace {

constexpr const char* AddUsage =
    "usage: calvodir --add CAT IMAGE_OR_FOLDER... [--dry-run] [--archives]\n";

struct Arguments {
  std::string catalogue;
  std::vector<std::string> paths;
  bool dryRun = false;
  bool archives = false;  // the files inside archives too
};

std::optional<Arguments> ParseArguments(const std::vector<std::string>& arguments) {
  Arguments parsed;
  bool catalogueSeen = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--dry-run") {
      parsed.dryRun = true;
    } else if (argument == "--archives") {
      parsed.archives = true;
    } else if (!catalogueSeen) {
      parsed.catalogue = argument;
      catalogueSeen = true;
    } else {
      parsed.paths.push_back(argument);
    }
  }
  if (!catalogueSeen || parsed.paths.empty()) return std::nullopt;
  return parsed;
}

// The volume label of the disk in drive A:, as its 11 characters read
// without the dot the directory search puts after the eighth.
std::string VolumeLabel() {
  std::vector<DosDirEntry> entries;
  if (ListDriveDirectory('A', "", entries) != DriveStatus::Ok) return "";
  for (const DosDirEntry& entry : entries) {
    if ((entry.attributes & 0x08) == 0 || (entry.attributes & 0x10) != 0) continue;
    std::string label = entry.name;
    if (label.size() > 8 && label[8] == '.') label.erase(8, 1);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return label;
  }
  return "";
}

std::vector<std::string> ProbedLines() {
  std::vector<std::string> lines;
  const std::int32_t count = std::min<std::int32_t>(FileLineCount, TextArrayLimit);
  for (std::int32_t i = 1; i <= count; ++i) {
    lines.push_back(TextArray[static_cast<std::size_t>(i)]);
  }
  return lines;
}

std::string FilesText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " file" : " files");
}

class ProgressBar {
 public:
  ProgressBar(std::FILE* err, bool shown, std::size_t total)
      : err_(err), shown_(shown), total_(total) {}
  void Show(std::size_t done) {
    if (!shown_ || total_ == 0) return;
    constexpr std::size_t BarWidth = 40;
    const std::size_t filled = done * BarWidth / total_;
    std::fprintf(err_, "\r[%s%s] %zu/%zu", std::string(filled, '#').c_str(),
                 std::string(BarWidth - filled, '.').c_str(), done, total_);
    std::fflush(err_);
  }
  void Clear() {
    if (!shown_) return;
    std::fprintf(err_, "\r\x1b[K");
    std::fflush(err_);
  }

 private:
  std::FILE* err_;
  bool shown_;
  std::size_t total_;
};

class BatchRun {
 public:
  BatchRun(const Arguments& arguments, std::FILE* out, std::FILE* err)
      : arguments_(arguments), out_(out), err_(err) {}

  int Run(const std::vector<std::string>& images, bool progress);

 private:
  enum class Outcome { Added, Skipped, Failed };
  Outcome AddImage(const std::string& path);
  int Fail(const std::string& message) {
    std::fprintf(err_, "calvodir: %s\n", message.c_str());
    return BatchError;
  }

  const Arguments& arguments_;
  std::FILE* out_;
  std::FILE* err_;
  KnownDisks known_;
  std::int32_t nextDryDisk_ = 0;
  std::string failure_;
};

BatchRun::Outcome BatchRun::AddImage(const std::string& path) {
  InsertedDisk disk('A', path);
  FileLineCount = 0;
  SubDirCount = 0;
  const DriveProbe probe = ProbeDrive("A");
  if (!probe.ok()) {
    // A disk that needed a library that is missing says which.
    const std::string missing = MissingDecoderLibrary(path);
    std::fprintf(out_, "skipped %s: no readable disk%s%s%s\n", path.c_str(),
                 missing.empty() ? "" : " (", missing.c_str(), missing.empty() ? "" : ")");
    return Outcome::Skipped;
  }
  ShowProbe(probe);
  const std::string label = VolumeLabel();
  CurrentDiskName = label.empty() ? DiskNameFromPath(path) : label.substr(0, 40);
  CurrentDescription = DescriptionFromPath(path);
  CurrentSetPart.clear();
  CurrentSetTotal.clear();
  const std::vector<std::string> lines = ProbedLines();
  DiskRecord values;
  values.DiskName = CurrentDiskName;
  values.DiskType = CurrentDiskType;
  values.FreeSpace = CurrentFreeSpace;
  if (const std::optional<std::string> same = known_.FindSame(values, lines)) {
    std::fprintf(out_, "skipped %s: already in the catalogue as disk %s\n", path.c_str(),
                 same->c_str());
    return Outcome::Skipped;
  }
  if (arguments_.dryRun) {
    CurrentDiskNo = ProposedDiskNumber(nextDryDisk_);
    if (CurrentDiskNo.empty()) {
      failure_ = "catalogue " + arguments_.catalogue + " is full";
      return Outcome::Failed;
    }
    ++nextDryDisk_;
    values.DiskNo = CurrentDiskNo;
    known_.Add(values, lines);
    std::fprintf(out_, "would add %s %s, %s: %s\n", CurrentDiskNo.c_str(),
                 CurrentDiskName.c_str(), FilesText(lines.size()).c_str(), path.c_str());
    return Outcome::Added;
  }
  // Counted afresh for every disk, exactly as the form's save does.
  if (CatalogWrite counted = RecountCatalogue(); !counted) {
    failure_ = counted.error;
    return Outcome::Failed;
  }
  CurrentDiskNo = ProposedDiskNumber(NextDiskRecord);
  if (CurrentDiskNo.empty()) {
    failure_ = "catalogue " + arguments_.catalogue + " is full";
    return Outcome::Failed;
  }
  if (!FileLinesFit()) {
    std::fprintf(out_, "skipped %s: too many file records for the catalogue\n", path.c_str());
    return Outcome::Skipped;
  }
  if (CatalogWrite saved = SaveCurrentDisk(true); !saved) {
    failure_ = saved.error;
    return Outcome::Failed;
  }
  const CatalogRead<DiskRecord> written =
      ReadDiskRecord(arguments_.catalogue, static_cast<std::int32_t>(LeadingNumber(CurrentDiskNo)));
  known_.Add(written.ok() ? written.value : values, {});
  std::fprintf(out_, "%s %s, %s: %s\n", CurrentDiskNo.c_str(), CurrentDiskName.c_str(),
               FilesText(lines.size()).c_str(), path.c_str());
  return Outcome::Added;
}

int BatchRun::Run(const std::vector<std::string>& images, bool progress) {
  std::string error;
  if (!known_.Load(arguments_.catalogue, error)) return Fail(error);
  if (arguments_.dryRun) {
    const CatalogRead<std::int64_t> length =
        DatabaseExists(arguments_.catalogue)
            ? CatalogFileLength(arguments_.catalogue, CatalogFile::Disks)
            : CatalogRead<std::int64_t>{ReadOutcome::Read, 0, ""};
    if (!length.ok()) return Fail(length.error);
    nextDryDisk_ = NextRecordNumber(length.value, DiskRecordLength);
  } else if (CatalogWrite opened = RecountCatalogue(); !opened) {
    return Fail(opened.error);
  } else if (CatalogWrite writable = CatalogFilesWritable(arguments_.catalogue); !writable) {
    // A catalogue that cannot be written is found before any image is read.
    return Fail(writable.error);
  }
  ProgressBar bar(err_, progress, images.size());
  bool skipped = false;
  for (std::size_t i = 0; i < images.size(); ++i) {
    bar.Show(i);
    bar.Clear();
    const Outcome outcome = AddImage(images[i]);
    std::fflush(out_);
    if (outcome == Outcome::Failed) {
      bar.Clear();
      return Fail(images[i] + ": " + failure_);
    }
    skipped = skipped || outcome == Outcome::Skipped;
  }
  bar.Show(images.size());
  bar.Clear();
  return skipped ? BatchSomeSkipped : BatchAllAdded;
}

}  // namespace

bool IsBatchAddCommand(const std::vector<std::string>& arguments) {
  return !arguments.empty() && arguments[0] == "--add";
}

int RunBatchAdd(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err,
                bool progress) {
  const std::optional<Arguments> parsed = ParseArguments(arguments);
  if (!parsed) {
    std::fputs(AddUsage, err);
    return BatchError;
  }
  Arguments named = *parsed;
  named.catalogue = CatalogueBaseName(parsed->catalogue);
  if (!ValidCatalogName(named.catalogue)) {
    std::fprintf(err, "calvodir: %s is not a valid catalogue name\n", parsed->catalogue.c_str());
    return BatchError;
  }
  const BatchImages images = CollectImages(parsed->paths);
  if (!images.error.empty()) {
    std::fprintf(err, "calvodir: %s\n", images.error.c_str());
    return BatchError;
  }
  SilentPlatform silent;
  Platform* const previous = ThePlatform;
  ThePlatform = &silent;
  ResetSharedState();
  DatabaseName = named.catalogue;
  SetWalkListsArchives(named.archives);
  BatchRun run(named, out, err);
  const int status = run.Run(images.paths, progress);
  SetWalkListsArchives(false);
  ThePlatform = previous;
  return status;
}
