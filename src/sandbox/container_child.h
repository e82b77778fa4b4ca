// Decoding a floppy container in a child process, so that a crash, a hang
// or a runaway allocation of the decoder costs the child and never the
// program, and whatever the decoder or its library does stays inside the
// sandbox of child_sandbox.h: the child gets a private copy of the bytes
// in a folder of its own, a time limit and a bound on what it may hand
// back. The library a child calls is opened in the child, never in the
// program; a child that cannot open it says why, and the program tells
// the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace calvo {

// Address space a child may map beyond what it holds at the fork: room for
// a decoder that holds a whole container and the disk it decodes.
constexpr std::uint64_t ChildMemoryBytes = std::uint64_t{256} << 20;

struct DecodeLimits {
  std::uint64_t maxDecodedBytes = 0;
  int timeLimitMs = 0;
  std::uint64_t memoryBytes = ChildMemoryBytes;
};

// A folder of one child's own, made with mode 0700 under TMPDIR (or /tmp,
// or /dev/shm, when it cannot be made there) and removed with all it holds when this ends: the file 'disk', holding
// the bytes it is made with, which the child may only read, and the folder
// 'tmp', where the child's library keeps its temporary files (the child's
// TMPDIR names it).
class ChildFolder {
 public:
  explicit ChildFolder(std::span<const std::uint8_t> disk);
  ~ChildFolder();
  ChildFolder(const ChildFolder&) = delete;
  ChildFolder& operator=(const ChildFolder&) = delete;
  // False when the folder or its file could not be made.
  bool Ready() const { return ready_; }
  const std::string& Path() const { return path_; }
  std::string DiskPath() const { return path_ + "/disk"; }

 private:
  std::string path_;
  bool ready_ = false;
};

// What a child needs besides its pipe.
struct ChildNeeds {
  // The folder it reads and writes in (null: it opens nothing).
  const ChildFolder* folder = nullptr;
  // The library it calls: the name the loader is given, and what opens it
  // and finds its symbols, giving why it cannot, for the user (empty when
  // it could). Run in the child, inside the sandbox, before its last step.
  const char* libraryFile = nullptr;
  std::function<std::string()> loadLibrary;
};

// Runs 'work' in a child process with the limits and the answer it writes
// to the descriptor it is given: the 8-byte little-endian length, then that
// many bytes. Null when the child does not end by itself with status 0
// within the time limit (a crash, a hang, a failure, a call its sandbox
// refuses), announces more than the bound, or sends other than it
// announced. 'work' runs in the sandbox of child_sandbox.h. When the child
// could not load its library, null, and 'libraryProblem' (when given) says
// why; it is emptied otherwise.
std::optional<std::vector<std::uint8_t>> RunInChild(std::function<bool(int outFd)> work, const DecodeLimits& limits,
                                                    const ChildNeeds& needs = {},
                                                    std::string* libraryProblem = nullptr);

// The child's answer: a 64-bit little-endian length, as two 32-bit words,
// then that many bytes.
namespace ChildAnswerOffset {
constexpr std::size_t LengthLow = 0;
constexpr std::size_t LengthHigh = 4;
}  // namespace ChildAnswerOffset
constexpr std::size_t ChildAnswerHeaderBytes = 8;

// Writes the answer's 8-byte little-endian length, which 'work' sends
// before the bytes it announces. False when the write fails.
bool WriteAnswerLength(int outFd, std::uint64_t length);

}  // namespace calvo
