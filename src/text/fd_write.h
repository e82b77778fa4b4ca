// Writing a whole buffer to a descriptor (a pipe, a memfd) that may take it
// in pieces or be interrupted by a signal.
#pragma once

#include <cerrno>
#include <cstdint>
#include <span>

#include <unistd.h>

namespace calvo {

// False when the descriptor takes nothing or fails; then some of the bytes
// may have been written.
inline bool WriteAllToFd(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(done));
  }
  return true;
}

}  // namespace calvo
