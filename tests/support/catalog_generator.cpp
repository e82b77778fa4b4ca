/*
 * Writes a made-up disk catalogue, a .DSK file of disk records and a .FIL file of file records,
 * and counts what it put in. One Random, seeded from the shape, feeds all names, sizes and dates,
 * so the number and order of draws decide the content: an added or dropped draw changes what comes
 * after it. For each disk the file records go out first and the disk record last, both through
 * buffered outputs. Those must be finished before the files are complete.
 */
#include "catalog_generator.h"

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "catalog/records.h"

namespace calvo {

namespace {

// splitmix64: small, fast and the same on every platform, unlike the
// standard distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    // The sum wraps at 64 bits, which unsigned arithmetic allows; a seed of 0 works too, as the
    // constant is added before the first mix.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1; n must not be 0, which would divide by zero.
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Next() % n); }

 private:
  std::uint64_t state_;
};

// Digits and letters most of the time, then the punctuation DOS allows in
// a name and some code page 437 letters.
constexpr std::string_view NameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-!#$%&'()@^~{}"
    "\x80\x8E\x8F\x90\x99\x9A\xA5\xE1";

constexpr std::array<std::string_view, 16> Words = {
    "GAMES",    "UTILITIES", "BACKUP",    "WORD",  "SOURCE",   "PICTURES", "FONTS",       "DRIVERS",
    "TAX 1993", "LETTERS",   "SHAREWARE", "MUSIC", "DOS 6.22", "PASCAL",   "SPREADSHEET", "MISC"};
constexpr std::array<std::string_view, 5> DiskTypes = {"3 1/2 HD", "5 1/4 HD", "3 1/2 DD", "5 1/4 DD", "5 1/4 SD"};

std::string RandomName(Random& random) {
  std::string name;
  // One to eight characters, then perhaps a dot and up to three more, so a name has at most 12.
  // Nothing keeps two files of a disk from getting the same name.
  std::uint32_t baseLength = 1 + random.Below(8);
  for (std::uint32_t i = 0; i < baseLength; ++i) name += NameCharacters[random.Below(NameCharacters.size())];
  std::uint32_t extension = random.Below(4);  // 0 to 3 characters
  if (extension > 0) {
    name += '.';
    for (std::uint32_t i = 0; i < extension; ++i) name += NameCharacters[random.Below(NameCharacters.size())];
  }
  return name;
}

// A stem, sometimes numbered, and an extension, as DOS disks hold them;
// a few names always come with their own extension.
std::string TypicalName(Random& random) {
  constexpr std::array<std::string_view, 40> Stems = {
      "README", "SETUP",  "INSTALL", "AUTOEXEC", "CONFIG", "COMMAND", "GAME",  "PLAY", "DATA",   "MAIN",
      "HELP",   "LETTER", "REPORT",  "INVOICE",  "BUDGET", "CHAPTER", "NOTES", "FONT", "DRIVER", "MOUSE",
      "PRINT",  "SOUND",  "MUSIC",   "PICTURE",  "SCREEN", "MENU",    "START", "LOAD", "SAVE",   "BACKUP",
      "TEMP",   "WORK",   "PROJECT", "TAXES",    "LIST",   "INDEX",   "FILE",  "DOC",  "TEST",   "UTIL"};
  constexpr std::array<std::string_view, 24> Extensions = {"TXT", "EXE", "EXE", "EXE", "COM", "DOC", "DOC", "BAT",
                                                           "SYS", "DAT", "BAK", "BAS", "PAS", "C",   "H",   "OBJ",
                                                           "ZIP", "GIF", "PCX", "WK1", "DBF", "HLP", "INI", "TXT"};
  std::string name(Stems[random.Below(Stems.size())]);
  if (name == "AUTOEXEC") return name + ".BAT";
  if (name == "CONFIG") return name + ".SYS";
  if (name == "COMMAND") return name + ".COM";
  // One name in three gets a number from 0 to 99, cut to the eight characters of a DOS name:
  // CHAPTER with 42 becomes CHAPTER4.
  if (random.Below(3) == 0) name = (name + std::to_string(random.Below(100))).substr(0, 8);
  return name + "." + std::string(Extensions[random.Below(Extensions.size())]);
}

