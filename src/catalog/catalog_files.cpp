#include "catalog/catalog_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

std::string Reason(const std::string& name, const char* what) {
  return name + ": " + what + ": " + std::strerror(errno);
}

// One open file for the length of one call. Close() reports; the
// destructor only cleans up after an earlier failure.
class OpenFile {
 public:
  // A symbolic link is never followed: a catalogue name must not lead to
  // a file outside the current directory. Only an ordinary file is a
  // catalogue file; the open does not wait, so a named pipe of that name
  // is refused instead of blocking the program until a writer comes.
  OpenFile(std::string name, bool writing) : name_(std::move(name)) {
    int flags = (writing ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    fd_ = OpenRetrying(flags);
    if (fd_ < 0 && writing && errno == ENOENT) {
      fd_ = OpenRetrying(flags | O_CREAT | O_EXCL);
      created_ = fd_ >= 0;
      if (fd_ < 0 && errno == EEXIST) fd_ = OpenRetrying(flags);  // made meanwhile
    }
    if (fd_ < 0) {
      error_ = Reason(name_, "cannot open");
    } else if (!IsOrdinaryFile()) {
      ::close(fd_);
      fd_ = -1;
      error_ = name_ + ": cannot open: not an ordinary file";
    }
  }
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // True when this open made the file, so its directory entry is new.
  bool Created() const { return created_; }
  const std::string& error() const { return error_; }

  // Up to length bytes at offset; fewer only at the end of the file.
  bool ReadAt(std::int64_t offset, std::size_t length, std::string& bytes) {
    bytes.assign(length, '\0');
    std::size_t done = 0;
    while (done < length) {
      ssize_t got = ::pread(fd_, bytes.data() + done, length - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return Fail("cannot read");
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return true;
  }

  bool WriteAt(std::int64_t offset, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t put = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
      if (put < 0 && errno == EINTR) continue;
      if (put == 0) errno = EIO;  // no progress and no reason given
      if (put <= 0) return Fail("cannot write");
      done += static_cast<std::size_t>(put);
    }
    return true;
  }

  bool Length(std::int64_t& length) {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return Fail("cannot take the length");
    length = static_cast<std::int64_t>(info.st_size);
    return true;
  }

  // The data, and for a file this open made, the directory entry that
  // names it: without the second a crash can lose a new file whole.
  bool Sync() {
    if (::fsync(fd_) != 0) return Fail("cannot sync");
    return !created_ || SyncDirectory();
  }

  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 || Fail("cannot close");
  }

 private:
  bool IsOrdinaryFile() const {
    struct stat info {};
    return ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
  }
  int OpenRetrying(int flags) {
    int fd;
    do fd = ::open(name_.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
  }
  bool SyncDirectory() {
    int directory;
    do directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (directory < 0 && errno == EINTR);
    if (directory < 0) return Fail("cannot open the directory to sync");
    bool synced = ::fsync(directory) == 0;
    if (!synced) Fail("cannot sync the directory");
    ::close(directory);
    return synced;
  }
  bool Fail(const char* what) {
    error_ = Reason(name_, what);
    return false;
  }
  std::string name_;
  std::string error_;
  int fd_ = -1;
  bool created_ = false;
};

CatalogWrite Failure(std::string error) { return CatalogWrite{false, std::move(error)}; }

std::int64_t RecordOffset(std::int32_t n, int recordLength) {
  return (static_cast<std::int64_t>(n) - 1) * recordLength;
}

// Writes bytes at offset of the named file and puts them on the disk.
CatalogWrite WriteBytes(const std::string& name, std::int64_t offset, std::string_view bytes) {
  OpenFile file(name, true);
  if (!file.IsOpen()) return Failure(file.error());
  if (!file.WriteAt(offset, bytes) || !file.Sync() || !file.Close()) return Failure(file.error());
  return {};
}

template <typename T>
CatalogRead<T> ReadFailure(ReadOutcome outcome, std::string error = {}) {
  CatalogRead<T> result;
  result.outcome = outcome;
  result.error = std::move(error);
  return result;
}

template <typename T>
CatalogRead<T> ReadValue(T value) {
  CatalogRead<T> result;
  result.outcome = ReadOutcome::Read;
  result.value = std::move(value);
  return result;
}

std::int32_t RoundedRecords(double records) {
  // The default rounding mode sends an exact half to the even neighbour.
  double rounded = std::nearbyint(records);
  if (rounded > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(rounded);
}

}  // namespace

std::int32_t RecordCount(std::int64_t lengthBytes, int recordLength) {
  return RoundedRecords(static_cast<double>(lengthBytes) / recordLength);
}

std::int32_t NextRecordNumber(std::int64_t lengthBytes, int recordLength) {
  return RoundedRecords(static_cast<double>(lengthBytes) / recordLength + 1.0);
}

CatalogWrite CreateCatalogFiles(std::string_view base) {
  for (CatalogFile which : {CatalogFile::Disks, CatalogFile::Files}) {
    OpenFile file(CatalogFileName(base, which), true);
    if (!file.IsOpen()) return Failure(file.error());
    // Only a file made here has anything to put on the disk.
    if ((file.Created() && !file.Sync()) || !file.Close()) return Failure(file.error());
  }
  return {};
}

CatalogRead<std::int64_t> CatalogFileLength(std::string_view base, CatalogFile which) {
  OpenFile file(CatalogFileName(base, which), false);
  std::int64_t length = 0;
  if (!file.IsOpen() || !file.Length(length) || !file.Close())
    return ReadFailure<std::int64_t>(ReadOutcome::Failed, file.error());
  return ReadValue(length);
}

CatalogRead<std::int32_t> NextRecordNumberOf(std::string_view base, CatalogFile which) {
  CatalogRead<std::int64_t> length = CatalogFileLength(base, which);
  if (!length.ok()) return ReadFailure<std::int32_t>(length.outcome, length.error);
  return ReadValue(NextRecordNumber(length.value, RecordLengthOf(which)));
}

CatalogRead<std::vector<std::string>> ReadRecordTexts(std::string_view base, CatalogFile which,
                                                      std::int32_t first, std::int32_t last) {
  using Texts = std::vector<std::string>;
  if (first < 1) return ReadFailure<Texts>(ReadOutcome::NoRecord);
  OpenFile file(CatalogFileName(base, which), false);
  if (!file.IsOpen()) return ReadFailure<Texts>(ReadOutcome::Failed, file.error());
  int length = RecordLengthOf(which);
  Texts texts;
  std::string bytes;
  for (std::int32_t n = first; n <= last; ++n) {
    if (!file.ReadAt(RecordOffset(n, length), static_cast<std::size_t>(length), bytes))
      return ReadFailure<Texts>(ReadOutcome::Failed, file.error());
    if (bytes.empty()) break;
    texts.push_back(FitField(bytes, length));
    if (n == std::numeric_limits<std::int32_t>::max()) break;
  }
  if (!file.Close()) return ReadFailure<Texts>(ReadOutcome::Failed, file.error());
  if (texts.empty() && first <= last) return ReadFailure<Texts>(ReadOutcome::NoRecord);
  return ReadValue(std::move(texts));
}

CatalogRead<std::string> ReadRecordText(std::string_view base, CatalogFile which, std::int32_t n) {
  CatalogRead<std::vector<std::string>> texts = ReadRecordTexts(base, which, n, n);
  if (!texts.ok()) return ReadFailure<std::string>(texts.outcome, texts.error);
  return ReadValue(std::move(texts.value.front()));
}

CatalogRead<DiskRecord> ReadDiskRecord(std::string_view base, std::int32_t n) {
  CatalogRead<std::string> text = ReadRecordText(base, CatalogFile::Disks, n);
  if (!text.ok()) return ReadFailure<DiskRecord>(text.outcome, text.error);
  return ReadValue(UnpackDiskRecord(text.value));
}

CatalogRead<FileRecord> ReadFileRecord(std::string_view base, std::int32_t n) {
  CatalogRead<std::string> text = ReadRecordText(base, CatalogFile::Files, n);
  if (!text.ok()) return ReadFailure<FileRecord>(text.outcome, text.error);
  return ReadValue(UnpackFileRecord(text.value));
}

CatalogWrite WriteDiskRecord(std::string_view base, std::int32_t n, const DiskRecord& record) {
  std::string name = CatalogFileName(base, CatalogFile::Disks);
  if (n < 1 || n > HighestDiskNumber) return Failure(name + ": no disk record " + std::to_string(n));
  return WriteBytes(name, RecordOffset(n, DiskRecordLength), PackDiskRecord(record));
}

CatalogWrite WriteFileRecord(std::string_view base, std::int32_t n, const FileRecord& record) {
  std::string name = CatalogFileName(base, CatalogFile::Files);
  if (n < 1 || n > HighestFileRecordNumber) return Failure(name + ": no file record " + std::to_string(n));
  return WriteBytes(name, RecordOffset(n, FileRecordLength), PackFileRecord(record));
}

CatalogWrite WriteFileRecords(std::string_view base, std::int32_t firstRecordNumber,
                              std::span<const std::string> lines, std::int64_t diskNumberValue) {
  if (lines.empty()) return {};
  std::string name = CatalogFileName(base, CatalogFile::Files);
  std::int64_t lastRecordNumber = static_cast<std::int64_t>(firstRecordNumber) +
                                  static_cast<std::int64_t>(lines.size()) - 1;
  if (firstRecordNumber < 1 || lastRecordNumber > HighestFileRecordNumber)
    return Failure(name + ": the file list cannot hold record " + std::to_string(lastRecordNumber));
  std::string diskNo = NumberText(diskNumberValue);
  std::string bytes;
  bytes.reserve(lines.size() * FileRecordLength);
  for (const std::string& line : lines) bytes += PackFileRecord(FileRecord{line, diskNo});
  return WriteBytes(name, RecordOffset(firstRecordNumber, FileRecordLength), bytes);
}
