#include "acquire/batch_add.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>

#include "acquire/archive_walk.h"
#include "acquire/batch_add_saves.h"
#include "acquire/batch_duplicates.h"
#include "acquire/batch_images.h"
#include "acquire/disk_number.h"
#include "acquire/probe.h"
#include "acquire/tree_scan.h"
#include "acquire/walk_sums.h"
#include "collection/collection_commands.h"
#include "collection/hash_lists.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_names.h"
#include "catalog/catalog_tail.h"
#include "catalog/removal_mark.h"
#include "forms/open_database.h"
#include "archives/archive_members.h"
#include "media/data_digests.h"
#include "media/disk_image.h"
#include "drives/drives.h"
#include "platform/platform.h"
#include "platform/program_interrupt.h"
#include "platform/terminal_signals.h"
#include "text/ascii_case.h"
#include "text/cp437.h"
#include "text/command_arguments.h"
#include "text/progress_line.h"
#include "platform/silent_platform.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

struct Arguments {
  std::string catalogue;
  std::vector<std::string> paths;
  bool dryRun = false;
  bool archives = false;           // the files inside archives too
  bool hashes = true;              // the disks and files hashed into the sidecar
  bool identify = false;           // matched against hash lists
  std::vector<std::string> lists;  // named; none: the mame-data ones
};

constexpr CommandOption AddOptions[] = {
    {"--dry-run"}, {"--archives"}, {"--no-hashes"}, {"--identify"}, {"--lists", true, true}};

// The words after --add.
std::optional<Arguments> ParseArguments(std::span<const std::string_view> words) {
  CommandArguments given;
  if (!given.Parse(words, AddOptions) || given.Positional().size() < 2) return std::nullopt;
  Arguments parsed;
  parsed.catalogue = given.Positional()[0];
  for (std::size_t i = 1; i < given.Positional().size(); ++i) parsed.paths.emplace_back(given.Positional()[i]);
  parsed.dryRun = given.Has("--dry-run");
  parsed.archives = given.Has("--archives");
  parsed.hashes = !given.Has("--no-hashes");
  for (std::string_view list : given.Values("--lists")) parsed.lists.emplace_back(list);
  parsed.identify = given.Has("--identify") || !parsed.lists.empty();
  if (parsed.identify && !parsed.hashes) return std::nullopt;
  return parsed;
}

// The volume label of the disk in drive A: as VOL shows it: its 11
// characters, trailing blanks dropped, without the dot the directory
// search puts between the first eight and the last three (after the
// eighth's trailing blanks are dropped: "MY DISK 01" comes as
// "MY DISK.01").
std::string VolumeLabel() {
  std::vector<DosDirEntry> entries;
  if (ListDriveDirectory('A', "", entries) != DriveStatus::Ok) return "";
  for (const DosDirEntry& entry : entries) {
    if ((entry.attributes & 0x08) == 0 || (entry.attributes & 0x10) != 0) continue;
    std::string label = entry.name;
    const std::size_t dot = label.rfind('.');
    if (dot != std::string::npos && dot <= 8 && label.size() - dot - 1 <= 3) {
      label = label.substr(0, dot) + std::string(8 - dot, ' ') + label.substr(dot + 1);
    }
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return label;
  }
  return "";
}

std::vector<std::string> ProbedLines() {
  std::vector<std::string> lines;
  // TextArray is filled from index 1, and the cap keeps the index within TextArrayLimit whatever
  // the count says.
  const std::int32_t count = std::min<std::int32_t>(FileLineCount, TextArrayLimit);
  for (std::int32_t i = 1; i <= count; ++i) {
    lines.push_back(TextArray[static_cast<std::size_t>(i)]);
  }
  return lines;
}

// Why an image cannot be opened ("permission denied"), empty when it can.
std::string OpenRefusal(const std::string& path) {
  int error = 0;
  if (OpenDiskImage(path, error) != nullptr || error == 0) return "";
  std::string why = std::strerror(error);
  if (!why.empty()) why[0] = LowerAscii(why[0]);
  return why;
}

std::string FilesText(std::size_t count) { return std::to_string(count) + (count == 1 ? " file" : " files"); }