// The first word is taken without a look at the width, so the width must hold the longest word, 11
// characters. Two times in three another word is tried; the first that does not fit ends the text,
// so with 33 characters of 40 used, a word of 9 would need 43 and is dropped.
std::string RandomWords(Random& random, std::size_t width) {
  std::string text(Words[random.Below(Words.size())]);
  while (random.Below(3) != 0) {
    std::string_view word = Words[random.Below(Words.size())];
    if (text.size() + 1 + word.size() > width) break;
    text += ' ';
    text += word;
  }
  return text;
}

// One output file, written in large pieces.
class Output {
 public:
  explicit Output(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) throw std::runtime_error("cannot write " + path);
    // Put drains once Flush is reached, so the buffer passes that size by less than one piece; the
    // spare 256 bytes keep short pieces from making it grow.
    buffer_.reserve(Flush + 256);
  }
  // Closes the file only when Finish did not get to it, as after an exception; bytes still in the
  // buffer are not written then.
  ~Output() {
    if (file_) std::fclose(file_);
  }
  void Put(std::string_view bytes) {
    buffer_ += bytes;
    if (buffer_.size() >= Flush) Drain();
  }
  void Finish() {
    Drain();
    std::FILE* file = file_;
    // Cleared before the close, so the destructor does not close the file a second time when this
    // throws. The result of fclose matters because the last bytes may reach the disk only there.
    // No Put may follow.
    file_ = nullptr;
    if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path_);
  }

 private:
  static constexpr std::size_t Flush = 1 << 20;
  void Drain() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
      throw std::runtime_error("cannot write " + path_);
    buffer_.clear();
  }
  std::string path_;
  std::FILE* file_;
  std::string buffer_;
};

// A record file, and optionally the same records one a line.
class RecordOutput {
 public:
  RecordOutput(const std::string& path, const std::string& linesPath) : records_(path) {
    if (!linesPath.empty()) lines_ = std::make_unique<Output>(linesPath);
  }
  // The record file gets the bare bytes with nothing between records; only the copy gets line
  // ends.
  void Put(std::string_view record) {
    records_.Put(record);
    if (lines_) {
      lines_->Put(record);
      lines_->Put("\n");
    }
  }
  void Finish() {
    records_.Finish();
    if (lines_) lines_->Finish();
  }

 private:
  Output records_;
  std::unique_ptr<Output> lines_;
};

// Zero or less turns the feature off, and is tested first so that n % 0 is not reached. Every(6,
// 3) is true, Every(7, 3) is not.
bool Every(std::int64_t n, std::int32_t every) { return every > 0 && n % every == 0; }

}  // namespace

// Widened before the product, so 60000 disks of 60000 files compare as 3600000000 instead of
// overflowing 32 bits. Gap disks count here too, though they write no file records.
bool WithinFormat(const CatalogShape& shape) {
  return shape.disks >= 0 && shape.disks <= HighestDiskNumber && shape.filesPerDisk >= 0 &&
         static_cast<std::int64_t>(shape.disks) * shape.filesPerDisk <= HighestFileRecordNumber;
}

