#include "bench_support.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

void WriteHostFile(const std::string& path, std::size_t size) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << std::string(size, 'x');
}
