#include "catalog/catalog_backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "catalog/catalog_faults.h"
#include "catalog/open_catalog_file.h"
#include "catalog/record_layout.h"
#include "catalog/removal_rules.h"

namespace calvo {

namespace {

CatalogWrite Failure(std::string error) { return CatalogWrite{false, std::move(error)}; }

std::string Reason(const std::string& name, const char* what, int error) {
  return name + ": " + what + ": " + std::strerror(error);
}

// About 256 KB a read, in whole records of the file.
std::size_t BlockBytesOf(CatalogFile file) {
  const auto length = static_cast<std::size_t>(RecordLengthOf(file));
  return 256 * 1024 / length * length;
}

// The bytes of one file the backup still holds: each record the same, or
// (in the file list) a removal mark where the backup has the record.
bool HoldsBlock(CatalogFile file, std::string_view now, std::string_view kept) {
  if (now.size() > kept.size()) return false;
  if (file == CatalogFile::Disks) return now == kept.substr(0, now.size());
  static const std::string removed = PackFileRecord(RemovedFileRecord());
  for (std::size_t at = 0; at < now.size(); at += FileRecordLength) {
    const std::string_view record = now.substr(at, FileRecordLength);
    if (record != kept.substr(at, record.size()) && record != removed) return false;
  }
  return true;
}

// The folder's entries, on the disk.
bool SyncFolder(std::string& error) {
  std::size_t torn = 0;
  if (CatalogCallFails(0, torn)) {
    error = Reason(".", "cannot sync the folder", CatalogFaultError());
    return false;
  }
  int folder;
  do folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (folder < 0 && errno == EINTR);
  if (folder < 0) {
    error = Reason(".", "cannot open the folder to sync", errno);
    return false;
  }
  const bool synced = ::fsync(folder) == 0;
  if (!synced) error = Reason(".", "cannot sync the folder", errno);
  ::close(folder);
  return synced;
}

// Renames from to to, never over an existing file of that name.
bool RenameNew(const std::string& from, const std::string& to, std::string& error) {
  std::size_t torn = 0;
  if (CatalogCallFails(0, torn)) {
    error = Reason(to, "cannot make", CatalogFaultError());
    return false;
  }
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // A file system that cannot refuse to replace: the name was looked at
  // under the catalogue's lock just before.
  if ((errno == EINVAL || errno == ENOSYS) && !DirectoryEntryExists(to) && ::rename(from.c_str(), to.c_str()) == 0)
    return true;
  error = Reason(to, "cannot make", errno);
  return false;
}

}  // namespace

std::string BackupFileName(std::string_view base, CatalogFile file) { return CatalogFileName(base, file) + ".bak"; }

std::string BackupTemporaryName(std::string_view base, CatalogFile file) {
  return BackupFileName(base, file) + ".part";
}

CatalogRead<BackupState> JudgeBackup(std::string_view base, CatalogFile file) {
  CatalogRead<BackupState> result;
  result.outcome = ReadOutcome::Read;
  const std::string name = BackupFileName(base, file);
  if (!DirectoryEntryExists(name)) {
    result.value = BackupState::Missing;
    return result;
  }
  result.value = BackupState::Other;
  OpenFile backup(name, false);
  if (!backup.IsOpen()) return result;
  OpenFile current(CatalogFileName(base, file), false);
  if (!current.IsOpen()) return ReadFailure<BackupState>(ReadOutcome::Failed, current.error());
  const std::size_t block = BlockBytesOf(file);
  std::string now;
  std::string kept;
  for (std::int64_t offset = 0;; offset += static_cast<std::int64_t>(block)) {
    if (!current.ReadAt(offset, block, now)) return ReadFailure<BackupState>(ReadOutcome::Failed, current.error());
    if (!backup.ReadAt(offset, block, kept)) return result;
    if (!HoldsBlock(file, now, kept)) return result;
    if (now.size() < block) break;
  }
  result.value = BackupState::HoldsAll;
  return result;
}

CatalogWrite MakeBackup(std::string_view base, CatalogFile file) {
  const std::string name = BackupFileName(base, file);
  const std::string part = BackupTemporaryName(base, file);
  if (DirectoryEntryExists(name)) return Failure(name + " exists already");
  OpenFile source(CatalogFileName(base, file), false);
  if (!source.IsOpen()) return Failure(source.error());
  // What a stopped copy left is only ever the temporary: it goes.
  if (::unlink(part.c_str()) != 0 && errno != ENOENT) return Failure(Reason(part, "cannot remove", errno));
  OpenFile copy = OpenFile::NewFile(part);
  if (!copy.IsOpen()) return Failure(copy.error());
  // A copy that fails takes its temporary with it.
  auto failed = [&part](std::string error) {
    (void)::unlink(part.c_str());
    return Failure(std::move(error));
  };
  const std::size_t block = BlockBytesOf(file);
  std::string bytes;
  for (std::int64_t offset = 0;; offset += static_cast<std::int64_t>(bytes.size())) {
    if (!source.ReadAt(offset, block, bytes)) return failed(source.error());
    if (bytes.empty()) break;
    if (!copy.WriteAt(offset, bytes)) return failed(copy.error());
  }
  if (!copy.Sync() || !copy.Close()) return failed(copy.error());
  std::string error;
  if (!RenameNew(part, name, error)) return failed(error);
  // Renamed: the backup is whole, and only its entry may still be lost to
  // a power cut until the folder is synced.
  if (!SyncFolder(error)) return Failure(error);
  return {};
}

}  // namespace calvo
