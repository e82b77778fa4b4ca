/*
 * Builds records by filling the catalogue's own record structures and passing them to its packing
 * functions, so the field layout is not repeated here.
 */
#include "search_fixtures.h"

#include <sys/stat.h>

namespace calvo {

std::string DiskBytes(int n, std::string_view name, std::string_view description, std::string_view type,
                      std::string_view setPart, std::string_view setTotal) {
  DiskRecord record;
  record.DiskNo = DiskNumberText(n);
  record.DiskName = std::string(name);
  record.Description = std::string(description);
  record.DiskType = std::string(type);
  // Free space is the same for each disk built here, and the record's file range is left unset.
  record.FreeSpace = "1457664";
  record.SetPart = std::string(setPart);
  record.SetTotal = std::string(setTotal);
  return PackDiskRecord(record);
}

std::string FileBytes(std::string_view entry, int disk) {
  return PackFileRecord(FileRecord{std::string(entry), NumberText(disk)});
}

std::string EntryFor(std::string_view name, unsigned size) {
  // 7 March 1993, 14:05:08, archive.
  return FileLine(name, size, static_cast<std::uint16_t>((13 << 9) | (3 << 5) | 7),
                  static_cast<std::uint16_t>((14 << 11) | (5 << 5) | 4), 0x20);
}

bool FileExists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // gone.
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace calvo
