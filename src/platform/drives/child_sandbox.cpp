/*
 * Strips the calling process down to what a decoder needs, then locks it there with a seccomp
 * filter. EnterChildSandbox runs the steps in order and stops at the first that fails, leaving the
 * earlier ones in force. The filter is a list of BPF instructions that small helpers append block
 * by block; a block either returns a verdict or falls to the next with the call number still
 * loaded. It goes in last, because the earlier steps use calls that it ends the process for.
 */
#include "platform/drives/child_sandbox.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <vector>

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
  // Cleared only after the handlers are reset, so a signal that was pending while blocked meets
  // its default action and not a handler inherited from the parent.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // The symbol is weak, so its address is null when no sanitizer runtime is linked in.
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
  // RLIMIT_AS counts the whole address space, so what is already mapped is added: 40 MiB mapped
  // and a budget of 256 MiB give a limit of 296 MiB.
  const rlimit limit{mapped + budget, mapped + budget};
  return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

// Closes every descriptor but the kept ones.
bool CloseAllBut(int first, int second) {
  int kept[2] = {first, second};
  // Sorted so that the gaps can be closed in one upward pass: keeping 5 and 3 closes 0 to 2, then
  // 4, then 6 and up. A -1 sorts first and is passed over.
  std::sort(std::begin(kept), std::end(kept));
  unsigned from = 0;
  for (int fd : kept) {
    if (fd < 0) continue;
    // With no gap below the descriptor, the range would end before it starts, which close_range
    // rejects as an error.
    if (static_cast<unsigned>(fd) > from &&
        ::syscall(SYS_close_range, from, static_cast<unsigned>(fd) - 1, 0) != 0)
      return false;
    from = static_cast<unsigned>(fd) + 1;
  }
  return ::syscall(SYS_close_range, from, ~0u, 0) == 0;
}

// ---- the filter -------------------------------------------------------------

using Program = std::vector<sock_filter>;

constexpr std::uint32_t Allow = SECCOMP_RET_ALLOW;
constexpr std::uint32_t Refuse(int error) {
  return SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & SECCOMP_RET_DATA);
}

// BPF loads 32 bits at a time while arguments are 64 bits wide; on these little-endian machines
// the low half comes first.
constexpr std::uint32_t ArgLow(int index) {
  return static_cast<std::uint32_t>(offsetof(seccomp_data, args) + 8 * index);
}
constexpr std::uint32_t ArgHigh(int index) { return ArgLow(index) + 4; }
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

// The call is allowed when its argument `index` (an int) equals value,
// refused with `error` otherwise.
void AllowCallOnFd(Program& p, long call, int index, int fd, int error) {
  // The skip counts the four instructions below it. The load replaces the call number, so each
  // path past it must end in a return.
  IfEqual(p, static_cast<std::uint32_t>(call), 4);
  Load(p, ArgLow(index));
  IfEqual(p, static_cast<std::uint32_t>(fd), 1);
  Return(p, Allow);
  Return(p, Refuse(error));
}

// An open is allowed when its path is the very pointer given and its
// flags ask for reading only; refused with EACCES otherwise.
void AllowOpenOf(Program& p, long call, int pathIndex, int flagsIndex, const char* path) {
  const auto address = reinterpret_cast<std::uintptr_t>(path);
  // A filter cannot follow a pointer, so the address is compared, in two halves. The skips 9, 6, 4
  // and 1 must match the instructions below: 9 leaves the block, the others land on the final
  // refusal.
  IfEqual(p, static_cast<std::uint32_t>(call), 9);
  Load(p, ArgLow(pathIndex));
  IfEqual(p, static_cast<std::uint32_t>(address & 0xFFFFFFFFu), 6);
  Load(p, ArgHigh(pathIndex));
  IfEqual(p, static_cast<std::uint32_t>(std::uint64_t{address} >> 32), 4);
  Load(p, ArgLow(flagsIndex));
  p.push_back(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, O_ACCMODE));
  IfEqual(p, O_RDONLY, 1);
  Return(p, Allow);
  Return(p, Refuse(EACCES));
}

constexpr long AlwaysAllowed[] = {
    // memory
    SYS_brk, SYS_mmap, SYS_munmap, SYS_mremap, SYS_madvise, SYS_mprotect,
    // what it has open
    SYS_read, SYS_pread64, SYS_readv, SYS_lseek, SYS_close, SYS_fstat, SYS_newfstatat, SYS_statx,
    SYS_fcntl,
#ifdef SYS_stat
    SYS_stat, SYS_lstat,
#endif
    // the C library and the sanitizer runtime on their way
    SYS_futex, SYS_getrandom, SYS_clock_gettime, SYS_sched_yield, SYS_sigaltstack,
    SYS_rt_sigprocmask, SYS_getpid, SYS_gettid, SYS_getuid, SYS_geteuid, SYS_getgid,
    SYS_getegid,
    // ending
    SYS_rt_sigreturn, SYS_exit, SYS_exit_group,
};

Program BuildFilter(const ChildSandbox& sandbox) {
  Program p;
  // Call numbers differ between architectures, so the architecture is checked before a number is
  // trusted; a match jumps over the kill.
  Load(p, offsetof(seccomp_data, arch));
  p.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, FilterArch, 1, 0));
  Return(p, SECCOMP_RET_KILL_PROCESS);
  Load(p, NumberAt);
  for (long call : AlwaysAllowed) AllowCall(p, call);
  for (long call : {SYS_write, SYS_writev, SYS_pwrite64})
    AllowCallOnFd(p, call, 0, sandbox.answerFd, EBADF);
  AllowOpenOf(p, SYS_openat, 1, 2, sandbox.openablePath);
#ifdef SYS_open
  AllowOpenOf(p, SYS_open, 0, 1, sandbox.openablePath);
#endif
  // The C library may probe a descriptor for a terminal; ENOTTY answers that without ending the
  // process.
  IfEqual(p, static_cast<std::uint32_t>(SYS_ioctl), 1);
  Return(p, Refuse(ENOTTY));
  Return(p, SECCOMP_RET_KILL_PROCESS);
  return p;
}

bool InstallFilter(const ChildSandbox& sandbox) {
  Program filter = BuildFilter(sandbox);
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  // Without privileges, the kernel accepts a filter only once no_new_privs is set.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

}  // namespace

bool EnterChildSandbox(const ChildSandbox& sandbox) {
  DefaultSignals();
  return LimitAddressSpace(sandbox.memoryBytes) && CloseAllBut(sandbox.answerFd, sandbox.keptFd) &&
         InstallFilter(sandbox);
}

}  // namespace calvo
