// Preloaded into the program (LD_PRELOAD) by the crash tests: counts the
// write(), pwrite(), fsync(), fdatasync() and ftruncate() calls on the
// catalogue's files (names ending in .DSK or .FIL, the sidecar, .SUM, and
// the journal, .JNL), and the unlink() of the journal and the sidecar, and,
// at the call named
// by CALVODIR_FAULT_AT (counted from 1), does what CALVODIR_FAULT says:
//   kill    SIGKILL before the call: the process dies with nothing of it done
//   torn    a write puts half its bytes, then SIGKILL (a sync: SIGKILL)
//   eio     the call fails with EIO, nothing done
//   full    from that write on the disk is full: that write puts half its
//           bytes, every later write that needs new space fails with
//           ENOSPC (writes over held bytes, syncs and cuts work)
// CALVODIR_FAULT_TALLY names a file that gets the calls when the process
// exits, one letter each (w a write, s a sync, c a cut, u an unlink), so a test learns
// what a clean run does and where to stop it.
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

long Count = 0;
bool DiskFull = false;
char Tally[4096];

bool IsCatalogueFile(int fd) {
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length < 4) return false;
  path[length] = '\0';
  const char* end = path + length - 4;
  return strcmp(end, ".DSK") == 0 || strcmp(end, ".FIL") == 0 || strcmp(end, ".SUM") == 0 ||
         strcmp(end, ".JNL") == 0;
}

bool IsRemovedName(const char* name) {
  const size_t length = strlen(name);
  return length >= 4 && (strcmp(name + length - 4, ".JNL") == 0 || strcmp(name + length - 4, ".SUM") == 0);
}

const char* Action() {
  const char* action = getenv("CALVODIR_FAULT");
  return action != nullptr ? action : "";
}

enum class Step { Real, Half, Fail };

// Whether a write of bytes at offset (-1: at the end) needs new space.
bool Grows(int fd, off_t offset, size_t bytes) {
  struct stat info {};
  return offset < 0 || fstat(fd, &info) != 0 || offset + static_cast<off_t>(bytes) > info.st_size;
}

// Counts one call on a catalogue file and says what to do with it; errno
// is set for Fail. A write over bytes the file holds still works on a
// full disk.
Step Decide(int fd, char kind, off_t offset = -1, size_t bytes = 0) {
  if (kind != 'u' && !IsCatalogueFile(fd)) return Step::Real;
  const bool isWrite = kind == 'w';
  if (Count < static_cast<long>(sizeof Tally) - 1) Tally[Count] = kind;
  ++Count;
  if (DiskFull) {
    errno = ENOSPC;
    return isWrite && Grows(fd, offset, bytes) ? Step::Fail : Step::Real;
  }
  const char* at = getenv("CALVODIR_FAULT_AT");
  if (at == nullptr || atol(at) != Count) return Step::Real;
  const char* action = Action();
  if (strcmp(action, "kill") == 0 || (strcmp(action, "torn") == 0 && !isWrite)) raise(SIGKILL);
  if (strcmp(action, "torn") == 0) return Step::Half;
  if (strcmp(action, "eio") == 0) {
    errno = EIO;
    return Step::Fail;
  }
  if (strcmp(action, "full") == 0 && isWrite) {
    DiskFull = true;
    return Step::Half;
  }
  return Step::Real;
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// After a half write: a torn one dies there, a full disk reports it short.
ssize_t AfterHalf(ssize_t put) {
  if (strcmp(Action(), "torn") == 0) raise(SIGKILL);
  return put;
}

__attribute__((destructor)) void WriteTally() {
  const char* tally = getenv("CALVODIR_FAULT_TALLY");
  if (tally == nullptr) return;
  if (FILE* file = fopen(tally, "w")) {
    fprintf(file, "%s", Tally);
    fclose(file);
  }
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buffer, size_t bytes) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  const Step step = Decide(fd, 'w');
  if (step == Step::Fail) return -1;
  if (step == Step::Half) return AfterHalf(real(fd, buffer, bytes / 2));
  return real(fd, buffer, bytes);
}

ssize_t pwrite(int fd, const void* buffer, size_t bytes, off_t offset) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  const Step step = Decide(fd, 'w', offset, bytes);
  if (step == Step::Fail) return -1;
  if (step == Step::Half) return AfterHalf(real(fd, buffer, bytes / 2, offset));
  return real(fd, buffer, bytes, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t bytes, off_t offset) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  const Step step = Decide(fd, 'w', offset, bytes);
  if (step == Step::Fail) return -1;
  if (step == Step::Half) return AfterHalf(real(fd, buffer, bytes / 2, offset));
  return real(fd, buffer, bytes, offset);
}

int unlink(const char* name) {
  static auto real = Next<int (*)(const char*)>("unlink");
  if (IsRemovedName(name) && Decide(-1, 'u') == Step::Fail) return -1;
  return real(name);
}

int fsync(int fd) {
  static auto real = Next<int (*)(int)>("fsync");
  return Decide(fd, 's') == Step::Fail ? -1 : real(fd);
}

int fdatasync(int fd) {
  static auto real = Next<int (*)(int)>("fdatasync");
  return Decide(fd, 's') == Step::Fail ? -1 : real(fd);
}

int ftruncate(int fd, off_t length) {
  static auto real = Next<int (*)(int, off_t)>("ftruncate");
  return Decide(fd, 'c') == Step::Fail ? -1 : real(fd, length);
}

}  // extern "C"
