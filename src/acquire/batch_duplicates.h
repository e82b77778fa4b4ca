// The disks a catalogue already holds, as far as a batch add needs them to
// skip an image that is already in it: a saved disk with the same type,
// free space and name whose file records hold the same lines.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalog/record_layout.h"

namespace calvo {

class KnownDisks {
 public:
  // Reads the disk records of catalogue 'base'; a missing catalogue holds
  // none. False, with 'error' set, when the records cannot be read.
  bool Load(const std::string& base, std::string& error);

  // The disk number of a disk already known with these values and lines.
  // File lines of a saved disk are read from the catalogue when the other
  // values match.
  std::optional<std::string> FindSame(const DiskRecord& values, std::span<const std::string> lines) const;

  // A disk added in this run. Its lines are kept when they are not (yet)
  // in the catalogue, as in a dry run.
  void Add(const DiskRecord& saved, std::vector<std::string> unsavedLines);
  // The last diskNos.size() disks added were saved under these numbers,
  // in order (a save that went past another program's disks).
  void Renumber(std::span<const std::string> diskNos);

 private:
  struct Known {
    DiskRecord record;
    bool linesInMemory = false;
    std::vector<std::string> lines;
  };
  bool SameLines(const Known& known, std::span<const std::string> lines) const;

  std::string base_;
  std::vector<Known> disks_;
};

}  // namespace calvo
