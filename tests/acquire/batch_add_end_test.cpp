// calvodir --add stopped early (SIGTERM, SIGHUP, SIGINT, a closed or full
// standard output) and the batch's saves: the disks being saved finish,
// every disk listed is in the catalogue and nothing else is, and a run
// again adds the rest once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "acquire/batch_add.h"
#include "catalog/catalog_journal.h"
#include "catalog/catalog_faults.h"
#include "catalog/catalog_tail.h"
#include "catalog/records.h"
#include "form_test_support.h"
#include "support/fat_image_builder.h"
#include "support/fixtures.h"

namespace calvo {

namespace {

// Where the volume label's directory entry lies: its 11 bytes and then
// the attribute 0x08.
std::size_t LabelEntry(const std::vector<std::uint8_t>& bytes, const std::string& label) {
  const std::string entry = label + std::string(11 - label.size(), ' ') + '\x08';
  for (std::size_t at = 0; at + entry.size() <= bytes.size(); at += 32)
    if (std::equal(entry.begin(), entry.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at))) return at;
  ADD_FAILURE() << "no label entry " << label;
  return 0;
}

void PutLabel(std::vector<std::uint8_t>& bytes, std::size_t at, const std::string& label) {
  const std::string padded = label + std::string(11 - label.size(), ' ');
  std::copy(padded.begin(), padded.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// count small images in 'folder', each a disk of its own (label DISK00001
// and so on, one file).
std::vector<std::string> MakeShelf(const std::string& folder, int count) {
  FatImage base("-F 12", 160);
  base.SetLabel("DISK00000");
  base.AddFile("README.TXT", "read me");
  std::vector<std::uint8_t> bytes = base.Bytes();
  const std::size_t at = LabelEntry(bytes, "DISK00000");
  std::filesystem::create_directories(folder);
  std::vector<std::string> paths;
  for (int i = 1; i <= count; ++i) {
    char label[16], name[64];
    std::snprintf(label, sizeof label, "DISK%05d", i);
    std::snprintf(name, sizeof name, "/image-of-a-floppy-disk-%05d.img", i);
    PutLabel(bytes, at, label);
    paths.push_back(folder + name);
    FatImage::WriteFile(paths.back(), bytes);
  }
  return paths;
}

struct ProgramRun {
  int status = -1;      // exit status
  bool killed = false;  // ended by a signal instead
  std::string out, err;
};

// Where the program's standard output goes.
enum class Output { Pipe, DevFull, Closed };

// Runs calvodir with stdout on a pipe of one page. When 'signal' is not 0
// it is sent once the first line came, and the pipe is read on only then:
// the program cannot list more than a page of lines before it has had it.
// A closed output is a pipe whose reader is gone before the program starts.
ProgramRun RunProgram(const std::vector<std::string>& arguments, int signal, Output output = Output::Pipe) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
  fcntl(out[0], F_SETPIPE_SZ, 4096);
  if (output == Output::Closed) close(out[0]);
  const pid_t child = fork();
  if (child == 0) {
    dup2(output == Output::DevFull ? open("/dev/full", O_WRONLY) : out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    std::vector<char*> argv{const_cast<char*>(CALVODIR_BINARY)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(CALVODIR_BINARY, argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  if (output == Output::Closed) out[0] = -1;
  ProgramRun run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool signalled = signal == 0;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = out[0] < 0 ? 1 : 2;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    if (poll(fds, 2, 1000) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, i == 0 && !signalled ? 1 : sizeof buffer);
      if (got <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
        continue;
      }
      (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(got));
      if (!signalled && run.out.find('\n') != std::string::npos) {
        kill(child, signal);
        signalled = true;
      }
    }
  }
  int status = 0;
  if (open > 0) kill(child, SIGKILL);  // past the deadline
  waitpid(child, &status, 0);
  for (const pollfd& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  EXPECT_EQ(open, 0) << "calvodir did not end within its deadline";
  run.killed = !WIFEXITED(status);
  run.status = run.killed ? -1 : WEXITSTATUS(status);
  return run;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every disk of the catalogue: its name; and the catalogue holds only
// whole disks, with nothing an unfinished save left behind.
std::vector<std::string> SoundDisks(const std::string& base) {
  const std::string disks = ReadWholeFile(base + ".DSK");
  EXPECT_EQ(disks.size() % DiskRecordLength, 0u);
  std::vector<std::string> names;
  for (std::size_t at = 0; at + DiskRecordLength <= disks.size(); at += DiskRecordLength) {
    DiskRecord disk = UnpackDiskRecord(disks.substr(at, DiskRecordLength));
    EXPECT_TRUE(IsValidDiskRecord(disk, static_cast<std::int32_t>(at / DiskRecordLength + 1)));
    names.push_back(std::string(TrimmedBlanks(disk.DiskName)));
  }
  CatalogRead<CatalogTail> tail = ReadCatalogTail(base);
  EXPECT_TRUE(tail.ok()) << tail.error;
  EXPECT_FALSE(tail.value.NeedsMend()) << tail.value.orphanFileRecords << " orphans";
  EXPECT_EQ(tail.value.fileBytes, static_cast<std::int64_t>(names.size()) * 2 * FileRecordLength);
  return names;
}

class BatchEndTest : public ::testing::Test {
 protected:
  BatchEndTest() : in_(dir_.Path()) { images = MakeShelf(dir_.Path() + "/shelf", 100); }
  std::string Shelf() const { return dir_.Path() + "/shelf"; }

  TempDir dir_;
  InDirectory in_;
  std::vector<std::string> images;
};

TEST_F(BatchEndTest, AnEndSignalFinishesTheDisksBeingSavedThenEnds) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    std::filesystem::remove("SIG.DSK");
    std::filesystem::remove("SIG.FIL");
    const ProgramRun stopped = RunProgram({"--add", "SIG", Shelf()}, signal);
    EXPECT_FALSE(stopped.killed) << "the signal was held, not obeyed at once";
    EXPECT_EQ(stopped.status, 128 + signal) << stopped.err;
    EXPECT_NE(stopped.err.find("stopped by signal " + std::to_string(signal)), std::string::npos) << stopped.err;
    const std::vector<std::string> listed = LinesOf(stopped.out);
    const std::vector<std::string> saved = SoundDisks("SIG");
    ASSERT_EQ(listed.size(), saved.size()) << "every disk saved is listed, and only those";
    ASSERT_LT(saved.size(), images.size());
    for (std::size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(listed[i].substr(6, 9), saved[i]);

    const ProgramRun again = RunProgram({"--add", "SIG", Shelf()}, 0);
    EXPECT_EQ(again.status, 1) << again.err;  // the saved ones are skipped
    const std::vector<std::string> all = SoundDisks("SIG");
    EXPECT_EQ(all.size(), images.size());
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), images.size()) << "a disk twice";
  }
}

TEST_F(BatchEndTest, AReportThatCannotBeWrittenEndsWithStatusTwoAfterTheSave) {
  struct Case {
    const char* what;
    Output output;
    const char* message;
  } cases[] = {
      {"a full output", Output::DevFull, "cannot write the report: No space left on device"},
      {"a closed output", Output::Closed, "standard output was closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("OUT.DSK");
    std::filesystem::remove("OUT.FIL");
    const ProgramRun run = RunProgram({"--add", "OUT", Shelf()}, 0, c.output);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    const std::vector<std::string> saved = SoundDisks("OUT");
    EXPECT_GE(saved.size(), 1u) << "the disks read before the report failed are saved";
  }
}

// The disks of a batch are saved together: two writes and two syncs for
// the whole batch, where each disk took two of each before.
TEST_F(BatchEndTest, ABatchIsSavedWithTwoSyncs) {
  std::vector<std::string> arguments{"--add", "SYNC"};
  arguments.insert(arguments.end(), images.begin(), images.begin() + 10);
  SetCatalogFaultPlan({});
  ASSERT_EQ(RunBatch(arguments).status, BatchAllAdded);
  EXPECT_EQ(CatalogCallsMade(), 2 + 2 + 1 + 4 + 2 + 1)
      << "the two new files made and synced, the journal begun, the sidecar made, one batch with its hashes, "
         "the journal removed";
  EXPECT_EQ(SoundDisks("SYNC").size(), 10u);
}

// A batch whose save fails at any write or sync leaves nothing of itself:
// no disk, no file record, and a run again adds it whole.
TEST_F(BatchEndTest, AFailedBatchLeavesNothingOfItself) {
  std::vector<std::string> arguments{"--add", "FAIL"};
  arguments.insert(arguments.end(), images.begin(), images.begin() + 3);
  auto run = [&](const CatalogFaultPlan& plan) {
    SetCatalogFaultPlan(plan);
    const int status = RunBatch(arguments).status;
    SetCatalogFaultPlan({});
    return status;
  };
  WriteWholeFile("FAIL.DSK", "");
  WriteWholeFile("FAIL.FIL", "");
  for (std::int64_t n = 1; n <= 4; ++n) {
    SCOPED_TRACE("call " + std::to_string(n));
    WriteWholeFile("FAIL.DSK", "");
    WriteWholeFile("FAIL.FIL", "");
    EXPECT_EQ(run({n, false, true, ENOSPC}), BatchError);
    EXPECT_EQ(ReadWholeFile("FAIL.DSK"), "");
    EXPECT_EQ(ReadWholeFile("FAIL.FIL"), "");
    EXPECT_FALSE(std::filesystem::exists("FAIL.SUM"));
  }
  EXPECT_EQ(run({}), BatchAllAdded);
  EXPECT_EQ(SoundDisks("FAIL").size(), 3u);
}

// A label as another system's FAT driver writes it, in mixed case and with
// a letter of code page 437 (0x84, a-umlaut): the disk is named in upper
// case, so the searches (which take upper-case text) find it; the label's
// own file line keeps its bytes; the report is UTF-8.
TEST_F(BatchEndTest, AMixedCaseLabelNamesTheDiskInUpperCase) {
  const std::string raw = ReadWholeFile(images[0]);
  std::vector<std::uint8_t> bytes(raw.begin(), raw.end());
  PutLabel(bytes, LabelEntry(bytes, "DISK00001"), "Test\x84!");
  FatImage::WriteFile("mixed.img", bytes);
  const BatchResult run = RunBatch({"--add", "MIXED", "mixed.img"});
  EXPECT_EQ(run.status, BatchAllAdded);
  EXPECT_EQ(run.out, "00001 TEST\xc3\xa4!, 2 files: mixed.img\n");
  const DiskRecord disk = UnpackDiskRecord(ReadWholeFile("MIXED.DSK"));
  EXPECT_EQ(disk.DiskName, FitField("TEST\x84!", 40));
  const FileRecord label = UnpackFileRecord(ReadWholeFile("MIXED.FIL"));
  EXPECT_EQ(label.FileEntry.substr(0, 8), "Test\x84!  ");
}

// What an unfinished save left (file records no disk claims, a torn disk
// record) is cut before the batch writes, so the new disks' records follow
// the last claimed one and nothing is listed twice.
TEST_F(BatchEndTest, TheBatchPutsBackWhatAnUnfinishedSaveLeft) {
  ASSERT_EQ(RunBatch({"--add", "MEND", images[0]}).status, BatchAllAdded);
  const std::string sound = ReadWholeFile("MEND.FIL");
  // An earlier run killed between the file records and the disk record of
  // disk 2, with the disk record half written: its journal is left.
  {
    CatalogJournal unfinished("MEND");
    ASSERT_TRUE(unfinished.Begin()) << unfinished.error();
  }
  WriteWholeFile("MEND.FIL", sound + sound.substr(0, 2 * FileRecordLength) + std::string(30, 'x'));
  WriteWholeFile("MEND.DSK", ReadWholeFile("MEND.DSK") + std::string(80, '0'));
  const BatchResult again = RunBatch({"--add", "MEND", images[1], images[2]});
  EXPECT_EQ(again.status, BatchAllAdded) << again.out;
  EXPECT_EQ(SoundDisks("MEND"), (std::vector<std::string>{"DISK00001", "DISK00002", "DISK00003"}));
  EXPECT_EQ(UnpackDiskRecord(ReadWholeFile("MEND.DSK").substr(DiskRecordLength)).FirstFile, " 3     ");
  EXPECT_FALSE(JournalExists("MEND"));
}

}  // namespace

}  // namespace calvo
