/*
 * Makes a FAT image with mkfs.fat and then changes it by running mtools on it, all within the
 * object's own temporary directory. The methods that edit the file system build an argument string
 * and pass it to Mtools, which fixes the environment, so a new edit belongs there too. The Poke
 * functions work on a byte vector instead: take it from Bytes, patch it, and hand it to WriteBytes
 * or WriteFile.
 */
#include "fat_image_builder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace calvo {

namespace {

// mkfs.fat lives in /usr/sbin, which a normal user's PATH may lack.
std::string FindTool(const std::string& name) {
  for (const char* dir : {"/usr/sbin", "/sbin", "/usr/bin", "/bin"}) {
    const std::string candidate = std::string(dir) + "/" + name;
    if (std::filesystem::exists(candidate)) return candidate;
  }
  throw std::runtime_error(name + " not found: install dosfstools and mtools");
}

// The "::" prefix names the image that Mtools passes with -i, so "X\\C.TXT" becomes "::X/C.TXT".
std::string ToMtoolsPath(const std::string& dosPath) {
  std::string path = "::" + dosPath;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace

FatImage::FatImage(const std::string& mkfsOptions, unsigned kilobytes) {
  image_ = dir_.Path() + "/disk.img";
  config_ = dir_.Path() + "/mtoolsrc";
  // Names are written in code page 437, as the program reads them.
  std::ofstream(config_) << "mtools_skip_check=1\ndefault_codepage=437\n";
  // -C creates the file itself and refuses one that exists; dir_ is fresh, so none does.
  RunCommand(FindTool("mkfs.fat") + " -C " + mkfsOptions + " " + ShellQuoted(image_) + " " + std::to_string(kilobytes));
}

// Arguments reach the shell as they are, so callers quote every path first. TZ=UTC keeps stamps
// the same whatever the host's time zone.
std::string FatImage::Mtools(const std::string& tool, const std::string& arguments) {
  std::string environment = "env TZ=UTC MTOOLSRC=" + ShellQuoted(config_) + " MTOOLS_SKIP_CHECK=1 ";
  if (!longNames_) environment += "MTOOLS_NO_VFAT=1 ";
  return RunCommand(environment + FindTool(tool) + " -i " + ShellQuoted(image_) + " " + arguments);
}

void FatImage::AddFile(const std::string& dosPath, const std::string& content, const std::string& stamp) {
  const std::string host = dir_.Path() + "/content";
  // The unnamed stream closes at the end of this statement. The content is thus on disk before
  // touch sets the time; a later flush would change it again.
  std::ofstream(host, std::ios::binary | std::ios::trunc) << content;
  RunCommand("env TZ=UTC touch -d " + ShellQuoted(stamp) + " " + ShellQuoted(host));
  // -m carries the host file's time into the image, and -o overwrites an existing file without
  // asking.
  Mtools("mcopy", "-m -o " + ShellQuoted(host) + " " + ShellQuoted(ToMtoolsPath(dosPath)));
}

void FatImage::MakeDirectory(const std::string& dosPath) { Mtools("mmd", ShellQuoted(ToMtoolsPath(dosPath))); }

void FatImage::SetLabel(const std::string& label) { Mtools("mlabel", ShellQuoted("::" + label)); }

void FatImage::SetAttributes(const std::string& flags, const std::string& dosPath) {
  Mtools("mattrib", flags + " " + ShellQuoted(ToMtoolsPath(dosPath)));
}

void FatImage::CopyTree(const std::string& hostTree) {
  // In name order, as a shell's * would list them, so that the entries lie
  // in the same order on every run.
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(hostTree)) entries.push_back(entry.path().string());
  // Without a source, mcopy would be left with the target alone.
  if (entries.empty()) return;
  std::sort(entries.begin(), entries.end());
  std::string sources;
  for (const std::string& entry : entries) sources += ShellQuoted(entry) + " ";
  Mtools("mcopy", "-s " + sources + "::");
}

std::vector<std::uint8_t> FatImage::Bytes() const {
  std::ifstream in(image_, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void FatImage::WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  WriteFileBytes(path, bytes);
}

void Poke8(std::vector<std::uint8_t>& bytes, std::size_t offset, unsigned value) {
  // at() throws std::out_of_range for an offset beyond the image.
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

// Two 12-bit entries share three bytes. Cluster 3 starts at byte 3 + 1 = 4 and, being odd, takes
// the upper 12 bits: a pair of 0x5678 set to 0xFFF becomes 0xFFF8. Cluster 2 starts at byte 3 and
// takes the lower 12, giving 0x5FFF. The neighbour's four bits are kept, and only the FAT at
// fatOffset changes.
void PokeFat12(std::vector<std::uint8_t>& bytes, std::size_t fatOffset, unsigned cluster, unsigned value) {
  const std::size_t offset = fatOffset + cluster + cluster / 2;
  unsigned pair = bytes.at(offset) | bytes.at(offset + 1) << 8;
  pair = (cluster & 1) != 0 ? (pair & 0x000F) | (value << 4) : (pair & 0xF000) | (value & 0xFFF);
  Poke16(bytes, offset, pair & 0xFFFF);
}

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

}  // namespace calvo
