// Printing to a path: a regular file (appended, synced once at the end of the
// job) or a character device / named pipe (written as it is, never waited on
// for longer than the stall limit).
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/printer_destinations.h"

namespace calvo {

namespace {

// A regular file's bytes are handed to the disk while the job goes on:
// every megabyte, writeback of what was written since is started (not
// waited for), so the one sync at the end waits only for the last of it
// instead of the whole job, and a long listing's formatting and its
// writing to disk overlap.
constexpr off_t WritebackBytes = 1 << 20;

class FilePrinter : public PrinterStream {
 public:
  FilePrinter(int fd, bool regular, std::string path, int stallMs, off_t end)
      : fd_(fd), regular_(regular), path_(std::move(path)), stallMs_(stallMs), end_(end), handedOn_(end) {}
  ~FilePrinter() override {
    if (fd_ >= 0) close(fd_);
  }
  void Write(std::string_view bytes) override {
    if (fd_ < 0) throw PrinterFault(path_ + ": the job has ended");
    WriteAllOrFault(fd_, bytes, stallMs_, path_, WaitHook());
    end_ += static_cast<off_t>(bytes.size());
    if (regular_ && end_ - handedOn_ >= WritebackBytes) {
      // Only a start: a failure shows up, as ever, at the sync.
      (void)sync_file_range(fd_, handedOn_, end_ - handedOn_, SYNC_FILE_RANGE_WRITE);
      handedOn_ = end_;
    }
  }
  void Finish() override {
    if (fd_ < 0) throw PrinterFault(path_ + ": the job has ended");
    int fd = fd_;
    fd_ = -1;
    // One sync per job: a full disk or a failing medium can show up only here.
    if (regular_ && fsync(fd) != 0) {
      int err = errno;
      close(fd);
      throw PrinterFault(FaultText(path_, err));
    }
    if (close(fd) != 0 && errno != EINTR) throw PrinterFault(FaultText(path_, errno));
  }

 private:
  int fd_;
  bool regular_;
  std::string path_;
  int stallMs_;
  off_t end_;       // where the next byte goes (the file is appended to)
  off_t handedOn_;  // bytes before this have had their writeback started
};

// Devices are made by the system, never by us: a missing /dev/usb/lp0 is a
// printer that is not there, not a new file to create.
bool MayCreate(const std::string& path) { return path.rfind("/dev/", 0) != 0; }

}  // namespace

std::unique_ptr<PrinterStream> OpenFilePrinter(const std::string& path, int stallMs) {
  IgnoreBrokenPipes();
  // O_NONBLOCK: an off-line parallel printer or a pipe without a reader must
  // not block open() for ever.
  int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (MayCreate(path)) flags |= O_CREAT;
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) throw PrinterFault(FaultText("cannot open " + path, errno));
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    int err = errno;
    close(fd);
    throw PrinterFault(FaultText(path, err));
  }
  bool regular = S_ISREG(info.st_mode);
  if (!regular && !S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) {
    close(fd);
    throw PrinterFault(path + ": neither a file nor a printer device");
  }
  return std::make_unique<FilePrinter>(fd, regular, path, stallMs, regular ? info.st_size : 0);
}

}  // namespace calvo
