/*
 * Writes filler files for benchmark trees and times an external command by running it repeatedly,
 * one child at a time, and taking the median of the wall times.
 */
#include "bench_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace calvo {

namespace fs = std::filesystem;

void WriteHostFile(const std::string& path, std::size_t size) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << std::string(size, 'x');
}

double MedianSecondsOfCommand(const std::vector<std::string>& argv, int runs) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  // posix_spawnp finds the end of the arguments by this null pointer.
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) {
    // Taken before the spawn, so creating the process counts towards its time.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) break;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) break;
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  posix_spawn_file_actions_destroy(&actions);
  // A failed run ends the loop early, so a short list gives -1 instead of a median of the runs
  // that passed.
  if (seconds.size() != static_cast<std::size_t>(runs)) return -1;
  std::sort(seconds.begin(), seconds.end());
  // 21 runs give index 10, the middle one; an even count gives the upper of the two middle values.
  return seconds[seconds.size() / 2];
}

}  // namespace calvo
