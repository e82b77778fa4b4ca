#include "export/sqlite_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "catalog/file_line.h"
#include "catalog/record_layout.h"
#include "loader/optional_library.h"
#include "export/catalog_walk.h"
#include "export/file_line_fields.h"
#include "export/sum_columns.h"
#include "text/cp437.h"
#include "text/progress_line.h"

namespace calvo {

namespace {

// SQLite, opened the first time a database is written.
#define CALVODIR_SQLITE_FUNCTIONS(X)                                                                             \
  X(sqlite3_bind_int)                                                                                            \
  X(sqlite3_bind_int64) X(sqlite3_bind_null) X(sqlite3_bind_text) X(sqlite3_clear_bindings) X(sqlite3_close)     \
      X(sqlite3_errmsg) X(sqlite3_errstr) X(sqlite3_exec) X(sqlite3_finalize) X(sqlite3_free) X(sqlite3_open_v2) \
          X(sqlite3_prepare_v2) X(sqlite3_reset) X(sqlite3_step)

struct SqliteFunctions {
  CALVODIR_SQLITE_FUNCTIONS(CALVODIR_LIBRARY_MEMBER)
};

SqliteFunctions sqliteFunctions;

// The message when SQLite cannot be loaded, empty when it was.
std::string LoadSqlite() {
  static OptionalLibrary library("libsqlite3.so.0", "CALVODIR_SONAME_SQLITE", "libsqlite3-0");
  SqliteFunctions& functions = sqliteFunctions;
  const bool found = true CALVODIR_SQLITE_FUNCTIONS(CALVODIR_LIBRARY_FIND);
  return found ? std::string() : library.Problem();
}

// Only called once LoadSqlite has succeeded.
const SqliteFunctions& Sq() { return sqliteFunctions; }

constexpr const char* Schema =
    "CREATE TABLE disks (number INTEGER PRIMARY KEY, name TEXT, description TEXT, type TEXT,"
    " free_space INTEGER, set_part INTEGER, set_total INTEGER,"
    " disk_size INTEGER, disk_crc32 TEXT, disk_md5 TEXT, disk_sha1 TEXT, source_kind TEXT, source_crc32 TEXT,"
    " source_md5 TEXT, source_sha1 TEXT, bad_sectors INTEGER, box TEXT, shelf TEXT, position TEXT,"
    " condition TEXT, label_text TEXT, note TEXT, title TEXT, year TEXT, publisher TEXT, dump TEXT);"
    "CREATE TABLE files (id INTEGER PRIMARY KEY, disk INTEGER NOT NULL REFERENCES disks(number),"
    " name TEXT, extension TEXT, size INTEGER, date TEXT, time TEXT, attributes TEXT, member INTEGER,"
    " archive TEXT, path TEXT, crc32 TEXT, sha1 TEXT);";
constexpr const char* Indexes = "CREATE INDEX files_name ON files(name); CREATE INDEX files_disk ON files(disk);";
// The sidecar's columns (export/sum_columns.h) follow the record's.
constexpr const char* InsertDisk =
    "INSERT INTO disks VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18,"
    " ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26)";
constexpr const char* InsertFile =
    "INSERT INTO files (disk, name, extension, size, date, time, attributes, member, archive, path, crc32, sha1)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";

struct DatabaseCloser {
  void operator()(sqlite3* db) const { Sq().sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { Sq().sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// mm-dd-yyyy as yyyy-mm-dd; as it is when it is not that form.
std::string IsoDate(std::string_view date) {
  if (date.size() != 10 || date[2] != '-' || date[5] != '-') return std::string(date);
  return std::string(date.substr(6, 4)) + "-" + std::string(date.substr(0, 2)) + "-" + std::string(date.substr(3, 2));
}

// Each disk and file line as one row; the first failure stops the rows
// and is kept.
class SqliteRows : public CatalogVisitor {
 public:
  explicit SqliteRows(sqlite3* db) : db_(db) {
    disk_ = Prepare(InsertDisk);
    file_ = Prepare(InsertFile);
  }
  void Sums(const CatalogSums& sums) override { sums_ = &sums; }
  void BeginDisk(std::int32_t number, std::string_view record) override;
  void FileLineAt(std::int32_t record, std::string_view fileEntry) override;
  void FileLine(std::string_view fileEntry) override { FileLineAt(0, fileEntry); }
  void EndDisk() override {}
  const std::string& error() const { return error_; }

 private:
  Statement Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (Sq().sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) Failed();
    return Statement(statement);
  }
  void Failed() {
    if (error_.empty()) error_ = Sq().sqlite3_errmsg(db_);
  }
  void Text(sqlite3_stmt* statement, int column, std::string_view cp437);
  void Number(sqlite3_stmt* statement, int column, std::string_view text);
  void Step(sqlite3_stmt* statement);

  sqlite3* db_;
  // A UTF-8 value of the sidecar's; NULL when empty (not known).
  void Utf8(sqlite3_stmt* statement, int column, const std::string& text) {
    if (text.empty()) {
      Sq().sqlite3_bind_null(statement, column);
    } else {
      Sq().sqlite3_bind_text(statement, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
  }
  Statement disk_, file_;
  const CatalogSums* sums_ = nullptr;
  std::int32_t diskNumber_ = 0;
  MemberArchive archive_;
  std::string scratch_;
  std::string error_;
};

void SqliteRows::Text(sqlite3_stmt* statement, int column, std::string_view cp437) {
  scratch_.clear();
  AppendUtf8Trimmed(scratch_, TrimmedBlanks(cp437));
  Sq().sqlite3_bind_text(statement, column, scratch_.data(), static_cast<int>(scratch_.size()), SQLITE_TRANSIENT);
}

// Digits as an integer; nothing (NULL) when blank; any other text as text.
void SqliteRows::Number(sqlite3_stmt* statement, int column, std::string_view text) {
  std::string_view digits = TrimmedBlanks(text);
  if (digits.empty()) {
    Sq().sqlite3_bind_null(statement, column);
  } else if (digits.size() <= 18 && digits.find_first_not_of("0123456789") == std::string_view::npos) {
    Sq().sqlite3_bind_int64(statement, column, std::strtoll(std::string(digits).c_str(), nullptr, 10));
  } else {
    Text(statement, column, digits);
  }
}

void SqliteRows::Step(sqlite3_stmt* statement) {
  if (Sq().sqlite3_step(statement) != SQLITE_DONE) Failed();
  Sq().sqlite3_reset(statement);
  Sq().sqlite3_clear_bindings(statement);
}

void SqliteRows::BeginDisk(std::int32_t number, std::string_view record) {
  if (!error_.empty()) return;
  diskNumber_ = number;
  archive_.Reset();
  sqlite3_stmt* s = disk_.get();
  Sq().sqlite3_bind_int(s, 1, number);
  Text(s, 2, RecordField(record, DiskRecordOffset::DiskName));
  Text(s, 3, RecordField(record, DiskRecordOffset::Description));
  Text(s, 4, RecordField(record, DiskRecordOffset::DiskType));
  Number(s, 5, RecordField(record, DiskRecordOffset::FreeSpace));
  Number(s, 6, RecordField(record, DiskRecordOffset::SetPart));
  Number(s, 7, RecordField(record, DiskRecordOffset::SetTotal));
  const DiskSumValues values = sums_ != nullptr ? DiskSumsOf(*sums_, number) : DiskSumValues{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int column = 8 + static_cast<int>(i);
    // The size and the count of bad sectors are numbers.
    if ((i == 0 || i == 8) && !values[i].empty())
      Number(s, column, values[i]);
    else
      Utf8(s, column, values[i]);
  }
  Step(s);
}

void SqliteRows::FileLineAt(std::int32_t record, std::string_view fileEntry) {
  if (!error_.empty()) return;
  FileLineFields line = SplitFileLine(fileEntry);
  const std::string_view archive = archive_.Next(fileEntry);
  sqlite3_stmt* s = file_.get();
  Sq().sqlite3_bind_int(s, 1, diskNumber_);
  Text(s, 2, line.name);
  std::size_t dot = line.name.find('.');
  Text(s, 3, dot == std::string_view::npos ? std::string_view{} : line.name.substr(dot + 1));
  Number(s, 4, line.size);
  Text(s, 5, IsoDate(line.date));
  Text(s, 6, line.time);
  char letters[6];
  Text(s, 7, PresentLetters(line.attributes, letters));
  Sq().sqlite3_bind_int(s, 8, line.member ? 1 : 0);
  // The archive a member came from; NULL for the other lines.
  if (line.member) Text(s, 9, archive);
  const FileSumValues values = sums_ != nullptr ? FileSumsOf(*sums_, record, fileEntry, diskNumber_) : FileSumValues{};
  for (std::size_t i = 0; i < values.size(); ++i) Utf8(s, 10 + static_cast<int>(i), values[i]);
  Step(s);
  CountProgress();
}

std::string Execute(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (Sq().sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return {};
  std::string error = message ? message : Sq().sqlite3_errmsg(db);
  Sq().sqlite3_free(message);
  return error;
}

}  // namespace

namespace {

// A new file beside out, as sqlite3 will fill it: mode as a new file of
// this user would get. Empty when it could not be made (error says why).
std::string TemporaryBeside(const std::string& out, std::string& error) {
  std::size_t slash = out.rfind('/');
  std::string folder = slash == std::string::npos ? "" : out.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? out : out.substr(slash + 1);
  std::string path = folder + "." + name + ".XXXXXX";
  int fd = ::mkstemp(path.data());
  if (fd < 0) {
    error = "cannot make a file beside " + out + ": " + std::strerror(errno);
    return {};
  }
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  return path;
}

// The file's bytes on the disk before the rename makes it the database.
std::string Synced(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    std::string error = "cannot sync " + path + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return error;
  }
  ::close(fd);
  return {};
}

// Schema, rows and indexes in one transaction; the journal is off, since
// a failed file is removed and never renamed.
std::string Fill(sqlite3* db, std::string_view base) {
  std::string error = Execute(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;");
  if (error.empty()) error = Execute(db, Schema);
  if (!error.empty()) return error;
  SqliteRows rows(db);
  if (!rows.error().empty()) return rows.error();
  WalkResult walk = WalkCatalog(base, rows);
  if (!walk.ok) return walk.error;
  if (!rows.error().empty()) return rows.error();
  error = Execute(db, Indexes);
  return error.empty() ? Execute(db, "COMMIT;") : error;
}

}  // namespace

std::string ExportSqlite(std::string_view base, const std::string& out) {
  static const std::string missing = LoadSqlite();
  if (!missing.empty()) return "an SQLite database needs SQLite: " + missing;
  std::string error;
  std::string temporary = TemporaryBeside(out, error);
  if (temporary.empty()) return error;
  // Ctrl-C or another ending signal leaves no half-made file beside out.
  RemovedOnEndSignal removed(temporary);
  ProgressLine progress("exporting", "file records");
  sqlite3* opened = nullptr;
  int status = Sq().sqlite3_open_v2(temporary.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
  std::unique_ptr<sqlite3, DatabaseCloser> db(opened);
  error = status == SQLITE_OK ? Fill(db.get(), base) : Sq().sqlite3_errstr(status);
  if (error.empty() && Sq().sqlite3_close(db.release()) != SQLITE_OK) error = "cannot close " + temporary;
  if (error.empty()) error = Synced(temporary);
  if (error.empty() && std::rename(temporary.c_str(), out.c_str()) != 0)
    error = "cannot rename " + temporary + " to " + out + ": " + std::strerror(errno);
  if (!error.empty()) {
    db.reset();
    ::unlink(temporary.c_str());
  }
  return error;
}

}  // namespace calvo
