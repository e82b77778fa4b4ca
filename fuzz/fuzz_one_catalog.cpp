/*
 * Splits one input into flags, a search word and the bytes of two record files, writes the files
 * into a private folder and runs the catalogue's readers over them. The scanner and the screen
 * searches are held against results worked out again here, while the CSV, the JSON and the
 * duplicates are held against one walk of the catalogue. The readers find the files by a bare
 * relative name, so the current folder must be the workspace before the files are written and
 * until the last check. An input that asks for a blown-up file runs one sorted listing in place of
 * all the other checks. Either way the run ends by proving that both files are unchanged and alone
 * in the folder.
 */
#include "fuzz_one_catalog.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalog/catalog_names.h"
#include "catalog/record_scanner.h"
#include "catalog/records.h"
#include "export/catalog_walk.h"
#include "export/duplicates.h"
#include "export/export_catalog.h"
#include "fuzz_checks.h"
#include "platform/printer_stream.h"
#include "print/letter_passes.h"
#include "print/listing_progress.h"
#include "print/listings.h"
#include "search/command_line_search.h"
#include "search/search_scan.h"
#include "support/print_seams.h"
#include "text/ascii_case.h"
#include "text/text_output.h"

namespace calvo {

namespace {

namespace fs = std::filesystem;

// A relative name, so it means the fuzzer's own files only while InsideFolder holds the process in
// the workspace.
constexpr const char* Base = "FUZZ";
constexpr std::uint8_t StarOptionFlag = 1;
// Blowing a file up costs a hundred ordinary inputs, so it takes a whole
// value of the top bits rather than one bit.
constexpr std::uint8_t InflateMask = 0xF0;
// The low four bits do not matter: flags 0xA1 masked with InflateMask give 0xA0 and blow up the
// files, while 0x20 blows up nothing.
constexpr std::uint8_t InflateFiles = 0xA0;
constexpr std::uint8_t InflateDisks = 0xB0;
constexpr std::size_t MaxWordLength = 8;
// Past LetterPassThreshold records, so that the sorted listings read in
// passes; a small budget makes them read in several groups.
constexpr std::size_t InflatedRecords = LetterPassThreshold + 16;
constexpr std::int64_t SmallPassBudget = 384 * 1024;
// The record's twelve and the member's archive, then the sidecar's
// (export/export_columns.h).
constexpr std::size_t CsvColumns = 13 + 3 + 19;

// The parts own their bytes, since blowing one up replaces it and the final check compares the
// files on disk with what is held here.
struct CatalogueInput {
  std::uint8_t flags = 0;
  std::string word;
  std::string disks;
  std::string files;
};

// Any input is accepted. Parts are cut from the front in order, and one that runs past the end is
// shortened or empty.
CatalogueInput SplitInput(std::string_view bytes) {
  CatalogueInput input;
  // Clamping the count keeps remove_prefix within the view; once the bytes are used up, further
  // calls give empty parts.
  auto take = [&bytes](std::size_t count) {
    std::string_view part = bytes.substr(0, std::min(count, bytes.size()));
    bytes.remove_prefix(part.size());
    return part;
  };
  std::string_view head = take(2);
  if (!head.empty()) input.flags = static_cast<std::uint8_t>(head[0]);
  // The modulo keeps the word to 0 to 8 bytes: a length byte of 20 gives 20 % 9 = 2. Without a
  // second head byte the word stays empty.
  if (head.size() == 2) input.word = take(static_cast<std::uint8_t>(head[1]) % (MaxWordLength + 1));
  std::string_view length = take(3);
  std::size_t diskBytes = 0;
  // Runs from the last byte down, so the first is the lowest: 02 01 00 gives 0, then 1, then 0x102
  // = 258. The length may exceed what is left, and take then cuts it.
  for (std::size_t i = length.size(); i-- > 0;) diskBytes = diskBytes << 8 | static_cast<std::uint8_t>(length[i]);
  input.disks = take(diskBytes);
  input.files = bytes;
  return input;
}

// The bytes repeated until they hold at least `records` records.
std::string Inflated(const std::string& bytes, int recordLength) {
  const std::size_t target = InflatedRecords * static_cast<std::size_t>(recordLength);
  // Without this the loop below would never end, as appending nothing never reaches the target.
  if (bytes.empty()) return bytes;
  std::string out;
  // Whole copies are appended, so the result can pass the target by up to one copy less a byte.
  // Where the size is no multiple of the record length, later copies fall across the record
  // boundaries differently and give other records.
  out.reserve(target + bytes.size());
  while (out.size() < target) out += bytes;
  return out;
}

// A folder of its own for the process, on tmpfs where there is one; each
// input is run inside it and the previous folder is restored after.
class Workspace {
 public:
  Workspace() {
    std::string pattern = (fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string()) +
                          "/calvodir-catalogue-fuzz-XXXXXX";
    // mkdtemp writes the real name over the X's in place, so the path is taken from pattern only
    // after the call.
    Require(::mkdtemp(pattern.data()) != nullptr);
    path_ = pattern;
  }
  ~Workspace() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Changes the current folder for as long as the object lives. The old one is held as an open
// descriptor rather than a name, so fchdir needs no path to get back.
class InsideFolder {
 public:
  explicit InsideFolder(const fs::path& folder) : previous_(::open(".", O_RDONLY | O_DIRECTORY)) {
    Require(previous_ >= 0 && ::chdir(folder.c_str()) == 0);
  }
  ~InsideFolder() {
    Require(::fchdir(previous_) == 0);
    ::close(previous_);
  }
  // A copy would change folder and close the same descriptor a second time.
  InsideFolder(const InsideFolder&) = delete;
  InsideFolder& operator=(const InsideFolder&) = delete;

