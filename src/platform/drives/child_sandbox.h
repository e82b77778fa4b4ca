// What a child process that runs a decoder of hostile bytes is left with,
// so that a decoder taken over by its input can do nothing but answer
// through its pipe, use memory within a bound, and end:
//  - every signal back to its default action (no handler of the parent's,
//    a fuzzer's or a sanitizer's, reports the child's faults), and the
//    sanitizers' death callback replaced by a plain _exit;
//  - an address-space limit of what it has mapped at the fork plus a
//    budget, so a claim of gigabytes fails as an allocation;
//  - every descriptor closed but the pipe and the one file it reads;
//  - no new privileges, and a seccomp filter: memory calls, reading,
//    seeking and status of what it has open, writing to the pipe only,
//    opening only its one file and only for reading, and ending. Any
//    other open fails with EACCES and any other write with EBADF (a
//    library's message to a closed stderr, a driver writing back into its
//    image); every other call ends the process (SIGSYS).
// The same filter holds in sanitizer builds: a sanitizer's report in the
// child (its symbolizer, its reading of /proc) is refused like any other
// call, so a fault of the decoder ends the child without a report, which is
// what the caller makes of it in any case: no disk.
//
// Libraries the child needs must be loaded before the fork: it can open no
// shared object.
#pragma once

#include <cstdint>

namespace calvo {

struct ChildSandbox {
  int answerFd = -1;
  // A descriptor the child keeps open for the file it reads (-1: none).
  int keptFd = -1;
  // The one path the child may open, read-only, compared by address: the
  // decoder must be handed this very pointer (null: no path).
  const char* openablePath = nullptr;
  // Address space the child may map beyond what it holds at the fork.
  std::uint64_t memoryBytes = 0;
};

// Applies all of the above to the calling process, in that order. False
// when a step failed; the caller must then end the child without running
// the decoder.
bool EnterChildSandbox(const ChildSandbox& sandbox);

}  // namespace calvo
