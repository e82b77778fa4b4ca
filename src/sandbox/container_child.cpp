#include "sandbox/container_child.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bytes/byte_order.h"
#include "sandbox/child_reap.h"
#include "sandbox/child_sandbox.h"
#include "sandbox/owned_fd.h"
#include "text/fd_write.h"

namespace calvo {

namespace {

using Clock = std::chrono::steady_clock;

// How a child that could not load its library ends, after sending why.
constexpr int LibraryMissingStatus = 72;
// The most of that reason that is kept.
constexpr std::size_t MaxProblemBytes = 512;

// The child: it dies with the program; no core file, bounded CPU and file
// writes, then the sandbox and the decoder. Never returns.
[[noreturn]] void RunChild(const std::function<bool(int)>& work, int outFd, const DecodeLimits& limits,
                           const ChildNeeds& needs, pid_t parent) {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0 || ::getppid() != parent) ::_exit(1);
  const rlim_t seconds = static_cast<rlim_t>(limits.timeLimitMs / 1000 + 1);
  const rlimit cpu{seconds, seconds};
  const rlimit core{0, 0};
  const rlimit fileSize{limits.maxDecodedBytes, limits.maxDecodedBytes};
  ::setrlimit(RLIMIT_CPU, &cpu);
  ::setrlimit(RLIMIT_CORE, &core);
  ::setrlimit(RLIMIT_FSIZE, &fileSize);
  ::alarm(static_cast<unsigned>(seconds));
  ChildSandbox sandbox{outFd, limits.memoryBytes, needs.folder ? needs.folder->Path() : "", needs.libraryFile, {}};
  std::string problem;
  bool loaded = true;
  if (needs.loadLibrary) {
    sandbox.loadLibrary = [&] {
      problem = needs.loadLibrary();
      loaded = problem.empty();
    };
  }
  if (!EnterChildSandbox(sandbox)) ::_exit(1);
  if (!loaded) {
    problem.resize(
        std::min<std::size_t>({problem.size(), MaxProblemBytes, static_cast<std::size_t>(limits.maxDecodedBytes)}));
    const bool sent =
        WriteAnswerLength(outFd, problem.size()) &&
        WriteAllToFd(outFd, std::span(reinterpret_cast<const std::uint8_t*>(problem.data()), problem.size()));
    ::_exit(sent ? LibraryMissingStatus : 1);
  }
  ::_exit(work(outFd) ? 0 : 1);
}

// The child's reason as the user may read it: printable ASCII only.
std::string PrintableProblem(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::uint8_t byte : bytes) {
    if (text.size() == MaxProblemBytes) break;
    text.push_back(byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?');
  }
  return text;
}

// Reads the child's answer until it closes the pipe, the deadline passes or
// it says more than the bound allows. Null in the last two cases or when the
// length it announced is not what it sent.
std::optional<std::vector<std::uint8_t>> ReadAnswer(int fd, Clock::time_point deadline, std::uint64_t maxBytes) {
  std::vector<std::uint8_t> answer;
  std::uint64_t expected = 0;
  bool haveLength = false;
  std::uint8_t chunk[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd waiting{fd, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    answer.insert(answer.end(), chunk, chunk + got);
    if (!haveLength && answer.size() >= ChildAnswerHeaderBytes) {
      expected = std::uint64_t{ReadLe32(answer, ChildAnswerOffset::LengthLow)} |
                 std::uint64_t{ReadLe32(answer, ChildAnswerOffset::LengthHigh)} << 32;
      if (expected > maxBytes) return std::nullopt;
      answer.reserve(static_cast<std::size_t>(expected) + ChildAnswerHeaderBytes);
      haveLength = true;
    }
    if (answer.size() > maxBytes + ChildAnswerHeaderBytes) return std::nullopt;
  }
  if (!haveLength || answer.size() != expected + ChildAnswerHeaderBytes) return std::nullopt;
  answer.erase(answer.begin(), answer.begin() + ChildAnswerHeaderBytes);
  return answer;
}

// Waits for the child until the deadline, then kills it. Its exit status
// when it ended by itself; nothing when it was killed or died of a signal.
std::optional<int> ReapChild(pid_t child, Clock::time_point deadline) {
  ChildDeadline how;
  how.deadline = deadline;
  const std::optional<int> status = ReapWithDeadline(child, how);
  if (!status || !WIFEXITED(*status)) return std::nullopt;
  return WEXITSTATUS(*status);
}

// Removes what a child left in its folder: it can make regular files only,
// and it has ended.
void RemoveFolderFiles(const std::string& folder) {
  DIR* entries = ::opendir(folder.c_str());
  if (entries == nullptr) return;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") ::unlinkat(::dirfd(entries), name.c_str(), 0);
  }
  ::closedir(entries);
}

}  // namespace

ChildFolder::ChildFolder(std::span<const std::uint8_t> disk) {
  // TMPDIR when it names a folder by its full path, else /tmp, else the
  // shared memory's.
  const char* variable = std::getenv("TMPDIR");
  for (const char* base : {variable != nullptr && *variable == '/' ? variable : "/tmp", "/tmp", "/dev/shm"}) {
    std::string pattern = std::string(base) + "/calvodir-child-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
      break;
    }
  }
  if (path_.empty()) return;
  OwnedFd file(::open(DiskPath().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0400));
  ready_ = file.Get() >= 0 && WriteAllToFd(file.Get(), disk) && ::mkdir((path_ + "/tmp").c_str(), 0700) == 0;
}

ChildFolder::~ChildFolder() {
  if (path_.empty()) return;
  RemoveFolderFiles(path_ + "/tmp");
  ::rmdir((path_ + "/tmp").c_str());
  ::unlink(DiskPath().c_str());
  ::rmdir(path_.c_str());
}

std::optional<std::vector<std::uint8_t>> RunInChild(std::function<bool(int outFd)> work, const DecodeLimits& limits,
                                                    const ChildNeeds& needs, std::string* libraryProblem) {
  if (libraryProblem != nullptr) libraryProblem->clear();
  if (needs.folder != nullptr && !needs.folder->Ready()) return std::nullopt;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  OwnedFd readEnd(ends[0]);
  OwnedFd writeEnd(ends[1]);
  std::fflush(nullptr);
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) RunChild(work, writeEnd.Get(), limits, needs, parent);
  writeEnd.Reset();
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.timeLimitMs);
  std::optional<std::vector<std::uint8_t>> answer = ReadAnswer(readEnd.Get(), deadline, limits.maxDecodedBytes);
  readEnd.Reset();
  // A child that has answered is ending; one that has not is killed now.
  const Clock::time_point reapBy =
      answer ? std::max(deadline, Clock::now() + std::chrono::milliseconds(100)) : Clock::now();
  const std::optional<int> status = ReapChild(child, reapBy);
  if (status == LibraryMissingStatus && answer && libraryProblem != nullptr)
    *libraryProblem = PrintableProblem(*answer);
  if (status != 0) return std::nullopt;
  return answer;
}

bool WriteAnswerLength(int outFd, std::uint64_t length) {
  std::uint8_t bytes[ChildAnswerHeaderBytes] = {};
  WriteLe32(bytes, ChildAnswerOffset::LengthLow, static_cast<std::uint32_t>(length & 0xFFFFFFFFu));
  WriteLe32(bytes, ChildAnswerOffset::LengthHigh, static_cast<std::uint32_t>(length >> 32));
  return WriteAllToFd(outFd, bytes);
}

}  // namespace calvo
