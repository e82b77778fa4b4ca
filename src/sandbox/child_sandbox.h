// What a child process that runs a decoder of hostile bytes is left with,
// so that a decoder taken over by its input, or a library that does harm
// as it is loaded, can do nothing but answer through its pipe, use memory
// within a bound, read and write inside one private folder, and end:
//  - it dies with its parent (SIGKILL on the parent's death, set before
//    anything else; a parent gone already ends it at once);
//  - every signal back to its default action (no handler of the parent's,
//    a fuzzer's or a sanitizer's, reports the child's faults), and the
//    sanitizers' death callback replaced by a plain _exit;
//  - an address-space limit of what it has mapped at the fork plus a
//    budget, so a claim of gigabytes fails as an allocation;
//  - every descriptor closed but the pipe;
//  - no capability (run as root: the permitted, effective, inheritable,
//    ambient and bounding sets emptied), no new privileges;
//  - when it opens anything (a library to load, or its folder), a Landlock
//    domain: only its folder (the copy 'disk' read-only, the folder 'tmp'
//    read and written, TMPDIR naming it), and while the library is loaded
//    the system's library folders, the loader's cache and the library
//    file named as well, read-only. A kernel without Landlock makes such a
//    sandbox fail: the decoder is then not run at all;
//  - a seccomp filter, in two steps (filters add up: the second can only
//    take away). Both: memory calls, reading, seeking and status of what
//    it has open, fcntl with F_GETFD, F_SETFD and F_GETFL only (no owner or
//    signal for a descriptor), and ending. A child without a folder opens
//    for reading only (no O_CREAT, O_TRUNC, O_WRONLY or O_RDWR) while its
//    library is loaded, and nothing after; it writes to its pipe only. A
//    child with a folder opens as Landlock lets it, writes what it has
//    open and removes its own temporary files (Landlock keeps all of it in
//    its folder). Any other write fails with EBADF, any ioctl with ENOTTY,
//    any other open with EACCES, and every other call (signals to any
//    process, sockets, processes, ptrace, truncate) ends the process
//    (SIGSYS).
// The same filter holds in sanitizer builds: a sanitizer's report in the
// child (its symbolizer, its reading of /proc) is refused like any other
// call, so a fault of the decoder ends the child without a report, which is
// what the caller makes of it in any case: no disk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace calvo {

struct ChildSandbox {
  int answerFd = -1;
  // Address space the child may map beyond what it holds at the fork.
  std::uint64_t memoryBytes = 0;
  // The folder the decoder may use (empty: it opens nothing): its file
  // 'disk' read-only and its folder 'tmp' read and written.
  std::string folder;
  // The library the child loads between the two steps (null: none), by
  // the name the loader is given: a path of its own when it holds a '/',
  // otherwise found in the system's library folders.
  const char* libraryFile = nullptr;
  std::function<void()> loadLibrary;
};

// Whether the running kernel enforces Landlock (the sandbox of a child that
// opens anything needs it).
bool LandlockAvailable();

// Applies all of the above to the calling process, in that order, calling
// loadLibrary between the two steps. False when a step failed; the caller
// must then end the child without running the decoder.
bool EnterChildSandbox(const ChildSandbox& sandbox);

}  // namespace calvo
