#include "platform/drives/container_child.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/drives/byte_order.h"
#include "platform/drives/child_reap.h"
#include "platform/drives/child_sandbox.h"
#include "platform/drives/owned_fd.h"
#include "text/fd_write.h"
#include "platform/drives/libdsk_decoder.h"

namespace calvo {

namespace {

using Clock = std::chrono::steady_clock;

// The child: no core file, bounded CPU and file writes, then the sandbox
// and the decoder. Never returns.
[[noreturn]] void RunChild(const std::function<bool(int)>& work, int outFd,
                           const DecodeLimits& limits, ChildFile file) {
  const rlim_t seconds = static_cast<rlim_t>(limits.timeLimitMs / 1000 + 1);
  const rlimit cpu{seconds, seconds};
  const rlimit core{0, 0};
  const rlimit fileSize{limits.maxDecodedBytes, limits.maxDecodedBytes};
  ::setrlimit(RLIMIT_CPU, &cpu);
  ::setrlimit(RLIMIT_CORE, &core);
  ::setrlimit(RLIMIT_FSIZE, &fileSize);
  ::alarm(static_cast<unsigned>(seconds));
  const ChildSandbox sandbox{outFd, file.fd, file.path, limits.memoryBytes};
  if (!EnterChildSandbox(sandbox)) ::_exit(1);
  ::_exit(work(outFd) ? 0 : 1);
}

// Reads the child's answer until it closes the pipe, the deadline passes or
// it says more than the bound allows. Null in the last two cases or when the
// length it announced is not what it sent.
std::optional<std::vector<std::uint8_t>> ReadAnswer(int fd, Clock::time_point deadline,
                                                    std::uint64_t maxBytes) {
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
    if (!haveLength && answer.size() >= 8) {
      expected = std::uint64_t{ReadLe32(answer, 0)} | std::uint64_t{ReadLe32(answer, 4)} << 32;
      if (expected > maxBytes) return std::nullopt;
      answer.reserve(static_cast<std::size_t>(expected) + 8);
      haveLength = true;
    }
    if (answer.size() > maxBytes + 8) return std::nullopt;
  }
  if (!haveLength || answer.size() != expected + 8) return std::nullopt;
  answer.erase(answer.begin(), answer.begin() + 8);
  return answer;
}

// Waits for the child until the deadline, then kills it. True when it ended
// by itself with status 0.
bool ReapChild(pid_t child, Clock::time_point deadline) {
  ChildDeadline how;
  how.deadline = deadline;
  const std::optional<int> status = ReapWithDeadline(child, how);
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> RunInChild(std::function<bool(int outFd)> work,
                                                    const DecodeLimits& limits, ChildFile file) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  OwnedFd readEnd(ends[0]);
  OwnedFd writeEnd(ends[1]);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) RunChild(work, writeEnd.Get(), limits, file);
  writeEnd.Reset();
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.timeLimitMs);
  std::optional<std::vector<std::uint8_t>> answer =
      ReadAnswer(readEnd.Get(), deadline, limits.maxDecodedBytes);
  readEnd.Reset();
  // A child that has answered is ending; one that has not is killed now.
  const Clock::time_point reapBy =
      answer ? std::max(deadline, Clock::now() + std::chrono::milliseconds(100)) : Clock::now();
  if (!ReapChild(child, reapBy)) return std::nullopt;
  return answer;
}

bool WriteAnswerLength(int outFd, std::uint64_t length) {
  std::uint8_t bytes[8] = {};
  WriteLe32(bytes, 0, static_cast<std::uint32_t>(length & 0xFFFFFFFFu));
  WriteLe32(bytes, 4, static_cast<std::uint32_t>(length >> 32));
  return WriteAllToFd(outFd, bytes);
}

std::optional<std::vector<std::uint8_t>> DecodeContainerInChild(
    std::span<const std::uint8_t> container, const DecodeLimits& limits) {
  // The child reads a copy in memory: the user's file is never handed to
  // the library, which opens images for writing when it can (its sandbox
  // lets it open this one path, read-only). The child execs nothing, so the
  // descriptor's close-on-exec does not stop the library's open of
  // /proc/self/fd.
  // The library is opened here, before the fork: the child only calls it.
  if (!ContainerLibraryLoaded()) return std::nullopt;
  OwnedFd image(::memfd_create("calvodir-container", MFD_CLOEXEC));
  if (image.Get() < 0 || !WriteAllToFd(image.Get(), container)) return std::nullopt;
  const std::string path = "/proc/self/fd/" + std::to_string(image.Get());
  return RunInChild(
      [&](int outFd) { return WriteDecodedDisk(path.c_str(), outFd, limits.maxDecodedBytes); },
      limits, ChildFile{image.Get(), path.c_str()});
}

}  // namespace calvo
