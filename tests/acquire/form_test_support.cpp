/*
 * Feeds the program keys, clicks and clock time through the headless platform, and stands in for
 * floppies by pointing each drive's environment variable at a folder. The environment outlives a
 * fixture, so both drives are emptied before and after each test. OpenEmptyCatalogue sets up the
 * catalogue under the fixed name TEST, which Disk and File read back.
 */
#include "form_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "acquire/batch_add.h"
#include "catalog/catalog_files.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// Takes over the stream: it reads from the start and then closes it, which also deletes a tmpfile,
// so each stream can be read only once.
std::string ReadStream(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, got);
  std::fclose(file);
  return text;
}

}  // namespace

BatchResult RunBatch(const std::vector<std::string>& arguments) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  BatchResult result;
  result.status = RunBatchAdd(arguments, out, err, false);
  result.out = ReadStream(out);
  result.err = ReadStream(err);
  return result;
}

FormTest::FormTest() {
  EmptyDrive('A');
  EmptyDrive('B');
}

FormTest::~FormTest() {
  EmptyDrive('A');
  EmptyDrive('B');
}

void FormTest::Choose(char key, int seconds) {
  platform.Key(static_cast<unsigned char>(key));
  Seconds(seconds);
}

void FormTest::Click(int row, int column) {
  platform.MouseAt(row, column, true);
  platform.Wait(100);
  platform.MouseAt(row, column, false);
}

void FormTest::Type(std::string_view keys) {
  for (char c : keys) {
    // 72 is the scan code of Up, which goes in as an extended key.
    if (c == '\x18')
      platform.ExtendedKey(72);
    else
      platform.Key(static_cast<unsigned char>(c));
  }
}

void FormTest::OpenEmptyCatalogue() {
  DatabaseName = "TEST";
  ASSERT_TRUE(CreateCatalogFiles(DatabaseName));
  NextDiskRecord = 1;
  NextFileRecord = 1;
}

void FormTest::InsertFolder(char drive, const std::vector<FloppyFile>& files) {
  std::filesystem::path folder = std::filesystem::path(directory.path()) / ("floppy" + std::string(1, drive));
  std::filesystem::create_directories(folder);
  // Each ofstream closes at the end of its statement, so the contents are written before the drive
  // points here. A second call for the same drive adds to the folder already there.
  for (const FloppyFile& file : files) std::ofstream(folder / file.name) << file.content;
  setenv(DriveVariableName(drive).c_str(), folder.c_str(), 1);
}

void FormTest::EmptyDrive(char drive) { unsetenv(DriveVariableName(drive).c_str()); }

// Gives -1 when the size cannot be read, so a missing file is told from an empty one.
std::int64_t FormTest::FileLength(const std::string& name) const {
  std::error_code error;
  auto length = std::filesystem::file_size(name, error);
  return error ? -1 : static_cast<std::int64_t>(length);
}

DiskRecord FormTest::Disk(std::int32_t n) const {
  auto read = ReadDiskRecord("TEST", n);
  EXPECT_TRUE(read.ok()) << "disk record " << n << ": " << read.error;
  return read.value;
}

FileRecord FormTest::File(std::int32_t n) const {
  auto read = ReadFileRecord("TEST", n);
  EXPECT_TRUE(read.ok()) << "file record " << n << ": " << read.error;
  return read.value;
}

std::vector<FloppyFile> ThreeFiles() {
  return {{"README.TXT", "hello"}, {"GAME.EXE", std::string(1234, 'x')}, {"DATA.DAT", ""}};
}

}  // namespace calvo
