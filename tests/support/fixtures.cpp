/*
 * Guards for the current directory, the effective user and environment variables, with helpers for
 * files and shell commands. The guards act on the whole process, so they must be destroyed in the
 * reverse of the order they were made in, as nested scopes do. RunCommand turns a failing command
 * into an exception, which ToolsInstalled uses to answer yes or no.
 */
#include "fixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace calvo {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "calvodir-XXXXXX").string();
  // mkdtemp replaces the X's in pattern itself, so path_ is taken only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code remove_all reports failure without throwing, as a destructor needs; what
  // cannot be removed stays.
  std::error_code ignored;
  // Tests may have made entries read-only; removal needs write access.
  fs::remove_all(path_, ignored);
}

// previous_ is initialised before the body runs, so it holds the old directory.
InDirectory::InDirectory(const std::string& path) : previous_(fs::current_path().string()) { fs::current_path(path); }

InDirectory::~InDirectory() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

std::string DriveVariableName(char drive) { return std::string("CALVODIR_DRIVE_") + drive; }

DriveVariable::DriveVariable(char drive, const std::string& path) : name_(DriveVariableName(drive)) {
  ::setenv(name_.c_str(), path.c_str(), 1);
}

DriveVariable::~DriveVariable() { ::unsetenv(name_.c_str()); }

std::string RunCommand(const std::string& command) {
  // popen reads standard output only; this brings error messages into the exception text too.
  const std::string full = command + " 2>&1";
  FILE* pipe = ::popen(full.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run: " + command);
  std::string output;
  std::array<char, 4096> buffer{};
  while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    output.append(buffer.data(), got);
  }
  // This is a wait status, not the plain exit code: an exit with 1 shows as 256 in the message.
  const int status = ::pclose(pipe);
  if (status != 0) {
    throw std::runtime_error("command failed (" + std::to_string(status) + "): " + command + "\n" + output);
  }
  return output;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Closing flushes the last bytes, so the check below also sees a write that fails late.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  return {bytes.begin(), bytes.end()};
}

void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool ToolsInstalled(const std::string& commands) {
  std::istringstream names(commands);
  std::string script = "true";
  // "mcopy gzip" gives "true && command -v 'mcopy' && command -v 'gzip'"; an empty list leaves
  // "true" and succeeds.
  for (std::string name; names >> name;) script += " && command -v " + ShellQuoted(name);
  try {
    RunCommand(script);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  // A quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

AsNobody::AsNobody() {
  if (::geteuid() != 0) return;
  constexpr uid_t Nobody = 65534;
  // chmod comes first, while still root. Only the effective user changes, so the destructor can
  // return to root.
  if (::chmod(".", 0755) != 0 || ::seteuid(Nobody) != 0) throw std::runtime_error("cannot act as nobody");
  dropped_ = true;
}

AsNobody::~AsNobody() {
  if (dropped_ && ::seteuid(0) != 0) std::abort();  // every later test would run as nobody
}

// Only the pointer to the name is kept, so the name must outlive the object, as a literal does.
EnvironmentVariable::EnvironmentVariable(const char* name, const std::string& value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    // Tells a variable set to an empty string from one that was not set.
    wasSet_ = true;
    previous_ = old;
  }
  ::setenv(name, value.c_str(), 1);
}

EnvironmentVariable::~EnvironmentVariable() {
  if (wasSet_)
    ::setenv(name_, previous_.c_str(), 1);
  else
    ::unsetenv(name_);
}

}  // namespace calvo
