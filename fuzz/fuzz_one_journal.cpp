/*
 * Parses the bytes as a journal, then plays its kept ranges back over two made-up files in memory,
 * checking each range before it is used.
 */
#include "fuzz_one_journal.h"

#include <string>
#include <string_view>

#include "catalog/catalog_journal.h"
#include "fuzz_checks.h"

namespace calvo {

void ReadJournalBytes(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const JournalContents journal = ReadJournalText(text);
  // A journal that is not whole must offer nothing to put back.
  Require(journal.whole || journal.kept.empty());
  // The files as a change may have left them: longer than at the start.
  std::string disks(static_cast<std::size_t>(journal.diskLength < 0 ? 0 : journal.diskLength) + 7, 'd');
  std::string files(static_cast<std::size_t>(journal.fileLength < 0 ? 0 : journal.fileLength) + 7, 'f');
  // Goes backwards, so where ranges overlap the one recorded first is written last and wins.
  for (auto range = journal.kept.rbegin(); range != journal.kept.rend(); ++range) {
    // The range's bytes are a view, which must lie inside the input.
    Require(range->bytes.data() >= text.data() && range->bytes.data() + range->bytes.size() <= text.data() + size);
    std::string& file = range->file == CatalogFile::Disks ? disks : files;
    const std::int64_t length = range->file == CatalogFile::Disks ? journal.diskLength : journal.fileLength;
    // A negative length means none was recorded, so a range for that file fails.
    Require(length >= 0 && range->offset >= 0 &&
            range->offset + static_cast<std::int64_t>(range->bytes.size()) <= length);
    file.replace(static_cast<std::size_t>(range->offset), range->bytes.size(), range->bytes);
  }
  if (journal.whole) {
    // Cuts off the 7 extra bytes.
    if (journal.diskLength >= 0) disks.resize(static_cast<std::size_t>(journal.diskLength));
    if (journal.fileLength >= 0) files.resize(static_cast<std::size_t>(journal.fileLength));
    Require(journal.diskLength < 0 || static_cast<std::int64_t>(disks.size()) == journal.diskLength);
  }
}

}  // namespace calvo
