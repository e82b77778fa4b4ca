// Where the bytes of a floppy image come from: a file or block device on
// the host, or a buffer in memory (tests, fuzzing). Every read is bounded
// by the real size of the source, whatever the boot sector claims.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <sys/stat.h>

namespace calvo {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Fills all of 'out' from 'offset'; false when any of it lies past the end
  // or the device reports an error.
  virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
  // Sectors of a disk decoded from a bitstream or flux image that no
  // revolution read (they read as zeros); 0 for everything else.
  virtual std::uint32_t UnreadableSectors() const { return 0; }
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// A regular file or block device opened read-only.
class FileSource final : public ByteSource {
 public:
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Null on failure, with the errno of the failure in 'error'. Anything but
  // a regular file or a block device is refused (ENODEV), so that a FIFO or
  // a terminal never blocks a read.
  static std::unique_ptr<FileSource> Open(const std::string& path, int& error);

  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;
  // fstat of the open file: what was opened, whatever the path names now.
  bool Stat(struct stat& info) const;

 private:
  FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_;
  std::uint64_t size_;
};

}  // namespace calvo