GeneratedCatalog GenerateCatalog(const std::string& directory, const std::string& base, const CatalogShape& shape,
                                 bool oneALine) {
  if (!WithinFormat(shape))
    throw std::runtime_error("more than " + std::to_string(HighestDiskNumber) + " disks or " +
                             std::to_string(HighestFileRecordNumber) + " file records: beyond the record format");
  GeneratedCatalog made;
  made.diskPath = directory + "/" + base + ".DSK";
  made.filePath = directory + "/" + base + ".FIL";
  if (oneALine) {
    made.diskLinesPath = made.diskPath + ".lines";
    made.fileLinesPath = made.filePath + ".lines";
  }
  RecordOutput disks(made.diskPath, made.diskLinesPath);
  RecordOutput files(made.filePath, made.fileLinesPath);
  Random random(shape.seed);
  const std::string gap(DiskRecordLength, '\0');
  const std::string removedFile = PackFileRecord(RemovedFileRecord());
  std::vector<std::string> previousLines;  // of the disk before, for copies

  for (std::int32_t n = 1; n <= shape.disks; ++n) {
    ++made.diskRecords;
    // A gap takes a whole record of zero bytes, so the disks after it keep their places. It makes
    // no draws and leaves previousLines alone, so a copy after a gap repeats the disk before it.
    if (Every(n, shape.gapEvery)) {
      disks.Put(gap);
      continue;
    }
    const bool removed = Every(n, shape.removedEvery);
    const bool planted = Every(n, shape.plantDiskEvery);
    const std::string diskNo = DiskNumberText(n);
    const std::string fileDiskNo = NumberText(n);
    // The values in braces are evaluated from left to right, which fixes the order of the draws. A
    // planted disk makes no draws for its description, so planting changes the disks that follow.
    DiskRecord disk{diskNo,
                    RandomWords(random, 40),
                    planted ? shape.plantedDiskWord : RandomWords(random, 40),
                    std::string(DiskTypes[random.Below(DiskTypes.size())]),
                    std::to_string(random.Below(1457665)),
                    "",
                    "",
                    "",
                    ""};
    if (random.Below(8) == 0) {
      // A set has 2 to 6 parts, and the part number lies between 1 and that total.
      std::uint32_t total = 2 + random.Below(5);
      disk.SetPart = std::to_string(1 + random.Below(total));
      disk.SetTotal = std::to_string(total);
    }
    if (shape.filesPerDisk > 0) {
      // Set before the loop below moves the count on: with 200 records written and 50 files a
      // disk, the range is 201 to 250.
      disk.FirstFile = NumberText(made.fileRecords + 1);
      disk.LastFile = NumberText(made.fileRecords + shape.filesPerDisk);
    }
    // filesPerDisk is the same for all disks, so a filled previousLines has a line for each f
    // below. The first disk has none to copy and gets drawn files.
    const bool copy = Every(n, shape.copyEvery) && !previousLines.empty();
    std::vector<std::string> lines;
    for (std::int32_t f = 0; f < shape.filesPerDisk; ++f) {
      // Counted first, so it is the record's own number from 1 on; plantFileEvery therefore counts
      // through the whole file list, not within a disk.
      ++made.fileRecords;
      if (copy) {
        const std::string& line = previousLines[static_cast<std::size_t>(f)];
        files.Put(removed ? removedFile : PackFileRecord(FileRecord{line, fileDiskNo}));
        lines.push_back(line);
        continue;
      }
      const bool plantedFile = Every(made.fileRecords, shape.plantFileEvery);
      std::string name = plantedFile          ? shape.plantedFileName
                         : shape.typicalNames ? TypicalName(random)
                                              : RandomName(random);
      std::uint8_t attributes =
          static_cast<std::uint8_t>(std::array<int, 5>{0x20, 0x20, 0x21, 0x00, 0x27}[random.Below(5)]);
      if (f == 0 && random.Below(4) == 0) attributes = 0x08;  // a volume label
      // Packed as DOS does, years from 1980 in the top bits: 1993-04-12 is 13, 4 and 12, or
      // 0x1A8C. The years run from 1985 to 2004, and the days stop at 28 so that each month has
      // them.
      std::uint16_t date = static_cast<std::uint16_t>(((5 + random.Below(20)) << 9) | ((1 + random.Below(12)) << 5) |
                                                      (1 + random.Below(28)));
      // Seconds are kept in steps of two, hence 0 to 29: 14:30:20 is 14, 30 and 10, or 0x73CA.
      std::uint16_t time =
          static_cast<std::uint16_t>((random.Below(24) << 11) | (random.Below(60) << 5) | random.Below(30));
      std::uint32_t size = random.Below(1457664);
      // A volume label's entry has no size: its line is the one the
      // directory-entry reader makes of it, blanks up to "Disk Label".
      // The draw above still happens, so every other byte stays as it was.
      if (attributes == 0x08) size = 0;
      std::string line = FileLine(name, size, date, time, attributes);
      if (shape.copyEvery > 0) lines.push_back(line);
      // The draws are made by now, so removing a disk leaves the content of the others as it was.
      if (removed) {
        files.Put(removedFile);
      } else {
        files.Put(PackFileRecord(FileRecord{line, fileDiskNo}));
        // Counted only when the finished line still shows the name as given, so the count is of
        // names a search of the lines can find.
        if (plantedFile && line.find(shape.plantedFileName) != std::string::npos) ++made.plantedFiles;
      }
    }
    if (shape.copyEvery > 0) previousLines = std::move(lines);
    if (removed) {
      disks.Put(PackDiskRecord(RemovedDiskRecord(diskNo)));
    } else {
      disks.Put(PackDiskRecord(disk));
      ++made.validDisks;
      if (planted) ++made.plantedDisks;
    }
  }
  // A failed last write throws here, so the counts are returned only for files written in full.
  disks.Finish();
  files.Finish();
  return made;
}

}  // namespace calvo
