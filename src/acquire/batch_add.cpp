#include "acquire/batch_add.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "acquire/archive_walk.h"
#include "acquire/batch_add_saves.h"
#include "acquire/batch_duplicates.h"
#include "acquire/batch_images.h"
#include "acquire/disk_number.h"
#include "acquire/probe.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_names.h"
#include "catalog/catalog_tail.h"
#include "catalog/screens/open_database.h"
#include "platform/drives/disk_image.h"
#include "platform/drives/drives.h"
#include "platform/platform.h"
#include "platform/program_interrupt.h"
#include "platform/terminal_signals.h"
#include "text/ascii_case.h"
#include "text/cp437.h"
#include "platform/silent_platform.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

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

// A disk read from a bitstream or flux image with sectors that no
// revolution read says how many; they read as zeros.
std::string UnreadableNote(const std::string& path) {
  const std::uint32_t bad = UnreadableSectors(path);
  if (bad == 0) return {};
  return " (" + std::to_string(bad) + (bad == 1 ? " sector" : " sectors") + " unreadable)";
}

class BatchRun {
 public:
  BatchRun(const Arguments& arguments, std::FILE* out, std::FILE* err)
      : arguments_(arguments), out_(out), err_(err), waiting_(arguments.catalogue) {}

  int Run(const std::vector<std::string>& images, bool progress);

 private:
  enum class Outcome { Added, Skipped, Failed };
  int Start();
  Outcome AddImage(const std::string& path);
  Outcome AddProbed(const std::string& path, DiskRecord values, std::vector<std::string> lines, bool partRead);
  Outcome Step(const std::string& path);
  bool SaveWaiting();
  int Finish(bool skipped);
  // A line of the report, in the order of the images: held while disks
  // wait to be saved, as a disk is listed only once it is on the disk.
  void Say(const std::string& line, bool disk = false) {
    if (waiting_.Empty() && !disk) return Write(line);
    held_.push_back(HeldLine{line, disk});
  }
  // A write error is noted, never thrown.
  void Write(const std::string& line) {
    if (!outputFailed_ && std::fputs(line.c_str(), out_) == EOF) NoteOutputError();
  }
  void CheckOutput() {
    if (!outputFailed_ && std::fflush(out_) != 0) NoteOutputError();
  }
  void NoteOutputError() {
    outputFailed_ = true;
    outputErrno_ = errno;
  }
  int Fail(const std::string& message) {
    std::fprintf(err_, "calvodir: %s\n", message.c_str());
    return BatchError;
  }

  const Arguments& arguments_;
  std::FILE* out_;
  std::FILE* err_;
  KnownDisks known_;
  WaitingDisks waiting_;
  std::int32_t nextDryDisk_ = 0;
  std::string failure_;
  struct HeldLine {
    std::string text;
    bool disk;
  };
  std::vector<HeldLine> held_;
  int endSignal_ = 0;
  bool outputFailed_ = false;
  int outputErrno_ = 0;
};

BatchRun::Outcome BatchRun::AddImage(const std::string& path) {
  InsertedDisk disk('A', path);
  FileLineCount = 0;
  SubDirCount = 0;
  // A sub-directory that cannot be read does not lose the disk: what was
  // read before it is kept, and the report says a part is missing.
  const DriveProbe probe = ProbeDrive("A", true);
  if (!probe.ok()) {
    // A disk that needed a library that is missing says which.
    const std::string missing = MissingDecoderLibrary(path);
    // Else why the file gives no disk: its format, a blank or foreign
    // disk, a decoder that failed, a file that cannot be opened.
    const std::string reason = missing.empty() ? NoDiskReason(path) : missing;
    Say("skipped " + path + ": no readable disk" + (reason.empty() ? "" : " (" + reason + ")") + "\n");
    return Outcome::Skipped;
  }
  ShowProbe(probe);
  // Names are upper case, as searches take them; the label's own file
  // line keeps its bytes.
  const std::string label = VolumeLabel();
  CurrentDiskName = label.empty() ? DiskNameFromPath(path) : UpperAscii(label).substr(0, 40);
  CurrentDescription = DescriptionFromPath(path);
  CurrentSetPart.clear();
  CurrentSetTotal.clear();
  DiskRecord values;
  values.DiskName = CurrentDiskName;
  values.Description = CurrentDescription;
  values.DiskType = CurrentDiskType;
  values.FreeSpace = CurrentFreeSpace;
  std::vector<std::string> lines = ProbedLines();
  if (const std::optional<std::string> same = known_.FindSame(values, lines)) {
    Say("skipped " + path + ": already in the catalogue as disk " + *same + "\n");
    return Outcome::Skipped;
  }
  return AddProbed(path, std::move(values), std::move(lines), probe.partRead);
}

// A new disk: reported as it would be added, or put to wait for the next
// save of the batch.
BatchRun::Outcome BatchRun::AddProbed(const std::string& path, DiskRecord values, std::vector<std::string> lines,
                                      bool partRead) {
  const std::string notes = UnreadableNote(path) + (partRead ? " (part of the disk could not be read)" : "");
  const bool dry = arguments_.dryRun;
  CurrentDiskNo = dry ? ProposedDiskNumber(nextDryDisk_) : waiting_.NextDiskNo();
  if (CurrentDiskNo.empty()) {
    failure_ = "catalogue " + arguments_.catalogue + " is full";
    return Outcome::Failed;
  }
  if (!dry && !waiting_.LinesFit(lines.size())) {
    Say("skipped " + path + ": too many file records for the catalogue\n");
    return Outcome::Skipped;
  }
  values.DiskNo = CurrentDiskNo;
  known_.Add(values, lines);
  if (dry) {
    ++nextDryDisk_;
    Say("would add " + CurrentDiskNo + " " + Cp437ToUtf8(CurrentDiskName) + ", " + FilesText(lines.size()) + ": " +
        path + notes + "\n");
  } else {
    Say(CurrentDiskNo + " " + Cp437ToUtf8(CurrentDiskName) + ", " + FilesText(lines.size()) + ": " + path +
            notes + "\n",
        true);
    waiting_.Add(WaitingDisk{path, std::move(values), std::move(lines)});
  }
  return Outcome::Added;
}

