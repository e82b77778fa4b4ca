/*
 * Opens, reads, writes, cuts, syncs and removes the catalogue's files through POSIX calls, and
 * takes the lock that keeps two programs from writing one catalogue at once. An OpenFile owns one
 * descriptor; an operation that fails returns false and leaves its reason, built from errno, in
 * error(). Writes, cuts, syncs and removals first ask CatalogCallFails whether to fail on purpose,
 * and are noted with NoteCatalogCall only once they have succeeded. CatalogLock objects of one
 * program share a lock per disk file name through HeldLocks, and the last one destroyed lets it
 * go.
 */
#include "catalog/open_catalog_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <utility>

#include "catalog/catalog_faults.h"
#include "catalog/catalog_in_use.h"

namespace calvo {

namespace {

// Reads errno as it stands, so nothing that may change errno can come between the failing call and
// this one.
std::string Reason(const std::string& name, const char* what) {
  return name + ": " + what + ": " + std::strerror(errno);
}

}  // namespace

OpenFile::OpenFile(std::string name, bool writing, bool creating) : name_(std::move(name)) {
  int flags = (writing ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  fd_ = OpenRetrying(flags);
  if (fd_ < 0 && writing && creating && errno == ENOENT) {
    // O_EXCL makes success proof that this open made the file; created_ rests on that, and Sync
    // uses it to decide whether the directory needs syncing too.
    fd_ = OpenRetrying(flags | O_CREAT | O_EXCL);
    created_ = fd_ >= 0;
    if (created_) NoteCatalogCall(CatalogCall::Kind::Create, name_);
    if (fd_ < 0 && errno == EEXIST) fd_ = OpenRetrying(flags);  // made meanwhile
  }
  if (fd_ < 0) {
    missing_ = errno == ENOENT;
    errorNumber_ = errno;
    error_ = Reason(name_, "cannot open");
  } else if (!IsOrdinaryFile()) {
    ::close(fd_);
    // missing_ stays false and errorNumber_ stays 0 here, so LengthOrMissing reports a failure
    // instead of an empty file.
    fd_ = -1;
    error_ = name_ + ": cannot open: not an ordinary file";
  }
}

OpenFile OpenFile::NewFile(std::string name) {
  OpenFile file;
  file.name_ = std::move(name);
  file.fd_ = file.OpenRetrying(O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  file.created_ = file.fd_ >= 0;
  if (file.created_) NoteCatalogCall(CatalogCall::Kind::Create, file.name_);
  if (file.fd_ < 0) file.Fail("cannot make");
  return file;
}

OpenFile::OpenFile(OpenFile&& other) noexcept
    : name_(std::move(other.name_)),
      error_(std::move(other.error_)),
      fd_(std::exchange(other.fd_, -1)),
      errorNumber_(other.errorNumber_),
      created_(other.created_),
      missing_(other.missing_) {}

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool OpenFile::ReadAt(std::int64_t offset, std::size_t length, std::string& bytes) {
  bytes.assign(length, '\0');
  std::size_t got = 0;
  if (!ReadInto(offset, bytes.data(), length, got)) return false;
  // Asked for 100 bytes with 40 left in the file, bytes shrinks to 40 and the call still succeeds.
  bytes.resize(got);
  return true;
}

bool OpenFile::ReadInto(std::int64_t offset, char* buffer, std::size_t length, std::size_t& got) {
  got = 0;
  while (got < length) {
    ssize_t part = ::pread(fd_, buffer + got, length - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (part < 0 && errno == EINTR) continue;
    if (part < 0) return Fail("cannot read");
    // End of file is no failure: the caller learns of it from got being less than length.
    if (part == 0) break;
    got += static_cast<std::size_t>(part);
  }
  return true;
}

bool OpenFile::WriteAt(std::int64_t offset, std::string_view bytes) {
  std::size_t torn = 0;
  if (CatalogCallFails(bytes.size(), torn)) {
    // What a full disk does: part of the bytes, then the error.
    if (torn > 0) (void)WriteAll(offset, bytes.substr(0, torn));
    // Set after the partial write, whose own calls may change errno, because Fail takes its reason
    // from there.
    errno = CatalogFaultError();
    return Fail("cannot write");
  }
  if (!WriteAll(offset, bytes)) return false;
  NoteCatalogCall(CatalogCall::Kind::Write, name_, offset, bytes);
  return true;
}

// pwrite may take fewer bytes than asked, so the loop goes on from offset + done until all are
// written; on failure the bytes already put stay in the file.
bool OpenFile::WriteAll(std::int64_t offset, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put == 0) errno = EIO;  // no progress and no reason given
    if (put <= 0) return Fail("cannot write");
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool OpenFile::Length(std::int64_t& length) {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return Fail("cannot take the length");
  length = static_cast<std::int64_t>(info.st_size);
  return true;
}

bool OpenFile::LengthOrMissing(std::int64_t& length) {
  length = 0;
  if (IsOpen()) return Length(length);
  return missing_;
}

void OpenFile::AdviseSequential() { (void)::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL); }

bool OpenFile::Truncate(std::int64_t length) {
  std::size_t torn = 0;
  if (CatalogCallFails(0, torn)) {
    errno = CatalogFaultError();
    return Fail("cannot cut");
  }
  int result;
  do result = ::ftruncate(fd_, static_cast<off_t>(length));
  while (result != 0 && errno == EINTR);
  if (result != 0) return Fail("cannot cut");
  NoteCatalogCall(CatalogCall::Kind::Truncate, name_, length);
  return true;
}

bool OpenFile::Sync() {
  std::size_t torn = 0;
  if (CatalogCallFails(0, torn)) {
    errno = CatalogFaultError();
    return Fail("cannot sync");
  }
  if (::fsync(fd_) != 0) return Fail("cannot sync");
  NoteCatalogCall(CatalogCall::Kind::Sync, name_);
  // The data goes first, then the directory entry, and only for a file this object made.
  return !created_ || SyncDirectory();
}

bool OpenFile::Remove(const std::string& name, std::string& error) {
  std::size_t torn = 0;
  if (CatalogCallFails(0, torn)) {
    errno = CatalogFaultError();
    error = Reason(name, "cannot remove");
    return false;
  }
  if (::unlink(name.c_str()) != 0 && errno != ENOENT) {
    error = Reason(name, "cannot remove");
    return false;
  }
  NoteCatalogCall(CatalogCall::Kind::Remove, name);
  // An object with only a name, to borrow SyncDirectory and its error text; its fd_ is -1, so its
  // destructor closes nothing.
  OpenFile folder;
  folder.name_ = name;
  if (folder.SyncDirectory()) return true;
  error = folder.error_;
  return false;
}

bool OpenFile::Close() {
  int fd = fd_;
  // Cleared before the close, so the destructor does not close the same number again, even when
  // close fails.
  fd_ = -1;
  return ::close(fd) == 0 || Fail("cannot close");
}

bool OpenFile::IsOrdinaryFile() const {
  struct stat info {};
  return ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
}

int OpenFile::OpenRetrying(int flags) {
  int fd;
  do fd = ::open(name_.c_str(), flags, 0666);
  while (fd < 0 && errno == EINTR);
  return fd;
}

bool OpenFile::SyncDirectory() {
  int directory;
  // Syncs the current directory whatever name_ holds, so it covers only names without a folder
  // part.
  do directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (directory < 0 && errno == EINTR);
  if (directory < 0) return Fail("cannot open the directory to sync");
  bool synced = ::fsync(directory) == 0;
  if (synced) NoteCatalogCall(CatalogCall::Kind::SyncFolder, {});
  // Must come before the close below, which could overwrite the errno of the failed sync.
  if (!synced) Fail("cannot sync the directory");
  ::close(directory);
  return synced;
}

bool OpenFile::Fail(const char* what) {
  errorNumber_ = errno;
  error_ = Reason(name_, what);
  return false;
}

namespace {

// The catalogue locks this program holds, by disk file name: the open
// file that carries the lock and how many changes share it.
struct HeldLock {
  int fd = -1;
  int shares = 0;
};
std::map<std::string, HeldLock>& HeldLocks() {
  static std::map<std::string, HeldLock> held;
  return held;
}

// How often a lock another program holds is tried again.
constexpr auto LockRetry = std::chrono::milliseconds(20);

}  // namespace

CatalogLock::CatalogLock(std::string diskFileName, int waitMs) : name_(std::move(diskFileName)) {
  auto& held = HeldLocks();
  if (auto it = held.find(name_); it != held.end()) {
    // flock treats a second open of the same file as a rival even within one program, so a nested
    // change adds a share instead of locking again.
    ++it->second.shares;
    held_ = counted_ = true;
    return;
  }
  const int fd = ::open(name_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    held_ = true;  // nothing to lock: the change's own open says what is wrong
    return;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  int failure = 0;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      held.emplace(name_, HeldLock{fd, 1});
      held_ = counted_ = true;
      return;
    }
    failure = errno;
    if (failure == EINTR) continue;
    // The deadline is checked after a failed try, so there is at least one try: with waitMs 50
    // they come at about 0, 20, 40 and 60 ms, then it gives up.
    if (failure != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(LockRetry);
  }
  held_ = failure != EWOULDBLOCK;  // no locks here: written without, as before
  if (!held_)
    error_ = name_ + ": " + std::string(InUseByAnotherProgram) + " that is writing the catalogue; nothing written";
  ::close(fd);
}

CatalogLock::~CatalogLock() {
  // Without a share (the open or the lock failed) there is nothing to give back, even where held_
  // is true.
  if (!counted_) return;
  auto& held = HeldLocks();
  auto it = held.find(name_);
  if (it == held.end() || --it->second.shares > 0) return;
  ::close(it->second.fd);  // closing the last open of it lets the lock go
  held.erase(it);
}

}  // namespace calvo
