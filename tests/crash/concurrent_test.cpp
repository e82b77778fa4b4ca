// Two programs writing one catalogue at once, the real program both times,
// one of them slowed by the fault shim at a chosen call of its save so the
// other runs in the middle of it:
// - --check --repair during a slowed --add: every disk the add reported as
//   saved is whole afterwards (its disk record claims its files, each
//   carrying its number), and the catalogue checks without a problem;
// - two --add runs at once over two shelves: both complete, every image is
//   catalogued once, and each report lists a disk under the number it was
//   saved with.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "catalog/records.h"
#include "support/child_process.h"
#include "support/fat_image_builder.h"
#include "support/fixtures.h"
#include "trial_binary.h"

namespace calvo {

namespace {

// Images, each with files named after it (K<shelf><i>_<f>.TXT), so a disk's
// files tell which image it is.
class Shelf {
 public:
  // withCopy: one more image at the end, a copy of the first, which the
  // add skips as already catalogued.
  Shelf(char shelf, int images, bool withCopy = false) {
    for (int i = 0; i <= images; ++i) {
      if (i == images && !withCopy) break;
      const int like = i == images ? 0 : i;
      images_.push_back(std::make_unique<FatImage>("-F 12", 360));
      for (int f = 0; f <= like % 3; ++f)
        images_.back()->AddFile(Unique(shelf, like) + "_" + std::to_string(f) + ".TXT", std::string(10 + like, 'x'));
      unique_[images_.back()->Path()] = Unique(shelf, like);
    }
  }
  // The copy of the first image, and the first image.
  const std::string& Copy() const { return images_.back()->Path(); }
  const std::string& First() const { return images_.front()->Path(); }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& image : images_) paths.push_back(image->Path());
    return paths;
  }
  // The start of the names of the files of the image at path.
  const std::string& NameOf(const std::string& path) const { return unique_.at(path); }

 private:
  static std::string Unique(char shelf, int i) { return std::string("K") + shelf + std::to_string(i); }
  std::vector<std::unique_ptr<FatImage>> images_;
  std::map<std::string, std::string> unique_;
};

ChildOptions In(const std::string& dir) {
  ChildOptions options;
  options.directory = dir;
  options.deadlineMs = 60000;
  return options;
}

// Slowed by the shim: CALVODIR_FAULT_DELAY_MS at call 'at', the mark made
// as the wait begins.
ChildOptions Slowed(const std::string& dir, long at, int ms, const std::string& mark) {
  ChildOptions options = In(dir);
  options.environment = {"LD_PRELOAD=" CALVODIR_FAULT_SHIM,
                         "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0",
                         "CALVODIR_FAULT=delay",
                         "CALVODIR_FAULT_AT=" + std::to_string(at),
                         "CALVODIR_FAULT_DELAY_MS=" + std::to_string(ms),
                         "CALVODIR_FAULT_MARK=" + mark};
  return options;
}

ChildRun Add(const std::string& dir, const std::vector<std::string>& images, const ChildOptions& options) {
  std::vector<std::string> argv{Binary(), "--add", "CAT"};
  argv.insert(argv.end(), images.begin(), images.end());
  ChildOptions withDir = options;
  withDir.directory = dir;
  return RunChild(argv, withDir);
}

// The disks a report lists: "NNNNN NAME, N files: PATH".
std::vector<std::pair<std::int32_t, std::string>> Reported(const std::string& out) {
  std::vector<std::pair<std::int32_t, std::string>> disks;
  static const std::regex line(R"(^(\d{5}) .*, \d+ files?: (.*)$)");
  std::istringstream lines(out);
  for (std::string text; std::getline(lines, text);) {
    std::smatch match;
    if (std::regex_match(text, match, line)) disks.emplace_back(std::stoi(match[1]), match[2]);
  }
  return disks;
}

// What is wrong with a disk the report listed: its record must hold its
// number and claim file records that are there, carry its number and are
// its image's files.
std::string WholeDisk(const std::string& dir, std::int32_t n, const std::string& name) {
  const std::string disks = ReadWholeFile(dir + "/CAT.DSK"), files = ReadWholeFile(dir + "/CAT.FIL");
  if (static_cast<std::size_t>(n) * DiskRecordLength > disks.size()) return "no disk record";
  const std::string_view record = std::string_view(disks).substr((n - 1) * DiskRecordLength, DiskRecordLength);
  if (!IsCataloguedDisk(record, n)) return "its record does not hold it";
  const ClaimedFiles claim = ClaimedFileRange(record);
  if (claim.last < claim.first) return "it claims no files";
  for (std::int64_t r = claim.first; r <= claim.last; ++r) {
    if (static_cast<std::size_t>(r) * FileRecordLength > files.size())
      return "file record " + std::to_string(r) + " is missing";
    const std::string_view file = std::string_view(files).substr((r - 1) * FileRecordLength, FileRecordLength);
    if (LeadingNumber(RecordField(file, FileRecordOffset::FileDiskNo)) != n)
      return "file record " + std::to_string(r) + " carries another number";
    if (!RecordField(file, FileRecordOffset::FileEntry).starts_with(name))
      return "file record " + std::to_string(r) + " is not its image's";
  }
  return {};
}

bool WaitFor(const std::string& path) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A catalogue with something for the repair to mend that the add's own
// mend leaves: a record of a removed disk that no disk claims.
void WriteStart(const std::string& dir) {
  auto file = [](const std::string& name, std::int64_t disk) {
    return PackFileRecord(FileRecord{FileLine(name, 10, 0x2263, 0x7000, 0x20), NumberText(disk)});
  };
  DiskRecord first{DiskNumberText(1), "FIRST", "", "3 1/2 HD", "", "", "", NumberText(1), NumberText(1)};
  WriteWholeFile(dir + "/CAT.DSK", PackDiskRecord(first) + PackDiskRecord(RemovedDiskRecord(DiskNumberText(2))));
  WriteWholeFile(dir + "/CAT.FIL", file("A.TXT", 1) + file("OLD.TXT", 2) + PackFileRecord(RemovedFileRecord()));
}

