/*
 * Builds FAT disk images for tests by running mkfs.fat and the mtools programs through the shell,
 * and lets tests alter single bytes of them. A FatImage keeps its image, its mtools settings and a
 * scratch file in its own temporary directory, and its editing methods go through Mtools to
 * RunCommand, which throws when a command fails. For a damaged disk, a test takes a copy with
 * Bytes, changes it with the Poke functions and stores it with WriteFile. A DriveVariable then
 * points a drive letter at an image or folder for as long as it lives.
 */
#include "image_builder.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// Inside single quotes the shell treats no character specially, so a quote has to end the string,
// add an escaped quote and open it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// mkfs.fat lives in /usr/sbin, which a normal user's PATH may lack.
std::string FindTool(const std::string& name) {
  for (const char* dir : {"/usr/sbin", "/sbin", "/usr/bin", "/bin"}) {
    const std::string candidate = std::string(dir) + "/" + name;
    if (std::filesystem::exists(candidate)) return candidate;
  }
  throw std::runtime_error(name + " not found: install dosfstools and mtools");
}

// "::" stands for the image passed with -i, so X\C.TXT becomes ::X/C.TXT.
std::string ToMtoolsPath(const std::string& dosPath) {
  std::string path = "::" + dosPath;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "calvodir-XXXXXX").string();
  // mkdtemp replaces the X's in the buffer itself, so path_ can only be taken from it afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Passing an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  // Tests may have made entries read-only; removal needs write access.
  std::filesystem::remove_all(path_, ignored);
}

std::string RunCommand(const std::string& command) {
  const std::string full = command + " 2>&1";
  FILE* pipe = ::popen(full.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run: " + command);
  std::string output;
  std::array<char, 4096> buffer{};
  // Reading goes on to the end before pclose, so the command cannot block on a full pipe.
  while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    output.append(buffer.data(), got);
  }
  // This is the raw wait status, not the exit code: exit code 1 is reported as 256.
  const int status = ::pclose(pipe);
  if (status != 0) {
    throw std::runtime_error("command failed (" + std::to_string(status) + "): " + command +
                             "\n" + output);
  }
  return output;
}

FatImage::FatImage(const std::string& mkfsOptions, unsigned kilobytes) {
  image_ = dir_.Path() + "/disk.img";
  config_ = dir_.Path() + "/mtoolsrc";
  std::ofstream(config_) << "mtools_skip_check=1\n";
  // -C creates the file, with the size in units of 1024 bytes. The options are left unquoted so
  // that one string can hold several, such as "-F 12".
  RunCommand(FindTool("mkfs.fat") + " -C " + mkfsOptions + " " + Quote(image_) + " " +
             std::to_string(kilobytes));
}

std::string FatImage::Mtools(const std::string& tool, const std::string& arguments) {
  std::string environment = "env TZ=UTC MTOOLSRC=" + Quote(config_) + " MTOOLS_SKIP_CHECK=1 ";
  if (!longNames_) environment += "MTOOLS_NO_VFAT=1 ";
  return RunCommand(environment + FindTool(tool) + " -i " + Quote(image_) + " " + arguments);
}

void FatImage::AddFile(const std::string& dosPath, const std::string& content,
                       const std::string& stamp) {
  const std::string host = dir_.Path() + "/content";
  // The stream is a temporary, closed at the end of this statement; a later flush would overwrite
  // the time that touch sets next.
  std::ofstream(host, std::ios::binary | std::ios::trunc) << content;
  RunCommand("env TZ=UTC touch -d " + Quote(stamp) + " " + Quote(host));
  // -m carries the host file's time into the image, and -o replaces an existing file without
  // asking.
  Mtools("mcopy", "-m -o " + Quote(host) + " " + Quote(ToMtoolsPath(dosPath)));
}

void FatImage::MakeDirectory(const std::string& dosPath) {
  Mtools("mmd", Quote(ToMtoolsPath(dosPath)));
}

void FatImage::SetLabel(const std::string& label) { Mtools("mlabel", Quote("::" + label)); }

void FatImage::SetAttributes(const std::string& flags, const std::string& dosPath) {
  Mtools("mattrib", flags + " " + Quote(ToMtoolsPath(dosPath)));
}

std::vector<std::uint8_t> FatImage::Bytes() const {
  std::ifstream in(image_, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void FatImage::WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// at() throws on an offset outside the image, and the wider Poke functions inherit that check.
void Poke8(std::vector<std::uint8_t>& bytes, std::size_t offset, unsigned value) {
  bytes.at(offset) = static_cast<std::uint8_t>(value);
}

void Poke16(std::vector<std::uint8_t>& bytes, std::size_t offset, unsigned value) {
  Poke8(bytes, offset, value & 0xFF);
  Poke8(bytes, offset + 1, (value >> 8) & 0xFF);
}

void Poke32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  Poke16(bytes, offset, value & 0xFFFF);
  Poke16(bytes, offset + 2, value >> 16);
}

// Entries are 12 bits wide, so two share three bytes. Cluster 3 starts at byte 3 + 1 = 4 and,
// being odd, takes the upper 12 bits of the pair; the low four belong to cluster 2 and are kept.
void PokeFat12(std::vector<std::uint8_t>& bytes, std::size_t fatOffset, unsigned cluster,
               unsigned value) {
  const std::size_t offset = fatOffset + cluster + cluster / 2;
  unsigned pair = bytes.at(offset) | bytes.at(offset + 1) << 8;
  pair = (cluster & 1) != 0 ? (pair & 0x000F) | (value << 4) : (pair & 0xF000) | (value & 0xFFF);
  Poke16(bytes, offset, pair & 0xFFFF);
}

DriveVariable::DriveVariable(char drive, const std::string& path)
    : name_(std::string("CALVODIR_DRIVE_") + drive) {
  ::setenv(name_.c_str(), path.c_str(), 1);
}

// The variable is removed, not restored, so two objects for the same letter must not overlap.
DriveVariable::~DriveVariable() { ::unsetenv(name_.c_str()); }

// The letters A to E follow the breadth-first order of the files; a depth-first walk would meet
// E.TXT before D.TXT.
void AddBreadthFirstTree(FatImage& image) {
  image.AddFile("A.TXT", "a");
  image.AddFile("B.TXT", "bb");
  image.MakeDirectory("X");
  image.MakeDirectory("Y");
  image.AddFile("X\\C.TXT", "c");
  image.MakeDirectory("X\\Z");
  image.AddFile("Y\\D.TXT", "d");
  image.AddFile("X\\Z\\E.TXT", "e");
}
