// calvodir-cpu-time: runs a command and writes the CPU time it used, user
// and system in microseconds, to standard error as its last line; the
// command's own standard error goes to /dev/null. The exit status is the
// command's. The benchmark scripts compare CPU times with it, at a finer
// grain than the shell's `time` gives.
//
//   calvodir-cpu-time COMMAND [ARG]...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: calvodir-cpu-time COMMAND [ARG]...\n");
    return 2;
  }
  const int err = dup(STDERR_FILENO);
  const pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child) return 2;
  const long long us =
      (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
  dprintf(err, "%lld\n", us);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
