// Preloaded into the program (LD_PRELOAD) by the crash tests: counts the
// write(), pwrite(), fsync(), fdatasync(), ftruncate(), rename() and
// unlink() calls on the catalogue's files (names ending in .DSK or .FIL,
// their backups: .DSK.bak, .DSK.bak.part and the same of .FIL, the sidecar,
// .SUM, and the journal, .JNL) and, at the call named by CALVODIR_FAULT_AT
// (counted from 1), does what CALVODIR_FAULT says:
//   kill    SIGKILL before the call: the process dies with nothing of it done
//   torn    a write puts half its bytes, then SIGKILL (a sync: SIGKILL)
//   eio     the call fails with EIO, nothing done
//   full    from that write on the disk is full: that write puts half its
//           bytes, every later write that needs new space fails with
//           ENOSPC (writes over held bytes, syncs and cuts work)
//   delay   the call waits CALVODIR_FAULT_DELAY_MS first, then is done:
//           a save slowed there while another program runs; the file
//           CALVODIR_FAULT_MARK (when named) is made as the wait begins
// CALVODIR_FAULT_TALLY names a file that gets the calls when the process
// exits, one letter each (w a write, s a sync, c a cut, r a rename, u an
// unlink), so a test learns what a clean run does and where to stop it.
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <initializer_list>

namespace {

long Count = 0;
bool DiskFull = false;
char Tally[4096];

// A catalogue file or one of its backups, by its path.
bool IsCataloguePath(const char* path) {
  const char* name = strrchr(path, '/');
  name = name != nullptr ? name + 1 : path;
  for (const char* ext : {".DSK", ".FIL", ".JNL", ".SUM"}) {
    for (const char* at = strstr(name, ext); at != nullptr; at = strstr(at + 1, ext)) {
      const char* rest = at + 4;
      if (strcmp(rest, "") == 0 || strcmp(rest, ".bak") == 0 || strcmp(rest, ".bak.part") == 0) return true;
    }
  }
  return false;
}

bool IsCatalogueFile(int fd) {
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length < 4) return false;
  path[length] = '\0';
  return IsCataloguePath(path);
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
Step Decide(int fd, char kind, off_t offset = -1, size_t bytes = 0, const char* path = nullptr) {
  if (path != nullptr ? !IsCataloguePath(path) : !IsCatalogueFile(fd)) return Step::Real;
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
  if (strcmp(action, "delay") == 0) {
    if (const char* mark = getenv("CALVODIR_FAULT_MARK")) {
      if (FILE* file = fopen(mark, "w")) fclose(file);
    }
    const char* ms = getenv("CALVODIR_FAULT_DELAY_MS");
    usleep(static_cast<useconds_t>((ms != nullptr ? atol(ms) : 1000) * 1000));
    return Step::Real;
  }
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
  if (Decide(-1, 'u', -1, 0, name) == Step::Fail) return -1;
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

int rename(const char* from, const char* to) {
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  return Decide(-1, 'r', -1, 0, to) == Step::Fail ? -1 : real(from, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  static auto real = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return Decide(-1, 'r', -1, 0, to) == Step::Fail ? -1 : real(fromDir, from, toDir, to, flags);
}

int ftruncate(int fd, off_t length) {
  static auto real = Next<int (*)(int, off_t)>("ftruncate");
  return Decide(fd, 'c') == Step::Fail ? -1 : real(fd, length);
}

}  // extern "C"
