// What the benchmarks share: scratch directories, FAT images made with
// mkfs.fat and mtools, and drive A:.
#pragma once

#include <cstddef>
#include <string>

// A fresh temporary directory, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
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

// Puts a disk (image file or folder) into drive A: for the life of the
// object.
class DriveA {
 public:
  explicit DriveA(const std::string& path);
  ~DriveA();
  DriveA(const DriveA&) = delete;
  DriveA& operator=(const DriveA&) = delete;
};

// Writes a file of 'size' bytes, making its parent directories.
void WriteHostFile(const std::string& path, std::size_t size);
// A 1.44 MB FAT12 image at imagePath holding a copy of everything under
// hostTree (8.3 names only). Throws when mkfs.fat or mcopy fails.
void MakeFloppyImage(const std::string& imagePath, const std::string& hostTree);