// A label or file name holding "DELETED" would make the disk read as
// removed, its files lost to every reader: it is written "DELETE D".
// True when the values were changed so.
bool UnmarkName(DiskRecord& values) {
  if (!ReadsAsRemoved(values)) return false;
  values = UnmarkedDiskRecord(values);
  CurrentDiskName = values.DiskName;
  CurrentDescription = values.Description;
  return true;
}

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
  Outcome AddProbed(const std::string& path, DiskRecord values, std::vector<std::string> lines, bool renamed,
                    bool partRead);
  // With --identify: the disk's match in the lists, its record's name,
  // description and set filled from it.
  std::optional<DiskMatch> Identified(const std::vector<std::string>& lines, bool unlabelled, DiskRecord& values);
  Outcome Step(const std::string& path);
  bool SaveWaiting();
  int Finish(bool skipped);
  // A line of the report, in the order of the images: held while disks
  // wait to be saved, as a disk is listed only once it is on the disk. A
  // disk's line gets its number when it is saved (another program's save
  // meanwhile moves it).
  void Say(const std::string& line, bool disk = false, int waiting = -1, std::string unsaved = {}) {
    if (waiting_.Empty() && !disk) return Write(line);
    held_.push_back(HeldLine{line, disk, waiting, std::move(unsaved)});
  }
  // A write error is noted, never thrown. The progress line makes room.
  void Write(const std::string& line) {
    if (progress_ != nullptr) progress_->Clear();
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
    if (progress_ != nullptr) progress_->Clear();
    std::fprintf(err_, "calvodir: %s\n", message.c_str());
    return BatchError;
  }

  const Arguments& arguments_;
  std::FILE* out_;
  std::FILE* err_;
  KnownDisks known_;
  WaitingDisks waiting_;
  std::int32_t nextDryDisk_ = 0;
  std::set<std::string> planned_;  // the disks a dry run would add
  std::string failure_;
  struct HeldLine {
    std::string text;
    bool disk;
    // A disk's line, or a line naming a disk of the batch (its index, or
    // -1): the number is put in front of, or after, the text once the
    // batch is saved; 'unsaved' stands for the line when it was not.
    int waiting = -1;
    std::string unsaved;
  };
  std::vector<HeldLine> held_;
  HashLists lists_;
  DiskRecord unidentified_;         // the disk's record as it was before its match
  std::optional<DiskMatch> match_;  // of the disk being added
  int endSignal_ = 0;
  ProgressLine* progress_ = nullptr;
  bool cut_ = false;  // a disk listed short of its files
  bool archiveLibraryNamed_ = false;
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
    // An image that cannot be opened says why; a disk that needed a
    // library that is missing says which.
    if (const std::string refused = OpenRefusal(path); !refused.empty()) {
      Say("skipped " + path + ": " + refused + "\n");
      return Outcome::Skipped;
    }
    const std::string missing = MissingDecoderLibrary(path);
    // Else why the file gives no disk: its format, a blank or foreign
    // disk, a decoder that failed, a file that cannot be opened.
    const std::string reason = missing.empty() ? NoDiskReason(path) : missing;
    Say("skipped " + path + ": no readable disk" + (reason.empty() ? "" : " (" + reason + ")") + "\n");
    return Outcome::Skipped;
  }
  ShowProbe(probe);
  if (LastWalkDroppedLines()) {
    // The walk's own message, which the screens show, on standard error.
    std::fprintf(err_, "calvodir: %s: TOO MANY FILES ON DISK, ONLY %d LISTED!!!\n", path.c_str(),
                 static_cast<int>(TextArrayLimit));
    cut_ = true;
  }
  if (!archiveLibraryNamed_ && WalkListsArchives() && ArchiveLibraryMissing()) {
    std::fprintf(err_, "calvodir: the files inside CAB, RAR and 7z archives are not listed: %s\n",
                 ArchiveLibraryProblem().c_str());
    archiveLibraryNamed_ = true;
    cut_ = true;
  }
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
  // Identified, the disk takes the list's words; added before without
  // them, it is the same disk still.
  const std::optional<DiskMatch> match = Identified(lines, label.empty(), values);
  DiskRecord before = unidentified_;
  const bool renamed = UnmarkName(values);
  (void)UnmarkName(before);
  for (const DiskRecord* as : {&values, &before}) {
    if (as == &before && !match) break;
    if (const std::optional<std::string> same = known_.FindSame(*as, lines)) {
      // A dry run only plans the disks it reports.
      if (planned_.contains(*same)) {
        Say("skipped " + path + ": would be a duplicate of disk " + *same + " (planned)\n");
      } else if (const int waiting = waiting_.IndexOf(*same); waiting >= 0) {
        // The same as a disk of this batch: named by the number it is saved with.
        Say("skipped " + path + ": already in the catalogue as disk ", false, waiting,
            "skipped " + path + ": the same as a disk read before it, which was not saved\n");
      } else {
        Say("skipped " + path + ": already in the catalogue as disk " + *same + "\n");
      }
      return Outcome::Skipped;
    }
  }
  if (match)
    Say("identified " + path + " as " + Cp437ToUtf8(match->title) + " (" + Cp437ToUtf8(match->list) + ")" +
            (match->badDump ? ", a bad dump" : "") + "\n",
        !arguments_.dryRun);
  return AddProbed(path, std::move(values), std::move(lines), renamed, probe.partRead);
}

