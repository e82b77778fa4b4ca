#include "archives/libarchive_entries.h"

#include <ctime>
#include <memory>

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
#include <sys/stat.h>

#include "loader/optional_library.h"
#include "bytes/byte_order.h"

namespace calvo {

namespace {

// libarchive, opened the first time an archive is met.
#define CALVODIR_LIBARCHIVE_FUNCTIONS(X)                                                                              \
  X(archive_read_new)                                                                                                 \
  X(archive_read_free) X(archive_read_open_memory) X(archive_read_next_header) X(archive_read_support_format_cab)     \
      X(archive_read_support_format_rar) X(archive_read_support_format_rar5) X(archive_read_support_format_7zip)      \
          X(archive_entry_pathname_utf8) X(archive_entry_pathname) X(archive_entry_filetype)                          \
              X(archive_entry_size_is_set) X(archive_entry_size) X(archive_entry_mtime_is_set) X(archive_entry_mtime) \
                  X(archive_entry_perm) X(archive_entry_is_encrypted)

struct Libarchive {
  CALVODIR_LIBARCHIVE_FUNCTIONS(CALVODIR_LIBRARY_MEMBER)
};

OptionalLibrary& LibarchiveLibrary() {
  static OptionalLibrary library("libarchive.so.13", "CALVODIR_SONAME_LIBARCHIVE", "libarchive13");
  return library;
}

// Null when libarchive cannot be loaded.
const Libarchive* LoadLibarchive() {
  static Libarchive functions;
  static const bool loaded = [] {
    OptionalLibrary& library = LibarchiveLibrary();
    return true CALVODIR_LIBARCHIVE_FUNCTIONS(CALVODIR_LIBRARY_FIND);
  }();
  return loaded ? &functions : nullptr;
}

// Only called once the library is loaded.
const Libarchive& La() { return *LoadLibarchive(); }

struct ArchiveFree {
  void operator()(archive* reader) const { La().archive_read_free(reader); }
};

bool EnableFormat(archive* reader, ArchiveFormat format) {
  switch (format) {
    case ArchiveFormat::Cab:
      return La().archive_read_support_format_cab(reader) == ARCHIVE_OK;
    case ArchiveFormat::Rar:
      return La().archive_read_support_format_rar(reader) == ARCHIVE_OK &&
             La().archive_read_support_format_rar5(reader) == ARCHIVE_OK;
    case ArchiveFormat::SevenZip:
      return La().archive_read_support_format_7zip(reader) == ARCHIVE_OK;
    default:  // read by the program itself
      break;
  }
  return false;
}

// The cabinet header gives the size of the whole cabinet.
namespace CabHeaderOffset {
constexpr std::size_t CabinetBytes = 8;  // 32 bits
}  // namespace CabHeaderOffset

// What libarchive does not check because it never needs the bytes: a
// cabinet holds all its headers before the data, so a cut one lists them
// all. The cabinet must be as long as its header says.
bool IsWhole(std::span<const std::uint8_t> bytes, ArchiveFormat format) {
  if (format == ArchiveFormat::Cab) return ReadLe32(bytes, CabHeaderOffset::CabinetBytes) <= bytes.size();
  return true;
}

// libarchive turns the names it reads (UTF-16 in 7z, UTF-8 or the code
// page in CAB and RAR) into the multibyte text of the current locale,
// and gives none at all for a name the locale cannot spell: the C locale
// of a child spells no name that is not ASCII. So the reader runs in the
// UTF-8 locale of this thread only, made before any child is started
// (a child's sandbox opens no locale file). Null when the system has no
// C.UTF-8.
locale_t Utf8Locale() {
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

// The locale of this thread while it lives.
class ThreadLocale {
 public:
  explicit ThreadLocale(locale_t locale)
      : previous_(locale != nullptr ? ::uselocale(locale) : static_cast<locale_t>(nullptr)) {}
  ~ThreadLocale() {
    if (previous_ != nullptr) ::uselocale(previous_);
  }
  ThreadLocale(const ThreadLocale&) = delete;
  ThreadLocale& operator=(const ThreadLocale&) = delete;

 private:
  locale_t previous_;
};

// The stored name: as UTF-8 when libarchive can give it so, otherwise the
// text of the locale (UTF-8 too).
const char* PathOf(archive_entry* entry) {
  if (const char* utf8 = La().archive_entry_pathname_utf8(entry)) return utf8;
  return La().archive_entry_pathname(entry);
}

// CAB and RAR keep DOS dates and times, which libarchive turns into a host
// time: a word of 0 (no date, as DOS shows it 00-00-1980) comes out before
// 1980, which no DOS date can be, and is given back as 0.
bool KeepsDosStamps(ArchiveFormat format) { return format == ArchiveFormat::Cab || format == ArchiveFormat::Rar; }

bool BeforeDosDates(std::time_t when) {
  std::tm local{};
  return localtime_r(&when, &local) != nullptr && local.tm_year + 1900 < 1980;
}

ArchiveEntry EntryOf(archive_entry* entry, const char* path, ArchiveFormat format) {
  ArchiveEntry result;
  result.path = path;
  result.directory = La().archive_entry_filetype(entry) == AE_IFDIR;
  const la_int64_t size = La().archive_entry_size_is_set(entry) ? La().archive_entry_size(entry) : 0;
  result.size = size > 0 ? static_cast<std::uint64_t>(size) : 0;
  if (La().archive_entry_mtime_is_set(entry)) {
    const std::time_t modified = La().archive_entry_mtime(entry);
    if (!KeepsDosStamps(format) || !BeforeDosDates(modified)) result.stamp = FatStampFromTime(modified);
  }
  result.attributes = (La().archive_entry_perm(entry) & S_IWUSR) != 0 ? 0x20 : 0x21;
  return result;
}

}  // namespace

const char* LibarchiveFile() { return LibarchiveLibrary().FileName(); }

std::string LoadLibarchiveLibrary() {
  // Member names are read in UTF-8; the locale is made here, in the child,
  // while it may still read the system's files.
  Utf8Locale();
  if (LoadLibarchive() != nullptr) return {};
  const std::string& problem = LibarchiveLibrary().Problem();
  return problem.empty() ? std::string(LibarchiveFile()) + ": cannot be loaded" : problem;
}

std::string LibarchiveProblem() { return LibarchiveLibrary().Problem(); }

bool ReadLibarchiveEntries(std::span<const std::uint8_t> bytes, ArchiveFormat format,
                           std::vector<ArchiveEntry>& entries) {
  entries.clear();
  if (LoadLibarchive() == nullptr) return false;
  const ThreadLocale utf8(Utf8Locale());
  const std::unique_ptr<archive, ArchiveFree> reader(La().archive_read_new());
  if (!IsWhole(bytes, format)) return false;
  if (!reader || !EnableFormat(reader.get(), format)) return false;
  if (La().archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    return false;
  }
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = La().archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) return true;
    // A warning is a name that could not be converted, not damage.
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return false;
    if (La().archive_entry_is_encrypted(entry) != 0) return false;
    const char* path = PathOf(entry);
    if (path == nullptr || std::char_traits<char>::length(path) > MaxArchivePathBytes) {
      return false;
    }
    if (entries.size() == MaxArchiveEntries) return false;
    entries.push_back(EntryOf(entry, path, format));
  }
}

}  // namespace calvo
