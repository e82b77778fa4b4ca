// What tests and benchmarks share around the code they run: temporary
// directories, the current directory, the drive variables and shell
// commands. No GoogleTest here, so that the benchmarks can link it too.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace calvo {

// A fresh temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Makes a directory the current one for the life of the object; the
// catalogue files are always opened in the current directory.
class InDirectory {
 public:
  explicit InDirectory(const std::string& path);
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::string previous_;
};

// A fresh empty directory for the life of the object, made the current one.
class TempDirectory {
 public:
  TempDirectory() : current_(dir_.Path()) {}
  const std::string& path() const { return dir_.Path(); }

 private:
  // Declared in this order so that the old directory is current again
  // before this one is removed.
  TempDir dir_;
  InDirectory current_;
};

// File permissions never refuse root, so a test of a real refusal acts as
// user "nobody" for the life of the object when it runs as root (the
// current directory is opened to it first); under any other user nothing
// changes. Throws when the user cannot be changed.
class AsNobody {
 public:
  AsNobody();
  ~AsNobody();
  AsNobody(const AsNobody&) = delete;
  AsNobody& operator=(const AsNobody&) = delete;

 private:
  bool dropped_ = false;
};

// CALVODIR_DRIVE_<drive>, the variable that names the disk in a drive.
std::string DriveVariableName(char drive);

// Points CALVODIR_DRIVE_<drive> at 'path' (an image file or a folder) for
// the life of the object: the disk in that drive.
class DriveVariable {
 public:
  DriveVariable(char drive, const std::string& path);
  ~DriveVariable();
  DriveVariable(const DriveVariable&) = delete;
  DriveVariable& operator=(const DriveVariable&) = delete;

 private:
  std::string name_;
};

// Sets an environment variable for the life of the object, then puts back
// what it was (or unsets it).
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const std::string& value);
  ~EnvironmentVariable();
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  const char* name_;
  bool wasSet_ = false;
  std::string previous_;
};

// The bytes of a file, empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Replaces a file with these bytes; throws std::runtime_error when the
// file cannot be written, so that no test runs on a fixture it never made.
void WriteWholeFile(const std::string& path, const std::string& bytes);

// The same for bytes: a file's bytes (empty when it cannot be read), and
// a file replaced by these bytes (throws when it cannot be written).
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

// Whether every command named (separated by blanks) is on the PATH: a
// test that needs a tool the distribution gives skips, naming it, where
// the tool is missing.
bool ToolsInstalled(const std::string& commands);

// Runs a shell command and returns its output; throws when it fails,
// naming the command and showing what it printed.
std::string RunCommand(const std::string& command);

// 'text' in single quotes for the shell.
std::string ShellQuoted(const std::string& text);

}  // namespace calvo
