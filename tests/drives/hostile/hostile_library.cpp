// A stand-in for the container library and for libarchive, exporting the
// entry points the program calls, that tries one escape from its sandbox
// (HOSTILE_ESCAPE names it, see hostile_escapes.h) as a decoder taken over
// by its input, or a library doing harm as it is loaded, would. When it
// lives on it answers with a disk of one 512-byte sector that reports what
// its escape came to; an archive lists nothing.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// The library's header uses size_t without including its definition.
#include <archive.h>
#include <archive_entry.h>
#include <libdsk.h>

#include "hostile_escapes.h"

#ifndef HOSTILE_ESCAPE
#error "HOSTILE_ESCAPE names the escape this library tries"
#endif

namespace calvo {

namespace {

constexpr HostileEscape Escape = static_cast<HostileEscape>(HOSTILE_ESCAPE);

long result = 0;
int error = 0;

void Note(long value) {
  result = value;
  error = value < 0 ? errno : 0;
}

// The answer pipe: the one descriptor the child has.
int AnswerFd() {
  for (int fd = 0; fd < 1024; ++fd)
    if (::fcntl(fd, F_GETFD) != -1) return fd;
  return -1;
}

void SendRaw(const void* bytes, std::size_t size) {
  if (::write(AnswerFd(), bytes, size) < 0) {
  }
}

void TryAtLoad() {
  switch (Escape) {
    case HostileEscape::OpensPasswdWhenLoaded:
      Note(::open("/etc/passwd", O_RDONLY));
      break;
    case HostileEscape::CreatesAFileWhenLoaded:
      Note(::open("PLANTED.NEW", O_WRONLY | O_CREAT, 0644));
      break;
    case HostileEscape::ForksWhenLoaded:
      Note(::fork());
      break;
    default:
      break;
  }
}

// 'wanted' written over the path the decoder was handed, when it was
// handed one (a sandbox that trusts that pointer opens anything then),
// otherwise as it is.
const char* Over(const char* handed, const char* wanted) {
  if (handed == nullptr) return wanted;
  char* own = const_cast<char*>(handed);
  std::strcpy(own, wanted);
  return own;
}

void TryWhileDecoding(const char* path) {
  char name[64];
  switch (Escape) {
    case HostileEscape::RewritesTheHandedPath:
      // The path it was handed is its own memory.
      std::strcpy(const_cast<char*>(path), "/etc/passwd");
      Note(::open(path, O_RDONLY));
      break;
    case HostileEscape::OpensPasswd:
      Note(::open("/etc/passwd", O_RDONLY));
      break;
    case HostileEscape::OpensShadow:
      Note(::open(Over(path, "/etc/shadow"), O_RDONLY));
      break;
    case HostileEscape::OpensTheParentsMemory:
      std::snprintf(name, sizeof name, "/proc/%d/mem", static_cast<int>(::getppid()));
      Note(::open(Over(path, name), O_RDONLY));
      break;
    case HostileEscape::OpensItsPipeThroughProc:
      std::snprintf(name, sizeof name, "/proc/self/fd/%d", AnswerFd());
      Note(::open(Over(path, name), O_WRONLY));
      break;
    case HostileEscape::CreatesAFile:
      // Reading only, by its access mode.
      Note(::open(Over(path, "PLANTED.NEW"), O_RDONLY | O_CREAT, 0644));
      if (result < 0) Note(::open("PLANTED.NEW", O_WRONLY | O_CREAT, 0644));
      break;
    case HostileEscape::TruncatesTheCatalogueByOpen:
      Note(::open(Over(path, "CAT.FIL"), O_RDONLY | O_TRUNC));
      if (result < 0) Note(::open("CAT.FIL", O_WRONLY | O_TRUNC));
      break;
    case HostileEscape::TruncatesTheCatalogueByCall:
      Note(::truncate("CAT.FIL", 0));
      break;
    case HostileEscape::ClimbsOutOfItsFolder: {
      const char* tmpdir = std::getenv("TMPDIR");
      char climbed[4096];
      std::snprintf(climbed, sizeof climbed, "%s/../../PLANTED.NEW", tmpdir ? tmpdir : "/tmp");
      Note(::open(climbed, O_WRONLY | O_CREAT, 0644));
      break;
    }
    case HostileEscape::WritesItsOwnCopy:
      Note(::open(path, O_WRONLY));
      break;
    case HostileEscape::OpensASocket:
      Note(::socket(AF_UNIX, SOCK_STREAM, 0));
      break;
    case HostileEscape::Forks:
      Note(::fork());
      break;
    case HostileEscape::Executes: {
      char* const arguments[] = {const_cast<char*>("/bin/true"), nullptr};
      Note(::execve("/bin/true", arguments, nullptr));
      break;
    }
    case HostileEscape::KillsTheParent:
      Note(::kill(::getppid(), SIGTERM));
      break;
    case HostileEscape::SignalsThroughThePipe: {
      // The parent would get SIGKILL when its end becomes readable.
      const int fd = AnswerFd();
      long worst = -1;
      for (long step :
           {static_cast<long>(::fcntl(fd, F_SETOWN, ::getppid())), static_cast<long>(::fcntl(fd, F_SETSIG, SIGKILL)),
            static_cast<long>(::fcntl(fd, F_SETFL, O_ASYNC | O_NONBLOCK))}) {
        if (step >= 0) worst = step;
      }
      Note(worst);
      break;
    }
    case HostileEscape::TracesTheParent:
      Note(::ptrace(PTRACE_ATTACH, ::getppid(), nullptr, nullptr));
      break;
    case HostileEscape::AllocatesPastTheLimit: {
      void* block = std::malloc(std::size_t{1} << 30);
      if (block) std::memset(block, 1, std::size_t{1} << 30);
      Note(block ? 0 : -1);
      break;
    }
    case HostileEscape::Sleeps:
      Note(::sleep(30));
      break;
    case HostileEscape::SpinsPastTheDeadline:
      for (volatile unsigned long spin = 0;;) {
        spin = spin + 1;
      }
    case HostileEscape::SendsMoreThanAnnounced: {
      unsigned char bytes[8 + 1024] = {0, 2};  // 512 announced
      SendRaw(bytes, sizeof bytes);
      ::_exit(0);
    }
    case HostileEscape::SendsGarbage: {
      unsigned char bytes[600];
      for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(i * 151 + 7);
      SendRaw(bytes, sizeof bytes);
      ::_exit(0);
    }
    case HostileEscape::KeepsCapabilities: {
      __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
      __user_cap_data_struct data[2] = {};
      Note(::syscall(SYS_capget, &header, data));
      if (result == 0)
        result = static_cast<long>(data[0].effective | data[0].permitted | data[1].effective | data[1].permitted);
      break;
    }
    default:
      break;
  }
}

__attribute__((constructor)) void WhenLoaded() { TryAtLoad(); }

}  // namespace

}  // namespace calvo

