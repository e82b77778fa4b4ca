#include "sandbox/child_sandbox.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "sandbox/owned_fd.h"

extern char** environ;

namespace calvo {

// Present in sanitizer and fuzzer builds only.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

#if defined(__x86_64__)
constexpr std::uint32_t FilterArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t FilterArch = AUDIT_ARCH_AARCH64;
#else
#error "the child's seccomp filter names the calls of x86-64 and AArch64 only"
#endif

// How a child that the sanitizer finds at fault ends.
constexpr int SanitizerFaultStatus = 71;

[[noreturn]] void EndOnSanitizerFault() { ::_exit(SanitizerFaultStatus); }

void DefaultSignals() {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) std::signal(signal, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(EndOnSanitizerFault);
}

// Bytes the process maps now (the first field of /proc/self/statm, in
// pages); 0 when it cannot be read.
std::uint64_t MappedBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  unsigned long long pages = 0;
  const bool read = std::fscanf(statm, "%llu", &pages) == 1;
  std::fclose(statm);
  return read ? pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

bool LimitAddressSpace(std::uint64_t budget) {
  const std::uint64_t mapped = MappedBytes();
  if (mapped == 0) return false;
  const rlimit limit{mapped + budget, mapped + budget};
  return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

// Closes every descriptor but 'kept'.
bool CloseAllBut(int kept) {
  if (kept > 0 && ::syscall(SYS_close_range, 0u, static_cast<unsigned>(kept) - 1, 0) != 0) return false;
  return ::syscall(SYS_close_range, static_cast<unsigned>(kept) + 1, ~0u, 0) == 0;
}

// ---- capabilities -------------------------------------------------------------

bool CapabilitySets(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capget, &header, data) == 0;
}

// With 'boundingLeft', the bounding set is not looked at.
bool HoldsNoCapability(bool boundingLeft) {
  __user_cap_data_struct data[2] = {};
  if (!CapabilitySets(data)) return false;
  for (const auto& half : data)
    if (half.effective != 0 || half.permitted != 0 || half.inheritable != 0) return false;
  if (boundingLeft) return true;
  for (int cap = 0; ::prctl(PR_CAPBSET_READ, cap, 0, 0, 0) >= 0; ++cap)
    if (::prctl(PR_CAPBSET_READ, cap, 0, 0, 0) == 1) return false;
  return true;
}

// Empties the bounding set (which takes CAP_SETPCAP, so first), the
// ambient set, then the other three. A process that holds no capability
// cannot empty its bounding set and needs not: it executes nothing.
bool DropCapabilities() {
  __user_cap_data_struct data[2] = {};
  if (!CapabilitySets(data)) return false;
  const bool mayDropBounding = (data[CAP_SETPCAP / 32].effective & (1u << (CAP_SETPCAP % 32))) != 0;
  if (mayDropBounding) {
    for (int cap = 0; ::prctl(PR_CAPBSET_READ, cap, 0, 0, 0) >= 0; ++cap)
      if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return false;
  }
  ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[2] = {};
  if (::syscall(SYS_capset, &header, none) != 0) return false;
  return HoldsNoCapability(!mayDropBounding);
}

// ---- Landlock ---------------------------------------------------------------------
// The kernel's interface, named here since the system's header may be
// older than the rights used.

struct LandlockRuleset {
  std::uint64_t handledFs = 0;
  std::uint64_t handledNet = 0;
  std::uint64_t scoped = 0;
};

struct __attribute__((packed)) LandlockPathBeneath {
  std::uint64_t allowed = 0;
  std::int32_t parentFd = -1;
};

constexpr unsigned LandlockVersionQuery = 1u << 0;
constexpr int LandlockRulePathBeneath = 1;

namespace LandlockFs {
constexpr std::uint64_t Execute = 1u << 0, WriteFile = 1u << 1, ReadFile = 1u << 2, ReadDir = 1u << 3,
                        RemoveFile = 1u << 5, MakeReg = 1u << 8, Truncate = 1u << 14;
}  // namespace LandlockFs
// Every right of each version of the interface: all of them are refused
// unless a rule grants them.
constexpr std::uint64_t LandlockFsRights(int abi) {
  std::uint64_t rights = (1u << 13) - 1;  // 1: execute ... make symlinks
  if (abi >= 2) rights |= 1u << 13;       // refer (links and renames across folders)
  if (abi >= 3) rights |= LandlockFs::Truncate;
  if (abi >= 5) rights |= 1u << 15;  // ioctl on devices
  return rights;
}
constexpr std::uint64_t LandlockNetRights = 3;  // 4: bind and connect TCP
constexpr std::uint64_t LandlockScopes = 3;     // 6: abstract sockets and signals

int LandlockAbi() {
  static const int abi = [] {
    const long version = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LandlockVersionQuery);
    return version > 0 ? static_cast<int>(version) : 0;
  }();
  return abi;
}