 private:
  int previous_;
};

void WriteWhole(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Require(static_cast<bool>(out));
}

std::string ReadWhole(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  Require(static_cast<bool>(in));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- the record scanner -------------------------------------------------

// What a scan should give: whole records, and a last part record when asked
// for the rounded count and it holds more than half a record, or exactly
// half after an odd number of whole records (the count rounds a half to
// even).
std::string ExpectedRecords(const std::string& bytes, int length, RecordsToScan mode) {
  // With records of 10 bytes, 25 bytes give 2 whole records and a rest of 5: half after an even
  // count, so the rest is dropped. 35 bytes give 3 and a half, which rounds to 4, so the last
  // record is padded with 5 blanks.
  const std::size_t whole = bytes.size() / static_cast<std::size_t>(length) * static_cast<std::size_t>(length);
  std::string expected = bytes.substr(0, whole);
  const std::size_t rest = bytes.size() - whole;
  const std::size_t wholeRecords = whole / static_cast<std::size_t>(length);
  const bool roundsUp = rest * 2 > static_cast<std::size_t>(length) ||
                        (rest * 2 == static_cast<std::size_t>(length) && wholeRecords % 2 == 1);
  if (mode == RecordsToScan::RoundedCount && roundsUp) {
    expected += bytes.substr(whole);
    expected.resize(whole + static_cast<std::size_t>(length), ' ');
  }
  return expected;
}

// Reads the file through once in both modes, with a fresh scanner for each, and compares the
// joined blocks with ExpectedRecords.
void CheckScanner(CatalogFile file, const std::string& bytes) {
  for (RecordsToScan mode : {RecordsToScan::RoundedCount, RecordsToScan::WholeRecords}) {
    RecordScanner scanner(Base, file, mode);
    Require(scanner.IsOpen());
    const int length = RecordLengthOf(file);
    Require(scanner.RecordLength() == length);
    Require(scanner.LengthBytes() == static_cast<std::int64_t>(bytes.size()));
    const std::string expected = ExpectedRecords(bytes, length, mode);
    Require(scanner.RecordTotal() == static_cast<std::int32_t>(expected.size() / static_cast<std::size_t>(length)));
    std::string given;
    RecordBlock block;
    while (scanner.NextBlock(block)) {
      Require(block.recordLength == length);
      // Record numbers start at 1. As given holds only the earlier blocks at this point, the check
      // proves that the blocks follow on without a gap or an overlap.
      Require(block.firstRecordNumber ==
              static_cast<std::int32_t>(given.size() / static_cast<std::size_t>(length)) + 1);
      Require(block.bytes.size() == static_cast<std::size_t>(block.recordCount) * static_cast<std::size_t>(length));
      given += block.bytes;
    }
    Require(!scanner.Failed());
    Require(given == expected);
  }
}

// ---- the search screen's scans ------------------------------------------

template <typename Matches, typename Text>
void CheckSearch(const SearchResult& result, CatalogFile file, Matches&& matches, Text&& text) {
  // Builds the expected matches with a plain scan and the same match function the search is meant
  // to follow, in record order.
  std::vector<std::string> expected;
  ScanResult scan = ScanRecords(Base, file, [&](std::int32_t number, std::string_view record) {
    if (matches(number, record)) expected.push_back(text(record));
    // Returning false ends the scan as soon as the limit is reached.
    return expected.size() < static_cast<std::size_t>(MatchLimit);
  });
  Require(scan.ok());
  // Exactly MatchLimit matches already count as the limit reached, even if no further record would
  // match. The matches themselves are compared only below the limit.
  if (expected.size() >= static_cast<std::size_t>(MatchLimit)) {
    Require(result.end == SearchEnd::LimitReached);
  } else if (expected.empty()) {
    Require(result.end == SearchEnd::NoMatches && result.matches.empty());
  } else {
    Require(result.end == SearchEnd::Found && result.matches == expected);
  }
}

void CheckScreenSearches(const std::string& word) {
  // Matching a disk also takes its record number, which is why the scan hands the number on;
  // matching a file ignores it.
  CheckSearch(
      DiskSearch(Base, word), CatalogFile::Disks,
      [&](std::int32_t number, std::string_view record) { return DiskRecordMatches(record, number, word); },
      [](std::string_view record) { return std::string(record); });
  CheckSearch(
      FileSearch(Base, word), CatalogFile::Files,
      [&](std::int32_t, std::string_view record) { return FileRecordMatches(record, word); },
      [](std::string_view record) { return FileMatchText(record); });
}

// ---- the command-line search, plain ---------------------------------------

// The word as it comes from the command tail: upper case, no blanks, never
// empty, and no NUL (an argument cannot hold one).
std::string CommandWord(const std::string& word) {
  // "a b" becomes "AB". A word of nothing but blanks and NULs becomes "A", so that the tail always
  // has a word in its place.
  std::string out;
  for (char c : word) {
    if (c == ' ' || c == '\0') continue;
    out += UpperAscii(c);
  }
  return out.empty() ? "A" : out;
}

std::string ReadBack(int fd) {
  std::string text;
  // The search left the descriptor's offset after its last byte, so reading has to start again
  // from the front.
  Require(::lseek(fd, 0, SEEK_SET) == 0);
  char chunk[65536];
  for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(got));
  return text;
}

// Runs the search with its output in a memory file and its errors in a memory stream, then checks
// that the status, the lines and the silence on errors agree.
void CheckCommandLineSearch(char kind, const std::string& word, bool leaveOutStars) {
  const std::string tail = std::string(Base) + " " + kind + " " + CommandWord(word) + (leaveOutStars ? " *" : "");
  const int out = ::memfd_create("search-out", MFD_CLOEXEC);
  Require(out >= 0);
  char* errText = nullptr;
  std::size_t errLength = 0;
  std::FILE* err = ::open_memstream(&errText, &errLength);
  Require(err != nullptr);
  const int status = PlainCommandLineSearch(tail, out, err);
  // The buffer and length of open_memstream are sure to be current only after a flush or a close,
  // so this comes before errText is read. The buffer outlives the stream and is freed by hand.
  std::fclose(err);
  const std::string errors(errText, errLength);
  ::free(errText);
  const std::string lines = ReadBack(out);
  ::close(out);
  Require(status == SearchListedSomething || status == SearchListedNothing);
  Require(errors.empty());
  Require((status == SearchListedSomething) == !lines.empty());
  const std::size_t count = CheckTextLines(lines);
  // Two lines a disk: its name and its description.
  if (kind == 'D') Require(count % 2 == 0);
}

// ---- the listings ---------------------------------------------------------

class CollectingPrinter : public PrinterStream {
 public:
  void Write(std::string_view bytes) override { bytes_ += bytes; }
  void Finish() override {}
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Only a crash, an exception or an empty printout fails here; the text of the listing is not
// compared with anything.
void CheckListing(void (*listing)(std::string_view, PrinterStream&, ListingProgress&)) {
  CollectingPrinter printer;
  SilentProgress progress;
  try {
    listing(Base, printer, progress);
  } catch (...) {
    // Turns an exception of any type into a failed check at this spot.
    Require(false);
  }
  Require(!printer.bytes().empty());
}

void CheckListings() {
  for (auto listing :
       {PrintListingByDiskNumber, PrintListingByDiskNumberWithFiles, PrintListingByFileName, PrintListingByDiskName})
    CheckListing(listing);
}

// ---- the export and the duplicates ----------------------------------------

// What the walk gives, to hold the export's output against.
struct WalkedDisk {
  std::int32_t number;
  std::size_t fileLines;
};

// Counts the file lines under the disk begun last. FileLine uses disks.back(), so it relies on the
// walk calling BeginDisk first.
class DiskCounter : public CatalogVisitor {
 public:
  void BeginDisk(std::int32_t number, std::string_view) override { disks.push_back({number, 0}); }
  void FileLine(std::string_view) override { ++disks.back().fileLines; }
  void EndDisk() override {}
  std::vector<WalkedDisk> disks;
};

// The result is the common measure for the CSV, JSON and duplicate checks, so the walk's own count
// is first compared with the disks it visited.
std::vector<WalkedDisk> WalkedDisks() {
  DiskCounter counter;
  WalkResult walk = WalkCatalog(Base, counter);
  Require(walk.ok && walk.disks == static_cast<std::int32_t>(counter.disks.size()));
  return counter.disks;
}

// An empty return from ExportCatalog means success; the export is then taken from the output
// object as one string.
std::string Exported(ExportFormat format) {
  TextOutput out(-1);
  Require(ExportCatalog(Base, format, out).empty());
  return out.text();
}

void CheckCsv(const std::vector<WalkedDisk>& disks) {
  const std::string text = Exported(ExportFormat::Csv);
  Require(IsWellFormedUtf8(text));
  const std::vector<std::vector<std::string>> rows = ParseCsv(text);
  Require(!rows.empty());
  // One header row, then a row for each file line, or a single row for a disk with none. Disks
  // with 3, 0 and 2 file lines make 1 + 3 + 1 + 2 = 7 rows.
  std::size_t expectedRows = 1;
  for (const WalkedDisk& disk : disks) expectedRows += std::max<std::size_t>(disk.fileLines, 1);
  Require(rows.size() == expectedRows);
  Require(rows[0].size() == CsvColumns && rows[0][0] == "disk_number" && rows[0][11] == "attributes" &&
          rows[0][12] == "archive");
  // Runs on across the disks, starting past the header. The row count checked above keeps it
  // inside rows.
  std::size_t row = 1;
  for (const WalkedDisk& disk : disks) {
    for (std::size_t i = 0; i < std::max<std::size_t>(disk.fileLines, 1); ++i, ++row) {
      // Comes before the fixed column indexes below, which would otherwise read past the end of a
      // short row.
      Require(rows[row].size() == CsvColumns);
      Require(rows[row][0] == std::to_string(disk.number));
      // A disk without file lines has one row, its file fields empty.
      Require(disk.fileLines != 0 || rows[row][7].empty());
      // Only a member names its archive.
      Require(rows[row][12].empty() || rows[row][11].ends_with("+"));
    }
  }
}

// Expects one line for each walked disk, in walk order, and nothing after the last.
void CheckJson(const std::vector<WalkedDisk>& disks) {
  const std::string text = Exported(ExportFormat::Json);
  Require(text.empty() || text.back() == '\n');
  std::size_t start = 0;
  for (const WalkedDisk& disk : disks) {
    const std::size_t end = text.find('\n', start);
    Require(end != std::string::npos);
    // Strict: a parse error or a string that is not UTF-8 throws.
    nlohmann::json line;
    try {
      line = nlohmann::json::parse(text.substr(start, end - start));
    } catch (const nlohmann::json::exception&) {
      Require(false);
    }
    // The object test comes first because looking up a key in an array, string or number throws,
    // and this is outside the try. A missing key gives null here, which fails the type test.
    Require(line.is_object() && line["number"].is_number_integer() && line["number"] == disk.number);
    Require(line["files"].is_array() && line["files"].size() == disk.fileLines);
    for (const nlohmann::json& file : line["files"])
      Require(file["name"].is_string() && (file["size"].is_null() || file["size"].is_number_unsigned()));
    start = end + 1;
  }
  // After the last disk start is one past its newline, so extra lines would leave it short of the
  // end. With no disks the text must be empty.
  Require(start == text.size());
}

void CheckDuplicates(const std::vector<WalkedDisk>& disks) {
  TextOutput out(-1);
  Require(ListDuplicates(Base, out).empty());
  const std::string& text = out.text();
  Require(IsWellFormedUtf8(text));
  std::vector<std::int32_t> numbers;
  for (const WalkedDisk& disk : disks) numbers.push_back(disk.number);
  CheckDuplicateGroups(text, numbers);
}

}  // namespace

void ReadCatalogueBytes(const std::uint8_t* data, std::size_t size, bool blowUp) {
  // Made on the first call and shared by all later ones, so the folder is created once for a
  // process and not once for an input.
  static const Workspace workspace;
  SetLetterPassBudget(SmallPassBudget);
  CatalogueInput input = SplitInput(std::string_view(reinterpret_cast<const char*>(data), size));
  // With blowUp false this is 0, which equals neither value, so an input marked for blowing up
  // runs the ordinary checks on its bytes as they are.
  const std::uint8_t inflate = blowUp ? input.flags & InflateMask : 0;
  // Replaces the bytes in input itself, so the comparison at the end is with the blown-up file
  // that was written.
  if (inflate == InflateFiles) input.files = Inflated(input.files, FileRecordLength);
  if (inflate == InflateDisks) input.disks = Inflated(input.disks, DiskRecordLength);
  // Has to come before the writes, whose names are relative. Its destructor restores the previous
  // folder on return.
  InsideFolder inside(workspace.path());
  const std::string diskFile = CatalogFileName(Base, CatalogFile::Disks);
  const std::string fileFile = CatalogFileName(Base, CatalogFile::Files);
  // Both files are cut to nothing and rewritten, so no bytes of the previous input remain in the
  // shared folder.
  WriteWhole(diskFile, input.disks);
  WriteWhole(fileFile, input.files);

  // A file blown up holds nothing new but for the listing sorted from it.
  if (inflate == InflateFiles) {
    CheckListing(PrintListingByFileName);
  } else if (inflate == InflateDisks) {
    CheckListing(PrintListingByDiskName);
  } else {
    CheckScanner(CatalogFile::Disks, input.disks);
    CheckScanner(CatalogFile::Files, input.files);
    CheckScreenSearches(input.word);
    CheckCommandLineSearch('D', input.word, input.flags & StarOptionFlag);
    CheckCommandLineSearch('F', input.word, input.flags & StarOptionFlag);
    CheckListings();
    const std::vector<WalkedDisk> disks = WalkedDisks();
    CheckCsv(disks);
    CheckJson(disks);
    CheckDuplicates(disks);
  }

  // No reader wrote a byte or left a file behind.
  Require(ReadWhole(diskFile) == input.disks && ReadWhole(fileFile) == input.files);
  // The folder should hold just the two record files, so a temporary file left by a reader makes
  // the count 3.
  std::size_t entries = 0;
  for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(".")) ++entries;
  Require(entries == 2);
}

}  // namespace calvo
