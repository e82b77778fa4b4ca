// One open catalogue file for the length of one call or one scan, shared
// by the record calls and the record scanner so that both open by the same
// rules. Internal to src/catalog/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace calvo {

// Close() reports; the destructor only cleans up after an earlier failure.
// A symbolic link is never followed: a catalogue name must not lead to a
// file outside the current directory. Only an ordinary file is a catalogue
// file; the open does not wait, so a named pipe of that name is refused
// instead of blocking the program until a writer comes.
class OpenFile {
 public:
  // Reading opens an existing file only; writing creates a missing one
  // unless creating is false.
  OpenFile(std::string name, bool writing, bool creating = true);
  // A new file for writing; an existing one of that name is a failure.
  static OpenFile NewFile(std::string name);
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  OpenFile(OpenFile&& other) noexcept;

  bool IsOpen() const { return fd_ >= 0; }
  // True when this open made the file, so its directory entry is new.
  bool Created() const { return created_; }
  // True when the open failed because no file of that name exists.
  bool Missing() const { return missing_; }
  const std::string& error() const { return error_; }
  // The errno of the last failure (0: none yet).
  int errorNumber() const { return errorNumber_; }
  const std::string& Name() const { return name_; }

  // Up to length bytes at offset; fewer only at the end of the file.
  bool ReadAt(std::int64_t offset, std::size_t length, std::string& bytes);
  // The same into a buffer of at least length bytes; got says how many.
  bool ReadInto(std::int64_t offset, char* buffer, std::size_t length, std::size_t& got);
  // Writes, syncs and cuts pass the test seam of catalog/catalog_faults.h.
  bool WriteAt(std::int64_t offset, std::string_view bytes);
  // Cuts (or extends with zero bytes) the file to length.
  bool Truncate(std::int64_t length);
  bool Length(std::int64_t& length);
  // The same, with a file that failed to open as missing read as empty
  // (length 0); false for any other failure to open.
  bool LengthOrMissing(std::int64_t& length);
  // Tells the kernel the file is read from start to end, so it reads ahead.
  void AdviseSequential();
  // The data, and for a file this open made, the directory entry that
  // names it: without the second a crash can lose a new file whole.
  bool Sync();
  bool Close();
  // Removes a file of the current directory (a missing one is no failure)
  // and syncs the folder, so the removal is on the disk.
  static bool Remove(const std::string& name, std::string& error);

 private:
  OpenFile() = default;
  bool IsOrdinaryFile() const;
  bool WriteAll(std::int64_t offset, std::string_view bytes);
  int OpenRetrying(int flags);
  bool SyncDirectory();
  bool Fail(const char* what);

  std::string name_;
  std::string error_;
  int fd_ = -1;
  int errorNumber_ = 0;
  bool created_ = false;
  bool missing_ = false;
};

// While held, no change of another program writes the catalogue whose disk
// file this names: an advisory lock (flock) on that file, which every
// change takes. The changes of this program to one catalogue share it, so
// one change inside another does not wait on itself. Taking it waits up
// to waitMs for another holder; a file that is missing or cannot be locked
// at all (a file system without locks) is written without it, as before.
class CatalogLock {
 public:
  CatalogLock(std::string diskFileName, int waitMs);
  ~CatalogLock();
  CatalogLock(const CatalogLock&) = delete;
  CatalogLock& operator=(const CatalogLock&) = delete;

  // False when another program held the catalogue all the while.
  bool Held() const { return held_; }
  const std::string& error() const { return error_; }

 private:
  std::string name_;
  std::string error_;
  bool held_ = false;
  bool counted_ = false;  // this object holds one share of the lock
};

}  // namespace calvo
