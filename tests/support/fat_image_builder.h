// Builds FAT images for tests and benchmarks with mkfs.fat and mtools in a private
// temporary directory. A missing tool or a failing command throws, which
// fails the test with the command and its output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures.h"

namespace calvo {

class FatImage {
 public:
  // mkfs.fat -C with 'mkfsOptions' on a new image of 'kilobytes' KiB.
  FatImage(const std::string& mkfsOptions, unsigned kilobytes);

  // Files and directories use DOS paths ("X\\Z\\E.TXT"). The time stamp is
  // in the form touch -d takes, read as UTC.
  void AddFile(const std::string& dosPath, const std::string& content,
               const std::string& stamp = "2001-02-03 04:05:06");
  void MakeDirectory(const std::string& dosPath);
  void SetLabel(const std::string& label);
  void SetAttributes(const std::string& flags, const std::string& dosPath);
  // Copies everything under the host folder 'hostTree' into the root,
  // subfolders and all, under the names it has there.
  void CopyTree(const std::string& hostTree);
  // Lets mtools write long-name slots for names that are not 8.3.
  void AllowLongNames() { longNames_ = true; }

  const std::string& Path() const { return image_; }
  std::vector<std::uint8_t> Bytes() const;
  void WriteBytes(const std::vector<std::uint8_t>& bytes) const { WriteFile(image_, bytes); }
  static void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

 private:
  std::string Mtools(const std::string& tool, const std::string& arguments);

  TempDir dir_;
  std::string image_;
  std::string config_;
  bool longNames_ = false;
};

// The tree of the breadth-first example: root A.TXT, B.TXT ("bb"), X, Y;
// X holds C.TXT and Z; Y holds D.TXT; Z holds E.TXT. Added in that order,
// so the directories list in it.
void AddBreadthFirstTree(FatImage& image);

// Where mkfs.fat without options lays out a 1.44 MB disk (FatImage("",
// 1440)): one reserved sector, two FATs of nine sectors, the root
// directory of 224 slots, then the data area of 512-byte clusters from
// cluster 2.
namespace Mkfs1440Offset {
constexpr std::size_t Fat = 512;
constexpr std::size_t Root = 19 * 512;
constexpr std::size_t Data = 33 * 512;
}  // namespace Mkfs1440Offset
constexpr std::size_t Mkfs1440ClusterBytes = 512;
constexpr std::size_t Mkfs1440RootSlots = 224;

// Little-endian patching of image bytes for the damaged cases.
void Poke8(std::vector<std::uint8_t>& bytes, std::size_t offset, unsigned value);
void Poke16(std::vector<std::uint8_t>& bytes, std::size_t offset, unsigned value);
void Poke32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value);

// Sets FAT12 entry 'cluster' in the FAT that starts at 'fatOffset'.
void PokeFat12(std::vector<std::uint8_t>& bytes, std::size_t fatOffset, unsigned cluster, unsigned value);

}  // namespace calvo