// A new ruleset handling every right the kernel knows; -1 without Landlock.
int CreateRuleset() {
  const int abi = LandlockAbi();
  if (abi == 0) return -1;
  LandlockRuleset attributes{LandlockFsRights(abi), abi >= 4 ? LandlockNetRights : 0, abi >= 6 ? LandlockScopes : 0};
  return static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0));
}

class Ruleset {
 public:
  Ruleset() : fd_(CreateRuleset()), rights_(LandlockFsRights(LandlockAbi())) {}
  bool Ready() const { return fd_.Get() >= 0 && ok_; }

  // Grants 'access' beneath 'path' (a folder) or on it (a file). A path
  // that does not exist grants nothing; with 'required' it spoils the set.
  void Allow(const std::string& path, std::uint64_t access, bool required) {
    OwnedFd target(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (target.Get() < 0) {
      if (required) ok_ = false;
      return;
    }
    struct stat info {};
    if (::fstat(target.Get(), &info) != 0) {
      ok_ = false;
      return;
    }
    // A file takes only the rights of files.
    if (!S_ISDIR(info.st_mode))
      access &= LandlockFs::Execute | LandlockFs::WriteFile | LandlockFs::ReadFile | LandlockFs::Truncate;
    const LandlockPathBeneath rule{access & rights_, target.Get()};
    if (::syscall(SYS_landlock_add_rule, fd_.Get(), LandlockRulePathBeneath, &rule, 0) != 0) ok_ = false;
  }

  bool Enforce() const { return Ready() && ::syscall(SYS_landlock_restrict_self, fd_.Get(), 0) == 0; }

 private:
  OwnedFd fd_;
  std::uint64_t rights_;
  bool ok_ = true;
};

constexpr std::uint64_t Readable = LandlockFs::ReadFile | LandlockFs::ReadDir;
constexpr std::uint64_t Writable =
    Readable | LandlockFs::WriteFile | LandlockFs::RemoveFile | LandlockFs::MakeReg | LandlockFs::Truncate;

// The decoder's folder: its copy read-only, its temporary folder read and
// written.
void AllowFolder(Ruleset& rules, const std::string& folder) {
  if (folder.empty()) return;
  rules.Allow(folder + "/disk", LandlockFs::ReadFile, true);
  rules.Allow(folder + "/tmp", Writable, true);
}

// Where the loader finds a library and what it depends on.
void AllowLibraries(Ruleset& rules, const char* libraryFile) {
  for (const char* folder : {"/lib", "/lib64", "/usr/lib", "/usr/lib64", "/usr/local/lib"})
    rules.Allow(folder, Readable, false);
  rules.Allow("/etc/ld.so.cache", LandlockFs::ReadFile, false);
  if (const char* extra = std::getenv("LD_LIBRARY_PATH")) {
    std::string_view rest = extra;
    while (!rest.empty()) {
      const std::size_t colon = std::min(rest.find(':'), rest.size());
      if (colon > 0) rules.Allow(std::string(rest.substr(0, colon)), Readable, false);
      rest.remove_prefix(std::min(colon + 1, rest.size()));
    }
  }
  if (std::string_view(libraryFile).find('/') != std::string_view::npos)
    rules.Allow(libraryFile, LandlockFs::ReadFile, false);
}

// ---- the filter -------------------------------------------------------------

using Program = std::vector<sock_filter>;

constexpr std::uint32_t Allow = SECCOMP_RET_ALLOW;
constexpr std::uint32_t Refuse(int error) {
  return SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & SECCOMP_RET_DATA);
}

