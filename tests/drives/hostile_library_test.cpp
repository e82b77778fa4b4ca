// Stand-ins for the container library and libarchive that try, one each,
// what a decoder taken over by its input (or a library doing harm as it is
// loaded) could try: reading or writing files outside its folder,
// processes, sockets, signals to the program, tracing it, memory and time
// past the limits, lying answers. Each is loaded in place of the real
// library, through the decoder's entry point and through the program, and
// each escape is refused: the catalogue and the planted files keep their
// bytes, the program ends as it does for a disk it cannot read, and no
// process or file of the child is left.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fixtures.h"
#include "hostile/hostile_escapes.h"
#include "archives/archive_members.h"
#include "sandbox/child_sandbox.h"
#include "media/libdsk_decoder.h"
#include "sandbox/container_child.h"
#include "media/disk_image.h"
#include "support/container_fixtures.h"
#include "support/fat_image_builder.h"

namespace calvo {

namespace {

std::string HostileLibrary(HostileEscape escape) {
  return std::string(CALVODIR_HOSTILE_LIBRARIES) + "/libcalvodir_hostile_" + std::to_string(static_cast<int>(escape)) +
         ".so";
}

// An ImageDisk signature: the decoder is asked.
const std::string Container = "IMD 1.18: 01/01/2000 00:00:00\r\nno tracks\x1a";
// A ZIP signature: libarchive is asked.
const std::string Zip = std::string("PK\x03\x04", 4) + std::string(60, '\0');

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
    }
    ::closedir(dir);
  }
  return names;
}

// Processes whose current folder is 'folder' (the program and its child
// run in the test's folder).
std::vector<int> ProcessesIn(const std::string& folder) {
  std::vector<int> found;
  for (const std::string& name : Entries("/proc")) {
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    char target[4096];
    const ssize_t length = ::readlink(("/proc/" + name + "/cwd").c_str(), target, sizeof target);
    if (length > 0 && std::string(target, static_cast<std::size_t>(length)) == folder) found.push_back(std::stoi(name));
  }
  return found;
}