std::optional<DiskMatch> BatchRun::Identified(const std::vector<std::string>& lines, bool unlabelled,
                                              DiskRecord& values) {
  unidentified_ = values;
  match_.reset();
  if (!arguments_.identify || lists_.size() == 0) return std::nullopt;
  const std::optional<DiskSums> sums = TakenDiskSums(WalkSumsFor(lines).disk);
  if (!sums) return std::nullopt;
  const ListEntry* entry = lists_.Find(sums->raw.size, sums->raw.crc32, sums->raw.sha1);
  if (entry == nullptr && sums->source.Known())
    entry = lists_.Find(sums->source.size, sums->source.crc32, sums->source.sha1);
  if (entry == nullptr) return std::nullopt;
  DiskMatch match;
  match.title = Utf8ToCp437(entry->title);
  match.year = Utf8ToCp437(entry->year);
  match.publisher = Utf8ToCp437(entry->publisher);
  match.list = Utf8ToCp437(entry->list);
  match.part = entry->part;
  match.total = entry->total;
  match.badDump = entry->badDump;
  // The label, if any, stays the name; the file name gives way.
  if (unlabelled) values.DiskName = UpperAscii(match.title).substr(0, 40);
  values.Description = match.title.substr(0, 40);
  if (entry->total > 0 && entry->total <= 999) {
    values.SetPart = std::to_string(entry->part);
    values.SetTotal = std::to_string(entry->total);
  }
  CurrentDiskName = values.DiskName;
  CurrentDescription = values.Description;
  CurrentSetPart = values.SetPart;
  CurrentSetTotal = values.SetTotal;
  match_ = match;
  return match;
}

// A new disk: reported as it would be added, or put to wait for the next
// save of the batch.
BatchRun::Outcome BatchRun::AddProbed(const std::string& path, DiskRecord values, std::vector<std::string> lines,
                                      bool renamed, bool partRead) {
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
  // Said before the disk's line, and like it only once the disk is saved.
  if (renamed) {
    const std::string note = "note: DELETED marks removed disks, so " + path + " gets the name \"" +
                             Cp437ToUtf8(CurrentDiskName) + "\" and the description \"" +
                             Cp437ToUtf8(CurrentDescription) + "\"\n";
    // Held with the disk's line (it takes no number of its own).
    if (dry)
      Say(note);
    else
      held_.push_back(HeldLine{note, false, -1, {}});
  }
  if (dry) {
    ++nextDryDisk_;
    planned_.insert(CurrentDiskNo);
    Say("would add " + CurrentDiskNo + " " + Cp437ToUtf8(CurrentDiskName) + ", " + FilesText(lines.size()) + ": " +
        path + notes + "\n");
  } else {
    Say(" " + Cp437ToUtf8(CurrentDiskName) + ", " + FilesText(lines.size()) + ": " + path + notes + "\n", true);
    WaitingDisk waiting{path, std::move(values), std::move(lines), {}, {}, match_};
    // The hashes the probe's walk took as it read the disk (the disk's
    // still being taken, perhaps, while the next disks are read).
    const SumsForLines sums = WalkSumsFor(waiting.lines);
    waiting.sums = sums.disk;
    waiting.fileSums = sums.files;
    waiting_.Add(std::move(waiting));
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
  // The numbers the disks were saved under, for the report and for the
  // images of this run still to come.
  std::vector<std::string> numbers;
  for (const WaitingDisk& disk : saved) numbers.push_back(disk.record.DiskNo);
  known_.Renumber(numbers);
  std::size_t next = 0;
  for (const HeldLine& line : held_) {
    if (!line.disk) {
      const auto i = static_cast<std::size_t>(line.waiting);
      Write(line.waiting < 0 ? line.text : i < numbers.size() ? line.text + numbers[i] + "\n" : line.unsaved);
    } else if (savedAll && next < numbers.size()) {
      Write(numbers[next++] + line.text);
    }
  }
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
    // The image being read is given up, but the disks already queued stay there for Run to save.
    endSignal_ = end.signal;
    return Outcome::Skipped;
  }
}

