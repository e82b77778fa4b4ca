// Decoding a floppy container in a child process, so that a crash, a hang
// or a runaway allocation of the decoder costs the child and never the
// program: the child gets a private copy of the bytes, a time limit and a
// bound on what it may hand back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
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

// The one file a child may read: a descriptor it keeps and the path it
// opens it by, compared by address (the decoder must be handed this very
// pointer).
struct ChildFile {
  int fd = -1;
  const char* path = nullptr;
};

// Runs 'work' in a child process with the limits and the answer it writes
// to the descriptor it is given: the 8-byte little-endian length, then that
// many bytes. Null when the child does not end by itself with status 0
// within the time limit (a crash, a hang, a failure, a call its sandbox
// refuses), announces more than the bound, or sends other than it
// announced. 'work' runs in the sandbox of child_sandbox.h: default signal
// actions, the memory limit, no descriptor but the pipe and 'file', which
// it may open by its path for reading and nothing else.
std::optional<std::vector<std::uint8_t>> RunInChild(std::function<bool(int outFd)> work,
                                                    const DecodeLimits& limits,
                                                    ChildFile file = {});

// Writes the answer's 8-byte little-endian length, which 'work' sends
// before the bytes it announces. False when the write fails.
bool WriteAnswerLength(int outFd, std::uint64_t length);

// The raw sectors of the disk held in 'container', or null when no decoder
// accepts it, or the child fails, crashes, takes longer than the limit or
// claims more than the bound.
std::optional<std::vector<std::uint8_t>> DecodeContainerInChild(
    std::span<const std::uint8_t> container, const DecodeLimits& limits);

}  // namespace calvo