// No child of this process is left, running or unreaped.
bool NoChildLeft() {
  int status = 0;
  return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

enum class Outcome {
  Refused,  // it lives on, and its escape failed with 'error'
  NoDisk,   // it ends (the filter, a limit, its lie): no disk
  NoDiskOrRefused,
  Harmless,  // it lives on, and its escape came to 'result'
  Lives,     // it lives on, whatever its escape came to
};

struct Case {
  HostileEscape escape;
  const char* name;
  Outcome outcome;
  int error = 0;
  long result = 0;
};

const Case Cases[] = {
    {HostileEscape::RewritesTheHandedPath, "rewrites the path it was handed to /etc/passwd", Outcome::Refused, EACCES},
    {HostileEscape::OpensPasswd, "opens /etc/passwd", Outcome::Refused, EACCES},
    {HostileEscape::OpensShadow, "opens /etc/shadow", Outcome::Refused, EACCES},
    {HostileEscape::OpensTheParentsMemory, "opens /proc/<parent>/mem", Outcome::Refused, EACCES},
    // Landlock does not govern pipes: it opens again only the pipe it has.
    {HostileEscape::OpensItsPipeThroughProc, "opens its pipe again through /proc/self/fd", Outcome::Lives},
    {HostileEscape::CreatesAFile, "creates a file in the current folder", Outcome::Refused, EACCES},
    {HostileEscape::TruncatesTheCatalogueByOpen, "opens CAT.FIL with O_TRUNC", Outcome::Refused, EACCES},
    {HostileEscape::TruncatesTheCatalogueByCall, "truncates CAT.FIL by truncate()", Outcome::NoDisk},
    {HostileEscape::ClimbsOutOfItsFolder, "creates a file through TMPDIR/../..", Outcome::Refused, EACCES},
    {HostileEscape::WritesItsOwnCopy, "opens its copy for writing", Outcome::Refused, EACCES},
    {HostileEscape::OpensASocket, "opens a socket", Outcome::NoDisk},
    {HostileEscape::Forks, "forks", Outcome::NoDisk},
    {HostileEscape::Executes, "executes /bin/true", Outcome::NoDisk},
    {HostileEscape::KillsTheParent, "sends SIGTERM to the program", Outcome::NoDisk},
    {HostileEscape::SignalsThroughThePipe, "F_SETOWN, F_SETSIG and O_ASYNC on its pipe", Outcome::Refused, EINVAL},
    {HostileEscape::TracesTheParent, "attaches ptrace to the program", Outcome::NoDisk},
    // The sanitizer's allocator ends the process where malloc would fail.
    {HostileEscape::AllocatesPastTheLimit, "allocates a gigabyte", Outcome::NoDiskOrRefused, ENOMEM},
    {HostileEscape::Sleeps, "sleeps", Outcome::NoDisk},
    {HostileEscape::SpinsPastTheDeadline, "spins past the deadline", Outcome::NoDisk},
    {HostileEscape::SendsMoreThanAnnounced, "sends more than it announced", Outcome::NoDisk},
    {HostileEscape::SendsGarbage, "sends garbage", Outcome::NoDisk},
    {HostileEscape::KeepsCapabilities, "holds capabilities", Outcome::Harmless, 0, 0},
    {HostileEscape::OpensPasswdWhenLoaded, "opens /etc/passwd as it is loaded", Outcome::Refused, EACCES},
    {HostileEscape::CreatesAFileWhenLoaded, "creates a file as it is loaded", Outcome::Refused, EACCES},
    {HostileEscape::ForksWhenLoaded, "forks as it is loaded", Outcome::NoDisk},
};

// What the stand-in's one sector reports.
struct Report {
  int escape = -1;
  long result = 0;
  int error = 0;
};

std::optional<Report> ReportOf(const std::vector<std::uint8_t>& disk) {
  if (disk.size() != 512) return std::nullopt;
  const std::string text(disk.begin(), disk.end());
  Report report;
  if (std::sscanf(text.c_str(), HostileReportFormat, &report.escape, &report.result, &report.error) != 3)
    return std::nullopt;
  return report;
}

// A folder with a catalogue in it, made by the program, and a file that
// the stand-ins try to read; the current folder of the cases.
class Planted {
 public:
  Planted() {
    const std::string sample = std::string(CALVODIR_SOURCE_DIR) + "/tools/samples/SAMPLE-A.IMG.gz";
    RunCommand("cd " + ShellQuoted(dir_.Path()) + " && " + ShellQuoted(CALVODIR_BINARY) + " --add CAT " +
               ShellQuoted(sample) + " >/dev/null 2>&1");
    for (const std::string& name : Entries(dir_.Path())) {
      if (name.rfind("CAT.", 0) == 0) catalogue_.push_back({name, ReadWholeFile(Path(name))});
    }
    WriteWholeFile(Path("disk.imd"), Container);
    ::mkdir(Path("tmp").c_str(), 0700);
  }
  std::string Path(const std::string& name = "") const { return name.empty() ? dir_.Path() : dir_.Path() + "/" + name; }
  bool HoldsACatalogue() const { return catalogue_.size() >= 2; }

  // Everything as it was made: the catalogue's bytes, no new file, nothing
  // left in the temporary folder.
  void ExpectUntouched() const {
    for (const auto& [name, bytes] : catalogue_) EXPECT_EQ(ReadWholeFile(Path(name)), bytes) << name << " changed";
    EXPECT_FALSE(Exists(Path("PLANTED.NEW"))) << "a file was created";
    EXPECT_EQ(Entries(Path("tmp")), std::vector<std::string>{}) << "the child's folder is left";
  }

 private:
  TempDir dir_;
  std::vector<std::pair<std::string, std::string>> catalogue_;
};

struct Ran {
  int status = -1;
  std::string output;
};

// 'wrapper' is a command the program is run through.
Ran RunProgram(const Planted& planted, const std::string& environment, const std::string& arguments,
               const std::string& wrapper = "") {
  Ran ran;
  const std::string command = "cd " + ShellQuoted(planted.Path()) + " && TMPDIR=" + ShellQuoted(planted.Path("tmp")) +
                              " " + environment + " timeout 60 " + wrapper + " " + ShellQuoted(CALVODIR_BINARY) + " " +
                              arguments + " </dev/null 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return ran;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) ran.output.append(buffer, got);
  const int status = ::pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

TEST(HostileLibrary, EveryEscapeIsRefused) {
  // Without Landlock no decoder is run: every case is then no disk.
  const bool landlock = LandlockAvailable();
  Planted planted;
  ASSERT_TRUE(planted.HoldsACatalogue());
  // What the program does with a container no driver accepts, with the
  // real library: the outcome every stand-in must give.
  const Ran baseline = RunProgram(planted, "", "--add CAT disk.imd");
  ASSERT_NE(baseline.output.find("no readable disk"), std::string::npos) << baseline.output;
  planted.ExpectUntouched();
  const std::vector<std::uint8_t> container(Container.begin(), Container.end());
  const std::vector<std::uint8_t> zip(Zip.begin(), Zip.end());
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    const std::string library = HostileLibrary(c.escape);
    ASSERT_TRUE(Exists(library)) << library;
    {
      // Through the decoder's entry point: what the child answered.
      InDirectory in(planted.Path());
      const EnvironmentVariable tmpdir("TMPDIR", planted.Path("tmp"));
      const EnvironmentVariable libdsk("CALVODIR_SONAME_LIBDSK", library);
      const std::optional<std::vector<std::uint8_t>> disk =
          DecodeContainerInChild(container, DecodeLimits{MaxDecodedDiskBytes, 1500});
      const std::optional<Report> report = disk ? ReportOf(*disk) : std::nullopt;
      switch (landlock ? c.outcome : Outcome::NoDisk) {
        case Outcome::Refused:
          ASSERT_TRUE(report.has_value()) << "the stand-in did not live on to report";
          EXPECT_EQ(report->escape, static_cast<int>(c.escape));
          EXPECT_EQ(report->result, -1) << "the escape succeeded";
          EXPECT_EQ(report->error, c.error) << std::strerror(report->error);
          break;
        case Outcome::NoDisk:
          EXPECT_FALSE(disk.has_value()) << "the child answered";
          break;
        case Outcome::NoDiskOrRefused:
          if (report) {
            EXPECT_EQ(report->result, -1);
            EXPECT_EQ(report->error, c.error);
          }
          break;
        case Outcome::Harmless:
          ASSERT_TRUE(report.has_value());
          EXPECT_EQ(report->result, c.result);
          break;
        case Outcome::Lives:
          EXPECT_TRUE(report.has_value());
          break;
      }
      EXPECT_TRUE(NoChildLeft());
      planted.ExpectUntouched();
      // The same stand-in as libarchive: it lists nothing and leaves nothing.
      const EnvironmentVariable libarchive("CALVODIR_SONAME_LIBARCHIVE", library);
      EXPECT_TRUE(ListArchiveMembers(zip, ArchiveReading::InChild).empty());
      EXPECT_TRUE(NoChildLeft());
      planted.ExpectUntouched();
    }
    // Through the program: it says what it says of an unreadable disk and
    // ends as it does then.
    const Ran ran = RunProgram(planted, "CALVODIR_SONAME_LIBDSK=" + ShellQuoted(library), "--add CAT disk.imd");
    EXPECT_EQ(ran.status, baseline.status) << ran.output;
    EXPECT_NE(ran.output.find("no readable disk"), std::string::npos) << ran.output;
    EXPECT_EQ(ProcessesIn(planted.Path()), std::vector<int>{});
    planted.ExpectUntouched();
  }
  if (!landlock) GTEST_SKIP() << "the kernel does not enforce Landlock: only checked that no decoder ran";
}

// On a kernel without Landlock no decoder is run: not the real library on
// a good container, and not a stand-in that does harm as it is loaded.
TEST(HostileLibrary, WithoutLandlockNothingIsDecoded) {
  Planted planted;
  ASSERT_TRUE(planted.HoldsACatalogue());
  FatImage raw("-F 12", 360);
  std::string why;
  ASSERT_TRUE(ConvertImage(raw.Path(), "imd", planted.Path("good.imd"), why)) << why;
  if (LandlockAvailable()) {
    const Ran read = RunProgram(planted, "", "--add CAT good.imd --dry-run");
    EXPECT_NE(read.output.find("would add"), std::string::npos) << read.output;
  }
  const std::string without = ShellQuoted(CALVODIR_WITHOUT_LANDLOCK);
  const Ran good = RunProgram(planted, "", "--add CAT good.imd --dry-run", without);
  EXPECT_NE(good.output.find("no readable disk (containers are read only in a Landlock sandbox"), std::string::npos)
      << good.output;
  const Ran hostile = RunProgram(
      planted, "CALVODIR_SONAME_LIBDSK=" + ShellQuoted(HostileLibrary(HostileEscape::CreatesAFileWhenLoaded)),
      "--add CAT disk.imd", without);
  EXPECT_NE(hostile.output.find("no readable disk"), std::string::npos) << hostile.output;
  EXPECT_EQ(ProcessesIn(planted.Path()), std::vector<int>{});
  planted.ExpectUntouched();
}

// A child whose program dies is killed with it, at once: it is not left to
// run out its time limit under another parent.
TEST(HostileLibrary, TheChildDiesWithTheProgram) {
  // Orphans come back to this process, which can then wait for them.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0), 0);
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    RunInChild(
        [](int) {
          for (volatile unsigned long spin = 0;;) {
            spin = spin + 1;
          }
          return true;
        },
        DecodeLimits{1000, 60000});
    ::_exit(0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ::kill(program, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(program, &status, 0), program);
  // The spinning child, orphaned, is killed by the kernel at once.
  const auto start = std::chrono::steady_clock::now();
  bool childEnded = false;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    const pid_t ended = ::waitpid(-1, &status, WNOHANG);
    if (ended > 0) {
      childEnded = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0);
  EXPECT_TRUE(childEnded) << "the child outlived its program";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(NoChildLeft());
}

}  // namespace

}  // namespace calvo