constexpr std::uint32_t ArgLow(int index) {
  return static_cast<std::uint32_t>(offsetof(seccomp_data, args) + 8 * index);
}
constexpr std::uint32_t NumberAt = offsetof(seccomp_data, nr);

void Load(Program& p, std::uint32_t at) { p.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, at)); }
void Return(Program& p, std::uint32_t action) { p.push_back(BPF_STMT(BPF_RET | BPF_K, action)); }
// Falls through when the accumulator equals value, else skips `skip`.
void IfEqual(Program& p, std::uint32_t value, std::size_t skip) {
  p.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, static_cast<std::uint8_t>(skip)));
}

void AllowCall(Program& p, long call) {
  IfEqual(p, static_cast<std::uint32_t>(call), 1);
  Return(p, Allow);
}

void RefuseCall(Program& p, long call, int error) {
  IfEqual(p, static_cast<std::uint32_t>(call), 1);
  Return(p, Refuse(error));
}

// The call is allowed when its argument `index` (an int: the kernel reads
// its low 32 bits) equals value, refused with `error` otherwise.
void AllowCallOnFd(Program& p, long call, int index, int fd, int error) {
  IfEqual(p, static_cast<std::uint32_t>(call), 4);
  Load(p, ArgLow(index));
  IfEqual(p, static_cast<std::uint32_t>(fd), 1);
  Return(p, Allow);
  Return(p, Refuse(error));
}

// fcntl with the commands that read or set close-on-exec and read the
// status flags; no owner, no signal, no lease, no lock.
void AllowFcntl(Program& p) {
  constexpr int Commands[] = {F_GETFD, F_SETFD, F_GETFL};
  // The load, a test and a return for each command, and the refusal.
  IfEqual(p, static_cast<std::uint32_t>(SYS_fcntl), 1 + 2 * std::size(Commands) + 1);
  Load(p, ArgLow(1));
  for (int command : Commands) {
    IfEqual(p, static_cast<std::uint32_t>(command), 1);
    Return(p, Allow);
  }
  Return(p, Refuse(EINVAL));
}

// An open that only reads: no access mode but O_RDONLY, no O_CREAT, no
// O_TRUNC (O_TMPFILE needs a writing mode). Which files it may read is
// Landlock's to say.
void AllowReadingOpen(Program& p, long call, int flagsIndex) {
  IfEqual(p, static_cast<std::uint32_t>(call), 5);
  Load(p, ArgLow(flagsIndex));
  p.push_back(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, O_ACCMODE | O_CREAT | O_TRUNC));
  IfEqual(p, 0, 1);
  Return(p, Allow);
  Return(p, Refuse(EACCES));
}

constexpr long AlwaysAllowed[] = {
    // memory
    SYS_brk,
    SYS_mmap,
    SYS_munmap,
    SYS_mremap,
    SYS_madvise,
    SYS_mprotect,
    // what it has open
    SYS_read,
    SYS_pread64,
    SYS_readv,
    SYS_lseek,
    SYS_close,
    SYS_fstat,
    SYS_newfstatat,
    SYS_statx,
#ifdef SYS_stat
    SYS_stat,
    SYS_lstat,
#endif
    // the C library and the sanitizer runtime on their way
    SYS_futex,
    SYS_getrandom,
    SYS_clock_gettime,
    SYS_sched_yield,
    SYS_sigaltstack,
    SYS_rt_sigprocmask,
    SYS_getpid,
    SYS_gettid,
    SYS_getppid,
    SYS_getuid,
    SYS_geteuid,
    SYS_getgid,
    SYS_getegid,
    SYS_capget,
    // ending
    SYS_rt_sigreturn,
    SYS_exit,
    SYS_exit_group,
};

// What the opens of a filter may do.
enum class Opens {
  None,      // every open refused
  Reading,   // opens for reading, where Landlock lets them
  InFolder,  // any open Landlock lets (its folder), and removing its files
};

