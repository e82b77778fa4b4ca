#include "bench_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

void Run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
    throw std::runtime_error("failed: " + command);
}

}  // namespace

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "calvodir-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

InDirectory::InDirectory(const std::string& path) : previous_(fs::current_path().string()) {
  fs::current_path(path);
}

InDirectory::~InDirectory() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

DriveA::DriveA(const std::string& path) { ::setenv("CALVODIR_DRIVE_A", path.c_str(), 1); }

DriveA::~DriveA() { ::unsetenv("CALVODIR_DRIVE_A"); }

void WriteHostFile(const std::string& path, std::size_t size) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << std::string(size, 'x');
}

void MakeFloppyImage(const std::string& imagePath, const std::string& hostTree) {
  // mkfs.fat lives in /usr/sbin, which a normal user's PATH may lack.
  Run("PATH=\"$PATH:/usr/sbin:/sbin\" mkfs.fat -C " + Quote(imagePath) + " 1440");
  bool empty = fs::is_empty(hostTree);
  if (empty) return;
  Run("cd " + Quote(hostTree) + " && MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1 mcopy -s -i " +
      Quote(imagePath) + " * ::");
}
