// The catalogued disks of a catalogue read into memory at once, for the
// commands that walk every disk's files (--export, --duplicates, --find):
// each disk's number, the file records it claims and its whole record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/record_scanner.h"
#include "catalog/record_layout.h"
#include "catalog/removal_rules.h"

namespace calvo {

struct CataloguedDisk {
  std::int32_t number = 0;
  ClaimedFiles files;
  std::size_t offset = 0;  // of its record in the table's store
};

class CataloguedDisks {
 public:
  // Which catalogued disks, by number, the table keeps; every one when
  // empty.
  using Keep = std::function<bool(std::int32_t number)>;

  // Reads "<base>.DSK" in record order, keeping the records that
  // IsCataloguedDisk accepts and keep() takes. The scan ends at the last
  // record that can hold a disk number (HighestDiskNumber): a record past
  // it cannot hold its own number in five digits.
  ScanResult Read(std::string_view base, const Keep& keep = {});

  const std::vector<CataloguedDisk>& disks() const { return disks_; }
  // The whole record of a disk of this table.
  std::string_view Record(const CataloguedDisk& disk) const {
    return std::string_view(store_).substr(disk.offset, DiskRecordLength);
  }

 private:
  std::vector<CataloguedDisk> disks_;
  std::string store_;  // the kept records, one after the other
};

}  // namespace calvo
