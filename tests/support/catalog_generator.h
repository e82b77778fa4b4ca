// Large catalogues in the exact byte format of the record files, for the
// benchmarks (through the calvodir-make-catalog program) and for any test
// that needs a big or varied catalogue. The same shape and seed always give
// the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace calvo {

struct CatalogShape {
  std::int32_t disks = 10;         // disk records 1..disks, gaps included
  std::int32_t filesPerDisk = 10;  // file lines of every saved disk
  std::uint64_t seed = 1;
  // Every removedEvery-th disk (0: none) is removed as the record browser
  // removes one: disk record and file records marked "DELETED".
  std::int32_t removedEvery = 0;
  // Every gapEvery-th disk number (0: none) is a gap record of zero bytes,
  // as when a later disk was saved under a higher number; no files.
  std::int32_t gapEvery = 0;
  // Every plantFileEvery-th file line (0: none, counted over all file
  // records from 1) is named plantedFileName instead of a random name.
  std::string plantedFileName;
  std::int32_t plantFileEvery = 0;
  // Every copyEvery-th disk (0: none) holds the same file lines as the
  // disk before it, as a copy of that floppy would: duplicates to find.
  std::int32_t copyEvery = 0;
  // Every plantDiskEvery-th disk (0: none) gets plantedDiskWord as its
  // description.
  std::string plantedDiskWord;
  std::int32_t plantDiskEvery = 0;
  // File names as users' disks hold them (README.TXT, SETUP.EXE,
  // AUTOEXEC.BAT, LETTER12.DOC) instead of random characters, so that a
  // search for a common extension or name finds what it would find there.
  bool typicalNames = false;
};

// The most a catalogue holds: disk numbers have five digits and FirstFile
// and LastFile six (HighestDiskNumber, HighestFileRecordNumber).
// GenerateCatalog refuses a shape of more.
bool WithinFormat(const CatalogShape& shape);

// What was written, and what a search for the planted texts must find.
struct GeneratedCatalog {
  std::int64_t diskRecords = 0;
  std::int64_t fileRecords = 0;
  std::int32_t validDisks = 0;               // neither gaps nor removed
  std::int64_t plantedFiles = 0;             // planted file lines still holding the name
  std::int32_t plantedDisks = 0;             // valid disks holding the planted word
  std::string diskPath, filePath;            // the two record files
  std::string diskLinesPath, fileLinesPath;  // the same records one a line, when asked
};

// Writes <directory>/<base>.DSK and <base>.FIL (replacing them); with
// oneALine also <base>.DSK.lines and <base>.FIL.lines, every record followed
// by a line feed, for line-based programs. Names are drawn from digits,
// letters, some punctuation and code page 437 letters above 127; no record
// holds a line feed. Throws std::runtime_error when a file cannot be
// written or the shape is beyond the format (WithinFormat).
GeneratedCatalog GenerateCatalog(const std::string& directory, const std::string& base, const CatalogShape& shape,
                                 bool oneALine = false);

}  // namespace calvo