TEST(ConcurrentTest, ARepairDuringASlowedAddLeavesEveryDiskTheAddReportedWhole) {
  const Shelf shelf('A', 5);
  // The add's save: its file records (written, synced), then its disk
  // records (written, synced); slowed at each in turn, twice.
  std::size_t races = 0;
  for (int round = 0; round < 2; ++round) {
    for (long at = 1; at <= 4; ++at) {
      SCOPED_TRACE("the add slowed at call " + std::to_string(at));
      TempDir dir;
      WriteStart(dir.Path());
      const std::string mark = dir.Path() + "/slowed";
      ChildRun add;
      std::thread adding([&] { add = Add(dir.Path(), shelf.Paths(), Slowed(dir.Path(), at, 1500, mark)); });
      const bool reached = WaitFor(mark);
      const ChildRun repair = RunChild({Binary(), "--check", "CAT", "--repair"}, In(dir.Path()));
      adding.join();
      ASSERT_TRUE(reached) << "the add never reached its save: " << add.err;
      ++races;
      EXPECT_EQ(add.status, 0) << add.err;
      EXPECT_TRUE(repair.status == 0 || repair.status == 1) << repair.err << repair.out;
      const auto reported = Reported(add.out);
      EXPECT_EQ(reported.size(), 5u) << add.out;
      for (const auto& [n, path] : reported) {
        const std::string wrong = WholeDisk(dir.Path(), n, shelf.NameOf(path));
        EXPECT_EQ(wrong, "") << "disk " << n << " reported saved: " << wrong << "\nrepair said:\n" << repair.out;
      }
      // Slowed between its two files, the add's file records were there
      // without their disks when the repair first looked: it says its
      // second look, with the catalogue held, found otherwise.
      if (at == 2 || at == 3) {
        EXPECT_NE(repair.out.find("the catalogue changed since that check"), std::string::npos) << repair.out;
      }
      const ChildRun check = RunChild({Binary(), "--check", "CAT"}, In(dir.Path()));
      EXPECT_EQ(check.status, 0) << check.out;
    }
  }
  std::printf("%zu races of a repair with a slowed add\n", races);
}

TEST(ConcurrentTest, TwoAddsAtOnceBothCompleteWithEveryImageOnceUnderTheNumberReported) {
  const Shelf many('B', 30, true);
  const Shelf few('C', 3, true);
  std::size_t runs = 0;
  for (int round = 0; round < 4; ++round) {
    // The first add is slowed in its first save while it holds the
    // catalogue; the second starts then, numbers its disks from the same
    // end of the catalogue, waits, and saves past the first's disks.
    const bool fewFirst = round % 2 == 0;
    const Shelf& first = fewFirst ? few : many;
    const Shelf& second = fewFirst ? many : few;
    SCOPED_TRACE(fewFirst ? "the short add first" : "the long add first");
    TempDir dir;
    WriteStart(dir.Path());
    const std::string mark = dir.Path() + "/slowed";
    ChildRun firstRun;
    std::thread adding([&] { firstRun = Add(dir.Path(), first.Paths(), Slowed(dir.Path(), 1, 1000, mark)); });
    const bool reached = WaitFor(mark);
    const ChildRun secondRun = Add(dir.Path(), second.Paths(), In(dir.Path()));
    adding.join();
    ASSERT_TRUE(reached) << "the first add never reached its save: " << firstRun.err;
    runs += 2;
    // Both complete, skipping only the copy of their first image.
    EXPECT_EQ(firstRun.status, 1) << firstRun.err;
    EXPECT_EQ(secondRun.status, 1) << secondRun.err;
    std::map<std::int32_t, std::string> numbers;
    for (const ChildRun* run : {static_cast<const ChildRun*>(&firstRun), &secondRun}) {
      const Shelf& shelf = run == &firstRun ? first : second;
      const auto reported = Reported(run->out);
      EXPECT_EQ(reported.size(), shelf.Paths().size() - 1) << run->out;
      for (const auto& [n, path] : reported) {
        EXPECT_TRUE(numbers.emplace(n, path).second) << "disk " << n << " reported twice";
        const std::string wrong = WholeDisk(dir.Path(), n, shelf.NameOf(path));
        EXPECT_EQ(wrong, "") << "disk " << n << " (" << path << "): " << wrong;
        // The copy is named by the number its first image was saved with.
        if (path == shelf.First()) {
          EXPECT_NE(run->out.find("skipped " + shelf.Copy() + ": already in the catalogue as disk " +
                                  DiskNumberText(n) + "\n"),
                    std::string::npos)
              << run->out;
        }
      }
    }
    // Disk 1 and the removed disk 2, then one disk for each image.
    const std::string disks = ReadWholeFile(dir.Path() + "/CAT.DSK");
    EXPECT_EQ(disks.size(), (2 + 33) * static_cast<std::size_t>(DiskRecordLength));
    const ChildRun check = RunChild({Binary(), "--check", "CAT"}, In(dir.Path()));
    EXPECT_EQ(check.status, 1) << check.out;  // the unclaimed record of the removed disk
    EXPECT_NE(check.out.find("1 problem"), std::string::npos) << check.out;
  }
  std::printf("%zu adds, two at a time\n", runs);
}

}  // namespace

}  // namespace calvo
