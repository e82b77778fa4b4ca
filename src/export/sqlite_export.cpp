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
#include <span>
#include <string>

#include "catalog/record_layout.h"
#include "loader/optional_library.h"
#include "export/catalog_walk.h"
#include "export/export_columns.h"
#include "export/file_line_fields.h"
#include "text/progress_line.h"

namespace calvo {

namespace {

// SQLite, opened the first time a database is written.
#define CALVODIR_SQLITE_FUNCTIONS(X)                                                                                 \
  X(sqlite3_bind_int64)                                                                                              \
  X(sqlite3_bind_null) X(sqlite3_bind_text) X(sqlite3_clear_bindings) X(sqlite3_close) X(sqlite3_errmsg)             \
      X(sqlite3_errstr) X(sqlite3_exec) X(sqlite3_finalize) X(sqlite3_free) X(sqlite3_open_v2) X(sqlite3_prepare_v2) \
          X(sqlite3_reset) X(sqlite3_step)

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

// A table's columns as CREATE TABLE declares them and INSERT names them,
// in the order of export/export_columns.h, so that the n-th column bound
// is ?n.
struct TableColumns {
  std::string declarations, names, places;
  int count = 0;
  template <typename Column>
  void Add(std::span<const Column> table, SqliteColumn Column::*slot) {
    for (const Column& column : table) {
      const char* declaration = (column.*slot).declaration;
      if (declaration == nullptr) continue;
      if (count > 0) {
        declarations += ", ";
        names += ", ";
        places += ", ";
      }
      declarations += declaration;
      names.append(declaration, std::strcspn(declaration, " "));
      places += "?" + std::to_string(++count);
    }
  }
  std::string Insert(const char* table) const {
    return std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" + places + ")";
  }
};

// disks: a disk's record, then its sidecar values. files: the disk of
// each line, then the line's; id, the order of the lines, is SQLite's own
// row number.
TableColumns DiskTableColumns() {
  TableColumns columns;
  columns.Add(DiskColumns(), &DiskColumn::disks);
  columns.Add(DiskSumColumns(), &DiskColumn::disks);
  return columns;
}
TableColumns FileTableColumns() {
  TableColumns columns;
  columns.Add(DiskColumns(), &DiskColumn::files);
  columns.Add(FileColumns(), &FileColumn::files);
  return columns;
}
std::string Schema() {
  return "CREATE TABLE disks (" + DiskTableColumns().declarations + ");CREATE TABLE files (id INTEGER PRIMARY KEY, " +
         FileTableColumns().declarations + ");";
}
constexpr const char* Indexes = "CREATE INDEX files_name ON files(name); CREATE INDEX files_disk ON files(disk);";

struct DatabaseCloser {
  void operator()(sqlite3* db) const { Sq().sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { Sq().sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Each disk and file line as one row; the first failure stops the rows
// and is kept.
class SqliteRows : public CatalogVisitor {
 public:
  explicit SqliteRows(sqlite3* db) : db_(db) {
    disk_ = Prepare(DiskTableColumns().Insert("disks").c_str());
    file_ = Prepare(FileTableColumns().Insert("files").c_str());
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
  void Bind(sqlite3_stmt* statement, int column, ExportForm form, const ColumnValue& value);
  void Step(sqlite3_stmt* statement);

  sqlite3* db_;
  Statement disk_, file_;
  const CatalogSums* sums_ = nullptr;
  std::string diskRecord_;
  DiskRow diskRow_;  // over diskRecord_
  MemberArchive archive_;
  std::string value_, text_;
  std::string error_;
};

// A value not known, and a sidecar's empty text, are NULL. A Number (or
// Flag) is an integer when all digits, NULL when blank, else text.
void SqliteRows::Bind(sqlite3_stmt* statement, int column, ExportForm form, const ColumnValue& value) {
  if (!value.known || (value.utf8 && value.text.empty())) {
    Sq().sqlite3_bind_null(statement, column);
    return;
  }
  if (form == ExportForm::Number || form == ExportForm::Flag) {
    const std::string_view digits = TrimmedBlanks(value.text);
    if (digits.empty()) {
      Sq().sqlite3_bind_null(statement, column);
      return;
    }
    if (digits.size() <= 18 && digits.find_first_not_of("0123456789") == std::string_view::npos) {
      Sq().sqlite3_bind_int64(statement, column, std::strtoll(std::string(digits).c_str(), nullptr, 10));
      return;
    }
    form = ExportForm::Trimmed;
  }
  text_.clear();
  AppendColumnText(text_, form, value);
  Sq().sqlite3_bind_text(statement, column, text_.data(), static_cast<int>(text_.size()), SQLITE_TRANSIENT);
}

void SqliteRows::Step(sqlite3_stmt* statement) {
  if (Sq().sqlite3_step(statement) != SQLITE_DONE) Failed();
  // The reset readies the statement for the next row; bindings survive it, so they are cleared
  // separately.
  Sq().sqlite3_reset(statement);
  Sq().sqlite3_clear_bindings(statement);
}

void SqliteRows::BeginDisk(std::int32_t number, std::string_view record) {
  if (!error_.empty()) return;
  diskRecord_ = record;
  diskRow_ = DiskRowOf(number, diskRecord_, sums_);
  archive_.Reset();
  sqlite3_stmt* s = disk_.get();
  int index = 0;
  for (const DiskColumn& column : DiskColumns())
    if (column.disks.declaration != nullptr) Bind(s, ++index, column.disks.form, column.value(diskRow_, value_));
  for (const DiskColumn& column : DiskSumColumns())
    if (column.disks.declaration != nullptr) Bind(s, ++index, column.disks.form, column.value(diskRow_, value_));
  Step(s);
}

void SqliteRows::FileLineAt(std::int32_t record, std::string_view fileEntry) {
  if (!error_.empty()) return;
  FileRow file{SplitFileLine(fileEntry), archive_.Next(fileEntry)};
  if (sums_ != nullptr) file.sums = sums_->FileOf(record, fileEntry, diskRow_.number);
  sqlite3_stmt* s = file_.get();
  int index = 0;
  for (const DiskColumn& column : DiskColumns())
    if (column.files.declaration != nullptr) Bind(s, ++index, column.files.form, column.value(diskRow_, value_));
  for (const FileColumn& column : FileColumns())
    if (column.files.declaration != nullptr) Bind(s, ++index, column.files.form, column.value(file, value_));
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
  // data/cat.db gives data/.cat.db.XXXXXX, and mkstemp overwrites the six X to make a name not in
  // use. The same folder keeps the later rename within one file system, where it replaces the
  // target in one step.
  std::string path = folder + "." + name + ".XXXXXX";
  int fd = ::mkstemp(path.data());
  if (fd < 0) {
    error = "cannot make a file beside " + out + ": " + std::strerror(errno);
    return {};
  }
  // umask can only be read by setting it, so it is set to 0 and put back at once. mkstemp made the
  // file for its owner alone; with a mask of 022 it becomes 0644.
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
  if (error.empty()) error = Execute(db, Schema().c_str());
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