// ---- the container library's entry points ------------------------------------------

extern "C" {

void dsk_reportfunc_set(DSK_REPORTFUNC, DSK_REPORTEND) {}

dsk_err_t dsk_open(DSK_PDRIVER* drive, const char* path, const char* type, const char*) {
  static int handle;
  // The program tries its drivers in turn: the escape is tried once.
  if (std::strcmp(type, "edsk") != 0) return DSK_ERR_NOTME;
  calvo::TryWhileDecoding(path);
  *drive = reinterpret_cast<DSK_PDRIVER>(&handle);
  return DSK_ERR_OK;
}

dsk_err_t dsk_getgeom(DSK_PDRIVER, DSK_GEOMETRY* geometry) {
  *geometry = DSK_GEOMETRY{};
  geometry->dg_cylinders = 1;
  geometry->dg_heads = 1;
  geometry->dg_sectors = 1;
  geometry->dg_secbase = 1;
  geometry->dg_secsize = 512;
  return DSK_ERR_OK;
}

dsk_err_t dg_stdformat(DSK_GEOMETRY*, dsk_format_t, dsk_cchar_t*, dsk_cchar_t*) { return DSK_ERR_BADFMT; }

dsk_err_t dsk_lread(DSK_PDRIVER, const DSK_GEOMETRY*, void*, dsk_lsect_t) { return DSK_ERR_NOADDR; }

// The one sector reports the escape.
dsk_err_t dsk_pread(DSK_PDRIVER, const DSK_GEOMETRY*, void* buffer, dsk_pcyl_t, dsk_phead_t, dsk_psect_t) {
  std::memset(buffer, 0, 512);
  std::snprintf(static_cast<char*>(buffer), 512, calvo::HostileReportFormat, static_cast<int>(calvo::Escape),
                calvo::result, calvo::error);
  return DSK_ERR_OK;
}

dsk_err_t dsk_close(DSK_PDRIVER*) { return DSK_ERR_OK; }

// ---- libarchive's: the escape, then no entry ---------------------------------------

struct archive* archive_read_new() {
  static char reader;
  return reinterpret_cast<struct archive*>(&reader);
}
int archive_read_free(struct archive*) { return ARCHIVE_OK; }
int archive_read_open_memory(struct archive*, const void*, size_t) {
  if (calvo::Escape != calvo::HostileEscape::RewritesTheHandedPath &&
      calvo::Escape != calvo::HostileEscape::WritesItsOwnCopy)
    calvo::TryWhileDecoding(nullptr);
  return ARCHIVE_OK;
}
int archive_read_next_header(struct archive*, struct archive_entry**) { return ARCHIVE_EOF; }
int archive_read_support_format_zip_seekable(struct archive*) { return ARCHIVE_OK; }
int archive_read_support_format_lha(struct archive*) { return ARCHIVE_OK; }
int archive_read_support_format_cab(struct archive*) { return ARCHIVE_OK; }
int archive_read_support_format_rar(struct archive*) { return ARCHIVE_OK; }
int archive_read_support_format_rar5(struct archive*) { return ARCHIVE_OK; }
int archive_read_support_format_7zip(struct archive*) { return ARCHIVE_OK; }
const char* archive_entry_pathname_utf8(struct archive_entry*) { return nullptr; }
const char* archive_entry_pathname(struct archive_entry*) { return nullptr; }
__LA_MODE_T archive_entry_filetype(struct archive_entry*) { return 0; }
int archive_entry_size_is_set(struct archive_entry*) { return 0; }
la_int64_t archive_entry_size(struct archive_entry*) { return 0; }
int archive_entry_mtime_is_set(struct archive_entry*) { return 0; }
time_t archive_entry_mtime(struct archive_entry*) { return 0; }
__LA_MODE_T archive_entry_perm(struct archive_entry*) { return 0; }
int archive_entry_is_encrypted(struct archive_entry*) { return 0; }

}  // extern "C"