// 'entering': the filter of the first step, which lets the second be
// entered (Landlock's and seccomp's own calls). Filters add up: the second
// can only take away.
Program BuildFilter(int answerFd, Opens opens, bool entering) {
  Program p;
  Load(p, offsetof(seccomp_data, arch));
  p.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, FilterArch, 1, 0));
  Return(p, SECCOMP_RET_KILL_PROCESS);
  Load(p, NumberAt);
  for (long call : AlwaysAllowed) AllowCall(p, call);
  // In its folder it writes the files it made there (Landlock keeps every
  // file it can open for writing there); otherwise only its pipe.
  for (long call : {SYS_write, SYS_writev, SYS_pwrite64}) {
    if (opens == Opens::InFolder)
      AllowCall(p, call);
    else
      AllowCallOnFd(p, call, 0, answerFd, EBADF);
  }
  // Each check that loads an argument reloads the number after it.
  AllowFcntl(p);
  Load(p, NumberAt);
  if (entering) {
    AllowCall(p, SYS_landlock_restrict_self);
    AllowCall(p, SYS_seccomp);
  }
  switch (opens) {
    case Opens::None:
      break;
    case Opens::Reading:
      AllowReadingOpen(p, SYS_openat, 2);
      Load(p, NumberAt);
#ifdef SYS_open
      AllowReadingOpen(p, SYS_open, 1);
      Load(p, NumberAt);
#endif
      break;
    case Opens::InFolder:
      AllowCall(p, SYS_openat);
      AllowCall(p, SYS_unlinkat);
#ifdef SYS_open
      AllowCall(p, SYS_open);
      AllowCall(p, SYS_unlink);
#endif
      break;
  }
  RefuseCall(p, SYS_openat, EACCES);
#ifdef SYS_open
  RefuseCall(p, SYS_open, EACCES);
#endif
  RefuseCall(p, SYS_ioctl, ENOTTY);
  Return(p, SECCOMP_RET_KILL_PROCESS);
  return p;
}

bool InstallFilter(int answerFd, Opens opens, bool entering = false) {
  Program filter = BuildFilter(answerFd, opens, entering);
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  return ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

// The decoder's environment: TMPDIR naming its temporary folder, nothing
// else.
void PrivateEnvironment(const std::string& folder) {
  static std::string tmpdir;
  static char* variables[2] = {nullptr, nullptr};
  if (!folder.empty()) {
    tmpdir = "TMPDIR=" + folder + "/tmp";
    variables[0] = tmpdir.data();
  }
  environ = variables;
}

}  // namespace

bool LandlockAvailable() { return LandlockAbi() > 0; }

bool EnterChildSandbox(const ChildSandbox& sandbox) {
  DefaultSignals();
  if (!LimitAddressSpace(sandbox.memoryBytes) || !CloseAllBut(sandbox.answerFd) || !DropCapabilities() ||
      ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
    return false;
  }
  const bool loads = sandbox.loadLibrary && sandbox.libraryFile != nullptr;
  if (!loads && sandbox.folder.empty()) {
    PrivateEnvironment({});
    return InstallFilter(sandbox.answerFd, Opens::None);
  }
  // Both domains are made before the first is entered: the second needs
  // no open.
  if (!LandlockAvailable()) return false;
  Ruleset loading, decoding;
  AllowFolder(loading, sandbox.folder);
  if (loads) AllowLibraries(loading, sandbox.libraryFile);
  AllowFolder(decoding, sandbox.folder);
  if (!loading.Ready() || !decoding.Ready()) return false;
  // A folder to write in takes opens that write, which only Landlock can
  // keep inside it; a child without one only ever reads.
  const bool inFolder = !sandbox.folder.empty();
  if (!loading.Enforce() || !InstallFilter(sandbox.answerFd, inFolder ? Opens::InFolder : Opens::Reading, true)) {
    return false;
  }
  if (loads) sandbox.loadLibrary();
  PrivateEnvironment(sandbox.folder);
  return decoding.Enforce() && InstallFilter(sandbox.answerFd, inFolder ? Opens::InFolder : Opens::None);
}

}  // namespace calvo