// The disks waiting, saved and then reported with the lines held since;
// false when the save failed (its disks are not listed).
bool BatchRun::SaveWaiting() {
  std::vector<WaitingDisk> saved;
  const bool waited = !waiting_.Empty();
  const CatalogWrite written = waiting_.Save(saved);
  const bool savedAll = written || !saved.empty();
  for (const HeldLine& line : held_)
    if (savedAll || !line.disk) Write(line.text);
  held_.clear();
  CheckOutput();
  if (written) return true;
  failure_ = written.error;
  if (waited && !savedAll)
    failure_ += written.restored ? " - the disks read since the last one listed were not saved"
                                 : " - the catalogue may hold part of the disks read since the last one listed";
  return false;
}

// One image: probed, and when an end was asked for meanwhile, noted.
BatchRun::Outcome BatchRun::Step(const std::string& path) {
  try {
    Outcome outcome = AddImage(path);
    CheckOutput();
    return outcome;
  } catch (const ProgramEndRequested& end) {
    endSignal_ = end.signal;
    return Outcome::Skipped;
  }
}

int BatchRun::Start() {
  if (!arguments_.dryRun) {
    // A writer mends first, so the disk numbers proposed follow the last
    // whole disk record, not one a crash tore.
    if (CatalogWrite mended = waiting_.Mend(); !mended) return Fail(mended.error);
    if (CatalogWrite writable = CatalogFilesWritable(arguments_.catalogue); !writable) return Fail(writable.error);
  }
  std::string error;
  if (!known_.Load(arguments_.catalogue, error)) return Fail(error);
  if (!arguments_.dryRun) {
    if (CatalogWrite counted = waiting_.Recount(); !counted) return Fail(counted.error);
    return BatchAllAdded;
  }
  // As the run would number them: past the whole disk records.
  CatalogTail tail;
  if (DatabaseExists(arguments_.catalogue)) {
    CatalogRead<CatalogTail> read = ReadCatalogTail(arguments_.catalogue);
    if (!read.ok()) return Fail(read.error);
    tail = read.value;
  }
  nextDryDisk_ = NextRecordNumber(tail.DiskKeptBytes(), DiskRecordLength);
  return BatchAllAdded;
}

// After the last image, or when the run stops early: the status, and on
// stderr why it stopped.
int BatchRun::Finish(bool skipped) {
  if (endSignal_ != 0) {
    std::fprintf(err_, "calvodir: stopped by signal %d (%s); every disk listed was saved\n", endSignal_,
                 strsignal(endSignal_));
    return 128 + endSignal_;
  }
  if (outputFailed_) {
    if (outputErrno_ == EPIPE)
      return Fail("standard output was closed; stopped after saving the disks read so far");
    return Fail(std::string("cannot write the report: ") + std::strerror(outputErrno_) +
                "; stopped after saving the disks read so far");
  }
  return skipped ? BatchSomeSkipped : BatchAllAdded;
}

int BatchRun::Run(const std::vector<std::string>& images, bool progress) {
  if (int started = Start(); started != BatchAllAdded) return started;
  ProgressBar bar(err_, progress, images.size());
  bool skipped = false;
  for (std::size_t i = 0; i < images.size() && endSignal_ == 0 && !outputFailed_; ++i) {
    bar.Show(i);
    bar.Clear();
    const Outcome outcome = Step(images[i]);
    if (endSignal_ == 0) endSignal_ = EndSignalNoted();
    const bool stopping = outcome == Outcome::Failed || endSignal_ != 0 || outputFailed_;
    if ((stopping || waiting_.Due()) && !SaveWaiting()) return Fail(failure_);
    if (outcome == Outcome::Failed) return Fail(images[i] + ": " + failure_);
    skipped = skipped || outcome == Outcome::Skipped;
  }
  if (!SaveWaiting()) return Fail(failure_);
  bar.Show(images.size());
  bar.Clear();
  return Finish(skipped);
}

}  // namespace

int RunBatchAdd(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err,
                bool progress) {
  const std::optional<Arguments> parsed = ParseArguments(arguments);
  if (!parsed) {
    std::fprintf(err, "usage: calvodir %.*s\n", static_cast<int>(AddSynopsis.size()), AddSynopsis.data());
    return BatchError;
  }
  Arguments named = *parsed;
  const std::optional<std::string> base = ValidCatalogueBaseName(parsed->catalogue);
  if (!base) {
    std::fprintf(err, "calvodir: %s is not a valid catalogue name\n", parsed->catalogue.c_str());
    return BatchError;
  }
  named.catalogue = *base;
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
  // An end request or a closed output lets the disks being saved finish.
  EndSignalsNoted signals;
  const int status = run.Run(images.paths, progress);
  SetWalkListsArchives(false);
  ThePlatform = previous;
  return status;
}

}  // namespace calvo
