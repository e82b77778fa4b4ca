#include "media/image_source.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calvo {

namespace {

bool InBounds(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

}  // namespace

bool MemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (!InBounds(offset, out.size(), bytes_.size())) return false;
  if (!out.empty()) {
    std::memcpy(out.data(), bytes_.data() + offset, out.size());
  }
  return true;
}

FileSource::~FileSource() { ::close(fd_); }

std::unique_ptr<FileSource> FileSource::Open(const std::string& path, int& error) {
  // O_NONBLOCK: should the path have been swapped for a FIFO since it was
  // looked at, opening it must not wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  struct stat info {};
  std::uint64_t size = 0;
  bool usable = ::fstat(fd, &info) == 0;
  if (usable && S_ISREG(info.st_mode)) {
    size = static_cast<std::uint64_t>(info.st_size);
  } else if (usable && S_ISBLK(info.st_mode)) {
    // st_size of a block device is 0; the kernel knows the real size.
    usable = ::ioctl(fd, BLKGETSIZE64, &size) == 0;
  } else {
    errno = ENODEV;
    usable = false;
  }
  if (!usable) {
    error = errno;
    ::close(fd);
    return nullptr;
  }
  error = 0;
  return std::unique_ptr<FileSource>(new FileSource(fd, size));
}

bool FileSource::Stat(struct stat& info) const { return ::fstat(fd_, &info) == 0; }

bool FileSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (!InBounds(offset, out.size(), size_)) return false;
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // I/O error, no medium, or a short file
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace calvo