int BatchRun::Start() {
  if (arguments_.identify) {
    std::vector<std::string> paths = arguments_.lists;
    const char* other = std::getenv(ListFolderVariable);
    const std::string folder = other != nullptr && *other != '\0' ? other : DefaultListFolder;
    std::error_code missing;
    if (paths.empty() && std::filesystem::is_directory(folder, missing)) paths.push_back(folder);
    if (paths.empty())
      std::fprintf(err_,
                   "calvodir: note: no hash lists to identify the disks by: %s is not there (install the Debian"
                   " package mame-data, or name lists with --lists)\n",
                   folder.c_str());
    for (const std::string& list : paths)
      if (std::string error = lists_.AddPath(list); !error.empty()) std::fprintf(err_, "calvodir: %s\n", error.c_str());
  }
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
    if (outputErrno_ == EPIPE) return Fail("standard output was closed; stopped after saving the disks read so far");
    return Fail(std::string("cannot write the report: ") + std::strerror(outputErrno_) +
                "; stopped after saving the disks read so far");
  }
  return skipped || cut_ ? BatchSomeSkipped : BatchAllAdded;
}

int BatchRun::Run(const std::vector<std::string>& images, bool progress) {
  if (int started = Start(); started != BatchAllAdded) return started;
  ProgressLine bar(arguments_.dryRun ? "looking at" : "adding", "images", images.size(), progress, fileno(err_));
  progress_ = &bar;
  bool skipped = false;
  for (std::size_t i = 0; i < images.size() && endSignal_ == 0 && !outputFailed_; ++i) {
    const Outcome outcome = Step(images[i]);
    bar.Add();
    if (endSignal_ == 0) endSignal_ = EndSignalNoted();
    const bool stopping = outcome == Outcome::Failed || endSignal_ != 0 || outputFailed_;
    if ((stopping || waiting_.Due()) && !SaveWaiting()) return Fail(failure_);
    if (outcome == Outcome::Failed) return Fail(images[i] + ": " + failure_);
    skipped = skipped || outcome == Outcome::Skipped;
  }
  if (!SaveWaiting()) return Fail(failure_);
  bar.Clear();
  // A hash library that is missing leaves its hashes out, once said.
  if (const std::string problem = WalkHashes() ? DigestProblem() : std::string(); !problem.empty())
    std::fprintf(err_, "calvodir: note: the disks were saved without some of their hashes: %s\n", problem.c_str());
  return Finish(skipped);
}

}  // namespace

int RunBatchAdd(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err, bool progress) {
  // The words after the command's own "--add".
  std::vector<std::string_view> words;
  for (std::size_t i = 1; i < arguments.size(); ++i) words.push_back(arguments[i]);
  const std::optional<Arguments> parsed = ParseArguments(words);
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
  // Folders with nothing in them: said, and no catalogue is made.
  if (images.paths.empty()) {
    std::string folders;
    for (const std::string& path : parsed->paths) folders += (folders.empty() ? "" : ", ") + path;
    std::fprintf(err, "calvodir: no image found in %s; nothing added\n", folders.c_str());
    return BatchSomeSkipped;
  }
  SilentPlatform silent;
  Platform* const previous = ThePlatform;
  ThePlatform = &silent;
  ResetSharedState();
  DatabaseName = named.catalogue;
  SetWalkListsArchives(named.archives);
  // A dry run saves nothing, so it hashes nothing.
  SetWalkHashes(named.hashes && (!named.dryRun || named.identify));
  BatchRun run(named, out, err);
  // An end request or a closed output lets the disks being saved finish.
  EndSignalsNoted signals;
  const int status = run.Run(images.paths, progress);
  SetWalkListsArchives(false);
  SetWalkHashes(true);
  ThePlatform = previous;
  return status;
}

int RunAddCommand(std::span<const std::string_view> arguments) {
  std::vector<std::string> words{"--add"};
  for (std::string_view argument : arguments) words.emplace_back(argument);
  return RunBatchAdd(words, stdout, stderr, ::isatty(STDERR_FILENO) == 1);
}

}  // namespace calvo
