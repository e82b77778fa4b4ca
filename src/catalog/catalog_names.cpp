#include "catalog/catalog_names.h"

#include <filesystem>
#include <system_error>

#include "catalog/record_layout.h"
#include "text/ascii_case.h"

namespace calvo {

std::string CatalogFileName(std::string_view base, CatalogFile file) {
  return std::string(base) + (file == CatalogFile::Disks ? ".DSK" : ".FIL");
}

int RecordLengthOf(CatalogFile file) { return file == CatalogFile::Disks ? DiskRecordLength : FileRecordLength; }

bool ValidCatalogName(std::string_view base) {
  static constexpr std::string_view Refused = " .\"*+,/:;<=>?[\\]|";
  if (base.empty() || base.size() > 8) return false;
  for (char c : base) {
    unsigned char code = static_cast<unsigned char>(c);
    if (code <= 32 || code >= 127 || Refused.find(c) != std::string_view::npos) return false;
  }
  return true;
}

std::optional<std::string> ValidCatalogueBaseName(std::string_view given) {
  std::string base = UpperAscii(given);
  if (base.ends_with(".DSK") || base.ends_with(".FIL")) base.resize(base.size() - 4);
  if (!ValidCatalogName(base)) return std::nullopt;
  return base;
}

bool DatabaseExists(std::string_view base) {
  // Walk the directory instead of asking for the name: on a file system
  // that folds case, asking would also find "name.dsk".
  std::string wanted = CatalogFileName(base, CatalogFile::Disks);
  std::error_code error;
  for (std::filesystem::directory_iterator entry(".", error), end; !error && entry != end; entry.increment(error)) {
    if (entry->path().filename().string() != wanted) continue;
    // The entry itself, not what a link points at: a link is no ordinary
    // file, and the files are never opened through one.
    std::error_code typeError;
    return entry->symlink_status(typeError).type() == std::filesystem::file_type::regular;
  }
  return false;
}

bool DirectoryEntryExists(const std::string& name) {
  std::error_code error;
  return std::filesystem::symlink_status(name, error).type() != std::filesystem::file_type::not_found;
}

std::optional<std::string> ExistingCatalogueName(std::string_view given, std::string& message) {
  std::optional<std::string> base = ValidCatalogueBaseName(given);
  if (!base) {
    message = "\"" + std::string(given) +
              "\" is not a catalogue name: 1 to 8 characters of a DOS name, in the current directory";
    return std::nullopt;
  }
  if (!DatabaseExists(*base)) {
    message = "no catalogue " + *base + " here (" + CatalogFileName(*base, CatalogFile::Disks) +
              " is not a file of the current directory)";
    return std::nullopt;
  }
  return base;
}

}  // namespace calvo
