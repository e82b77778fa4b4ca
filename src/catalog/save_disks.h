// Saving new disks: the one way disks with their file records enter a
// catalogue, for the disk editor's save and the batch add alike.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "catalog/catalog_files.h"
#include "catalog/catalog_sums.h"
#include "catalog/catalog_tail.h"
#include "catalog/record_layout.h"

namespace calvo {

// One disk to save: its number, its disk record (FirstFile and LastFile
// are set by the save) and the file lines saved with it (none: saved
// without files, FirstFile and LastFile blank).
struct NewDisk {
  std::int32_t diskNumber = 0;
  DiskRecord record;
  std::span<const std::string> lines;
  // Numbered as a new disk, past the catalogue's last: the save is refused
  // when another program has saved a disk of that number meanwhile, which
  // this save would write over.
  bool numberIsNew = false;
  // With numberIsNew: instead of being refused, the save moves the disk
  // (and every other movable new disk of the same save, by the same
  // step, so their order stays) past the disks another program saved
  // meanwhile; diskNumber and record.DiskNo then hold the number used.
  bool movesIfTaken = false;
  // The disk's records in the sidecar (catalog/catalog_sums.h), written
  // in the same change: its hashes, and its files' hashes and folders,
  // one for each line in order (or none; a line whose crc32 is empty has
  // none). The save sets their disk and file record numbers.
  const DiskSums* sums = nullptr;
  std::span<const FileSums> fileSums = {};
  // What the disk was identified as (--add --identify), kept beside it.
  const DiskMatch* match = nullptr;
};

// Saves disks into catalogue 'base' in one change, all or nothing:
//  1. makes a missing file of the catalogue, empty;
//  2. takes the catalogue (an unfinished change is put back from its
//     journal) and reads the tail of both files (catalog/catalog_tail.h);
//     'mended', when given, is what was found; nothing is cut;
//  3. gives the file records numbers from past the end of the file list
//     and past every claimed range on, disk after disk in order, writes
//     them in one write and syncs the file list;
//  4. appends the sidecar's records of the disks that have some (made when
//     missing) and syncs it; a sidecar that cannot be made is left out,
//     never a reason to refuse the disks;
//  5. writes the disk records, one write for each run of consecutive disk
//     numbers, and syncs the disk file.
// A failure in 3 to 5 puts both files back as they were (CatalogWrite::
// restored says whether that worked); a power cut in 3 to 5 leaves the
// journal that does the same. Refused, with nothing written, when a disk
// number is outside 1..HighestDiskNumber, or when the file records would pass
// HighestFileRecordNumber, or a disk numbered as new is no longer new and
// may not move (or moving it would pass HighestDiskNumber).
CatalogWrite SaveNewDisks(std::string_view base, std::span<NewDisk> disks, CatalogTail* mended = nullptr);

}  // namespace calvo
