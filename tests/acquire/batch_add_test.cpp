// calvodir --add: a shelf of images into a catalogue without the screens,
// byte for byte what ADD TO FILE with all files writes, skipping what the
// catalogue already holds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "acquire/batch_add.h"
#include "acquire/batch_images.h"
#include "acquire/disk_editor.h"
#include "form_test_support.h"
#include "catalog/catalog_sums.h"
#include "catalog/shared_state.h"
#include "support/container_fixtures.h"
#include "support/fat_image_builder.h"
#include "support/fixtures.h"
#include "support/track_image_fixtures.h"
#include "media/fat_layout.h"

namespace calvo {

namespace {

// A shelf of three images: a labelled 1.44 MB disk in an ImageDisk file, an
// unlabelled 720 KB raw image and a damaged one (random bytes).
class BatchAddTest : public FormTest {
 protected:
  BatchAddTest() : labelled("-F 12", 1440), unlabelled("-F 12", 720) {
    labelled.SetLabel("GAMES");
    AddBreadthFirstTree(labelled);
    unlabelled.AddFile("README.TXT", "read me");
    unlabelled.MakeDirectory("DOCS");
    unlabelled.AddFile("DOCS\\A.DOC", "a");
    shelf = directory.path() + "/shelf";
    std::filesystem::create_directory(shelf);
    std::string why;
    if (!ConvertImage(labelled.Path(), "imd", shelf + "/1-games.imd", why)) {
      ADD_FAILURE() << why;
    }
    RunCommand("cp " + ShellQuoted(unlabelled.Path()) + " " + ShellQuoted(shelf + "/2-work.img"));
    std::vector<std::uint8_t> noise(5000);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
    FatImage::WriteFile(shelf + "/3-broken.img", noise);
  }

  FatImage labelled, unlabelled;
  std::string shelf;
};

TEST_F(BatchAddTest, FolderAddsTheGoodImagesAndReportsTheDamagedOne) {
  const BatchResult first = RunBatch({"--add", "SHELF", shelf});
  EXPECT_EQ(first.status, BatchSomeSkipped) << first.err;
  EXPECT_EQ(first.out, "00001 GAMES, 6 files: " + shelf +
                           "/1-games.imd\n"
                           "00002 2-WORK, 2 files: " +
                           shelf +
                           "/2-work.img\n"
                           "skipped " +
                           shelf + "/3-broken.img: no readable disk (unknown format)\n");
  EXPECT_EQ(FileLength("SHELF.DSK"), 2 * DiskRecordLength);
  EXPECT_EQ(FileLength("SHELF.FIL"), 8 * FileRecordLength);
  const DiskRecord work = UnpackDiskRecord(ReadWholeFile("SHELF.DSK").substr(DiskRecordLength));
  EXPECT_EQ(work.DiskName, FitField("2-WORK", 40));
  EXPECT_EQ(work.Description, FitField("2-WORK.IMG", 40));
  EXPECT_EQ(work.DiskType, FitField("3 1/2 DD", 9));
  EXPECT_EQ(work.FirstFile, " 7     ");
  EXPECT_EQ(work.LastFile, " 8     ");
  EXPECT_EQ(work.SetPart + work.SetTotal, "      ");

  // The same images again: each is found in the catalogue, nothing is added.
  const std::string disks = ReadWholeFile("SHELF.DSK");
  const std::string files = ReadWholeFile("SHELF.FIL");
  const BatchResult second = RunBatch({"--add", "SHELF", shelf});
  EXPECT_EQ(second.status, BatchSomeSkipped);
  EXPECT_EQ(second.out, "skipped " + shelf +
                            "/1-games.imd: already in the catalogue as disk 00001\n"
                            "skipped " +
                            shelf +
                            "/2-work.img: already in the catalogue as disk 00002\n"
                            "skipped " +
                            shelf + "/3-broken.img: no readable disk (unknown format)\n");
  EXPECT_EQ(ReadWholeFile("SHELF.DSK"), disks);
  EXPECT_EQ(ReadWholeFile("SHELF.FIL"), files);
}

TEST_F(BatchAddTest, SameNameTypeAndSpaceButOtherFilesIsAdded) {
  ASSERT_EQ(RunBatch({"--add", "SHELF", shelf + "/2-work.img"}).status, BatchAllAdded);
  // Same size, same free space (one byte still takes a cluster), another
  // file name: a different disk.
  FatImage other("-F 12", 720);
  other.AddFile("README.TXT", "read me");
  other.MakeDirectory("DOCS");
  other.AddFile("DOCS\\B.DOC", "b");
  std::filesystem::create_directory(shelf + "/again");
  RunCommand("cp " + ShellQuoted(other.Path()) + " " + ShellQuoted(shelf + "/again/2-work.img"));
  const BatchResult result = RunBatch({"--add", "SHELF", shelf + "/again/2-work.img"});
  EXPECT_EQ(result.status, BatchAllAdded) << result.out;
  EXPECT_EQ(FileLength("SHELF.DSK"), 2 * DiskRecordLength);
}

TEST_F(BatchAddTest, BytesEqualThoseOfTheInteractiveAdd) {
  // Lower-case file names give upper-case descriptions, as the form (which
  // takes typed letters in upper case) would save them.
  ASSERT_EQ(RunBatch({"--add", "SHELF", shelf + "/1-games.imd", shelf + "/2-work.img"}).status, BatchAllAdded);
  // The same two disks through the form, typed with the names and
  // descriptions the batch gave them.
  OpenEmptyCatalogue();
  struct Typed {
    std::string image, name, description;
  };
  for (const Typed& disk :
       {Typed{"/1-games.imd", "GAMES", "1-GAMES.IMD"}, Typed{"/2-work.img", "2-WORK", "2-WORK.IMG"}}) {
    setenv("CALVODIR_DRIVE_A", (shelf + disk.image).c_str(), 1);
    Choose('a');
    Choose('e');
    Type(disk.name + "\r" + disk.description + "\r\r\r\r\r");
    Choose('f');
    ASSERT_NO_THROW(DiskEditor()) << DumpScreen();
  }
  EXPECT_EQ(ReadWholeFile("SHELF.DSK"), ReadWholeFile("TEST.DSK"));
  EXPECT_EQ(ReadWholeFile("SHELF.FIL"), ReadWholeFile("TEST.FIL"));
  EXPECT_EQ(FileLength("TEST.DSK"), 2 * DiskRecordLength);
  EXPECT_EQ(FileLength("TEST.FIL"), 8 * FileRecordLength);
}

// Name and description from the image's file name: ASCII letters in upper
// case (a CP437 letter stays as it is), the folder dropped, cut at 40.
TEST(BatchAddNames, NameAndDescriptionComeFromTheFileName) {
  struct Case {
    std::string path, name, description;
  } cases[] = {
      {"images/d04.img", "D04", "D04.IMG"},
      {"/shelf/Games Disk.IMA.gz", "GAMES DISK", "GAMES DISK.IMA.GZ"},
      {"caf\xc3\xa9.img", "CAF\x82", "CAF\x82.IMG"},  // UTF-8 e-acute is CP437 0x82
      {".hidden", ".HIDDEN", ".HIDDEN"},
      {"/x/" + std::string(45, 'a') + ".img", std::string(40, 'A'), std::string(40, 'A')},
      // Bytes that are not UTF-8, an overlong "A" among them, become "_"
      // each, as the typed text keeps them apart from its letters.
      {"/x/\xC1\x81.img", "__", "__.IMG"},
      {"/x/\xED\xA0\x80\xF0\x9F\x98\x80.img", "____", "____.IMG"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DiskNameFromPath(c.path), c.name) << c.path;
    EXPECT_EQ(DescriptionFromPath(c.path), c.description) << c.path;
  }
}

TEST_F(BatchAddTest, DryRunSaysWhatWouldBeAddedAndWritesNothing) {
  const BatchResult missing = RunBatch({"--add", "SHELF", shelf, "--dry-run"});
  EXPECT_EQ(missing.status, BatchSomeSkipped);
  EXPECT_EQ(missing.out, "would add 00001 GAMES, 6 files: " + shelf +
                             "/1-games.imd\n"
                             "would add 00002 2-WORK, 2 files: " +
                             shelf +
                             "/2-work.img\n"
                             "skipped " +
                             shelf + "/3-broken.img: no readable disk (unknown format)\n");
  EXPECT_FALSE(std::filesystem::exists("SHELF.DSK"));
  EXPECT_FALSE(std::filesystem::exists("SHELF.FIL"));

  ASSERT_EQ(RunBatch({"--add", "SHELF", shelf + "/2-work.img"}).status, BatchAllAdded);
  const std::string disks = ReadWholeFile("SHELF.DSK");
  // The same image twice in one dry run: the second is a duplicate of the
  // first even though neither is written.
  const BatchResult dry = RunBatch({"--add", "--dry-run", "SHELF", shelf + "/1-games.imd", shelf + "/1-games.imd"});
  EXPECT_EQ(dry.out, "would add 00002 GAMES, 6 files: " + shelf +
                         "/1-games.imd\n"
                         "skipped " +
                         shelf + "/1-games.imd: would be a duplicate of disk 00002 (planned)\n");
  // A disk the catalogue holds is still named as such.
  const BatchResult held = RunBatch({"--add", "--dry-run", "SHELF", shelf + "/2-work.img"});
  EXPECT_EQ(held.out, "skipped " + shelf + "/2-work.img: already in the catalogue as disk 00001\n");
  EXPECT_EQ(ReadWholeFile("SHELF.DSK"), disks);
  EXPECT_EQ(FileLength("SHELF.FIL"), 2 * FileRecordLength);
}

// Nothing to add: said on stderr with status 1, and no catalogue made, in
// a dry run too.
TEST_F(BatchAddTest, AFolderWithNoImageSaysSoAndMakesNothing) {
  const std::string empty = directory.path() + "/empty";
  std::filesystem::create_directories(empty + "/sub/deeper");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--add", "SHELF", empty},
        std::vector<std::string>{"--add", "SHELF", empty, empty + "/sub", "--dry-run"}}) {
    const BatchResult result = RunBatch(arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("no image found in " + empty), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists("SHELF.DSK"));
    EXPECT_FALSE(std::filesystem::exists("SHELF.FIL"));
  }
}

// An image the user may not read is skipped with the reason, not taken
// for a damaged disk.
TEST_F(BatchAddTest, AnImageThatCannotBeOpenedSaysWhy) {
  const std::string locked = shelf + "/2-work.img";
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  ::chmod(directory.path().c_str(), 0777);
  BatchResult result;
  {
    AsNobody nobody;
    result = RunBatch({"--add", "--dry-run", "SHELF", locked, shelf + "/3-broken.img"});
  }
  ::chmod(locked.c_str(), 0644);
  EXPECT_EQ(result.out, "skipped " + locked +
                            ": permission denied\n"
                            "skipped " +
                            shelf + "/3-broken.img: no readable disk (unknown format)\n");
}

// A disk whose one sub-directory's cluster holds no directory is kept with
// what was read before it, and the report says a part could not be read.
TEST_F(BatchAddTest, ADamagedSubDirectoryKeepsTheDisk) {
  FatImage image("-F 12", 720);
  image.SetLabel("HALF");
  AddBreadthFirstTree(image);
  std::vector<std::uint8_t> bytes = image.Bytes();
  const std::optional<FatLayout> layout = ParseFatLayout(std::span(bytes).first(512), bytes.size());
  ASSERT_TRUE(layout);
  // Y's entry in the root: its cluster is wiped, "." and all.
  const std::string y = "Y          ";
  const auto at = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(layout->rootOffset),
                              bytes.begin() + static_cast<std::ptrdiff_t>(layout->rootOffset + layout->rootBytes),
                              y.begin(), y.end());
  ASSERT_NE(at, bytes.end());
  const std::size_t entry = static_cast<std::size_t>(at - bytes.begin());
  const unsigned cluster = bytes[entry + 26] | bytes[entry + 27] << 8;
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(layout->dataOffset + (cluster - 2) * layout->clusterBytes),
              layout->clusterBytes, std::uint8_t{0});
  const std::string path = directory.path() + "/half.img";
  FatImage::WriteFile(path, bytes);
  const BatchResult result = RunBatch({"--add", "SHELF", path});
  EXPECT_EQ(result.status, BatchAllAdded) << result.err;
  // The label, A.TXT and B.TXT of the root and C.TXT of X, read before Y.
  EXPECT_EQ(result.out, "00001 HALF, 4 files: " + path + " (part of the disk could not be read)\n");
}

// A KryoFlux stream set in a folder is one disk, named after its folder;
// an SCP with a sector no revolution read says how many.
TEST_F(BatchAddTest, AStreamSetIsOneDiskAndBadSectorsAreCounted) {
  FatImage image("-F 12", 360);
  image.SetLabel("FLUX");
  AddBreadthFirstTree(image);
  image.AddFile("BIG.BIN", std::string(30000, 'x'));
  const std::vector<std::uint8_t> raw = image.Bytes();
  const std::string shelf2 = directory.path() + "/flux";
  std::filesystem::create_directories(shelf2 + "/GAMES1");
  WriteKryoFluxSet(raw, shelf2 + "/GAMES1");
  FatImage::WriteFile(shelf2 + "/spoilt.scp", MakeScp(raw, 2, {SpoiltSector{1, 1, 5, {0, 1}}}));
  // The same disk twice: the second is the first again.
  const BatchResult result = RunBatch({"--add", "SHELF", shelf2, "--dry-run"});
  EXPECT_EQ(result.status, BatchSomeSkipped) << result.err;
  EXPECT_EQ(result.out, "would add 00001 FLUX, 7 files: " + shelf2 +
                            "/GAMES1/track00.0.raw\n"
                            "skipped " +
                            shelf2 + "/spoilt.scp: would be a duplicate of disk 00001 (planned)\n");
  const BatchResult spoilt = RunBatch({"--add", "SHELF", shelf2 + "/spoilt.scp", "--dry-run"});
  EXPECT_EQ(spoilt.out, "would add 00001 FLUX, 7 files: " + shelf2 + "/spoilt.scp (1 sector unreadable)\n");
  // Added, the disk keeps the count beside its hashes.
  const BatchResult added = RunBatch({"--add", "SPOILT", shelf2 + "/spoilt.scp"});
  ASSERT_EQ(added.status, BatchAllAdded) << added.err;
  const CatalogRead<CatalogSums> sums = ReadCatalogSums("SPOILT");
  ASSERT_TRUE(sums.ok()) << sums.error;
  ASSERT_EQ(sums.value.disks.count(1), 1u);
  EXPECT_EQ(sums.value.disks.at(1).badSectors, 1);
}

TEST_F(BatchAddTest, DamagedContainersAreSkippedAndNothingIsSaved) {
  const std::string damaged = directory.path() + "/damaged";
  std::filesystem::create_directory(damaged);
  const std::string imd = ReadWholeFile(shelf + "/1-games.imd");
  auto write = [&](const std::string& name, const std::string& bytes) {
    FatImage::WriteFile(damaged + "/" + name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  };
  write("cut.imd", imd.substr(0, imd.size() / 3));
  write("garbage.imd", imd.substr(0, 200) + std::string(30000, '\xA5'));
  write("td.td0", std::string("TD\0", 3) + std::string(5000, '\x33'));
  write("cq.cqm", "CQ\x14" + std::string(5000, '\x77'));
  write("gz.img.gz", "\x1f\x8b" + std::string(100, '\x01'));
  const BatchResult result = RunBatch({"--add", "SHELF", damaged});
  EXPECT_EQ(result.status, BatchSomeSkipped) << result.err;
  for (const char* name : {"cq.cqm", "cut.imd", "garbage.imd", "gz.img.gz", "td.td0"}) {
    const std::string why = std::string(name) == "gz.img.gz" ? "damaged gzip" : "damaged container or decoder failure";
    EXPECT_NE(result.out.find("skipped " + damaged + "/" + name + ": no readable disk (" + why + ")\n"),
              std::string::npos)
        << result.out;
  }
  EXPECT_EQ(FileLength("SHELF.DSK"), 0);
  EXPECT_EQ(FileLength("SHELF.FIL"), 0);
}

// Makes a file unwritable even for root, where the file system allows it;
// undone on destruction so that the directory can be removed.
class Unwritable {
 public:
  explicit Unwritable(const std::string& path) : path_(path) {
    ::chmod(path.c_str(), 0444);
    if (::access(path.c_str(), W_OK) == 0) SetImmutable(true);
  }
  ~Unwritable() {
    if (immutable_) SetImmutable(false);
    ::chmod(path_.c_str(), 0644);
  }
  bool Holds() const { return ::open(path_.c_str(), O_WRONLY | O_CLOEXEC) < 0; }

 private:
  void SetImmutable(bool on) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) immutable_ = on;
    }
    ::close(fd);
  }
  std::string path_;
  bool immutable_ = false;
};

TEST_F(BatchAddTest, ReadOnlyCatalogueIsAnErrorAndStaysUnchanged) {
  ASSERT_EQ(RunBatch({"--add", "SHELF", shelf + "/2-work.img"}).status, BatchAllAdded);
  const std::string disks = ReadWholeFile("SHELF.DSK");
  const std::string files = ReadWholeFile("SHELF.FIL");
  Unwritable lockedDisks("SHELF.DSK");
  Unwritable lockedFiles("SHELF.FIL");
  if (!lockedDisks.Holds() || !lockedFiles.Holds()) {
    GTEST_SKIP() << "this file system lets this user write a read-only file";
  }
  const BatchResult result = RunBatch({"--add", "SHELF", shelf + "/1-games.imd"});
  EXPECT_EQ(result.status, BatchError);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err, "");
  EXPECT_EQ(ReadWholeFile("SHELF.DSK"), disks);
  EXPECT_EQ(ReadWholeFile("SHELF.FIL"), files);
}

TEST_F(BatchAddTest, BadArgumentsAreErrorsThatWriteNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"--add"},
      {"--add", "SHELF"},
      {"--add", "BAD.NAME", shelf},
      {"--add", "../UP", shelf},
      {"--add", "SHELF", shelf + "/no-such-image.img"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments.size() > 1 ? arguments[1] : "");
    const BatchResult result = RunBatch(arguments);
    EXPECT_EQ(result.status, BatchError);
    EXPECT_NE(result.err, "");
    EXPECT_FALSE(std::filesystem::exists("SHELF.DSK"));
  }
}

// The catalogue is named as the search and the export name it: its
// letters in upper case, a .DSK or .FIL ending dropped.
TEST_F(BatchAddTest, TheCatalogueNameMayCarryItsEndingAndLowerCase) {
  for (const char* given : {"SHELF.DSK", "shelf", "Shelf.fil"}) {
    SCOPED_TRACE(given);
    const BatchResult result = RunBatch({"--add", given, shelf + "/2-work.img"});
    EXPECT_NE(result.status, BatchError) << result.err;
    EXPECT_EQ(FileLength("SHELF.DSK"), DiskRecordLength);
    EXPECT_FALSE(std::filesystem::exists("SHELF.DSK.DSK"));
    EXPECT_FALSE(std::filesystem::exists("shelf.DSK"));
  }
}

TEST_F(BatchAddTest, TheProgramRunsItFromTheCommandLine) {
  const std::string command =
      "timeout 60 " + std::string(CALVODIR_BINARY) + " --add SHELF " + ShellQuoted(shelf) + " 2>&1; echo \"status $?\"";
  const std::string output = RunCommand(command);
  EXPECT_NE(output.find("00002 2-WORK, 2 files"), std::string::npos) << output;
  EXPECT_NE(output.find("status 1"), std::string::npos) << output;
  // Not a terminal: no progress bar.
  EXPECT_EQ(output.find('\r'), std::string::npos) << output;
}

}  // namespace

namespace {

// Writes the ZIP 'name' with Python's zipfile; 'entries' is the statement
// that fills it through z.
void MakeZip(const std::string& name, const std::string& entries) {
  const std::string script = "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n" + entries + "\n";
  RunCommand("timeout 60 python3 -c " + ShellQuoted(script) + " " + name);
}

// --archives saves the files inside a disk's archives after the archive's
// own record; without it the file records are those of the disk's files
// alone, byte for byte.
TEST(BatchAddArchives, MembersOnlyWhenAsked) {
  TempDirectory directory;
  MakeZip("GAMES.ZIP", "    z.writestr(zipfile.ZipInfo('DOOM.WAD', (1993, 12, 10, 1, 0, 0)), 'wad')");
  FatImage image("-F 12", 1440);
  image.AddFile("GAMES.ZIP", ReadWholeFile("GAMES.ZIP"), "1994-01-02 03:04:06");
  image.AddFile("README.TXT", "read me", "1994-01-02 03:04:06");
  const std::string zipLine =
      "GAMES.ZIP " + std::string(15 - std::to_string(ReadWholeFile("GAMES.ZIP").size()).size(), ' ') +
      std::to_string(ReadWholeFile("GAMES.ZIP").size()) + " Bytes   01-02-1994     03:04:06  [A     ] 1     ";
  const std::string readmeLine = "README.TXT              7 Bytes   01-02-1994     03:04:06  [A     ] 1     ";
  const std::string memberLine = "DOOM.WAD                3 Bytes   12-10-1993     01:00:00 +[A     ] 1     ";

  EXPECT_EQ(RunBatch({"--add", "PLAIN", image.Path()}).status, BatchAllAdded);
  EXPECT_EQ(ReadWholeFile("PLAIN.FIL"), zipLine + readmeLine);
  ::setenv("CALVODIR_ARCHIVES", "0", 1);
  EXPECT_EQ(RunBatch({"--add", "ZERO", image.Path()}).status, BatchAllAdded);
  ::unsetenv("CALVODIR_ARCHIVES");
  EXPECT_EQ(ReadWholeFile("ZERO.FIL"), zipLine + readmeLine);
  EXPECT_EQ(RunBatch({"--add", "INSIDE", image.Path(), "--archives"}).status, BatchAllAdded);
  EXPECT_EQ(ReadWholeFile("INSIDE.FIL"), zipLine + memberLine + readmeLine);
  // The option lasts for its own run only.
  EXPECT_EQ(RunBatch({"--add", "AFTER", image.Path()}).status, BatchAllAdded);
  EXPECT_EQ(ReadWholeFile("AFTER.FIL"), zipLine + readmeLine);
}

// A member of an archive keeps in the sidecar the CRC-32 its archive stores
// (its data is not unpacked, so no SHA-1), under the archive's path.
TEST(BatchAddArchives, AMemberKeepsTheCrcItsArchiveStores) {
  TempDirectory directory;
  MakeZip("GAMES.ZIP", "    z.writestr(zipfile.ZipInfo('DOOM.WAD', (1993, 12, 10, 1, 0, 0)), 'wad')");
  FatImage image("-F 12", 1440);
  image.MakeDirectory("SHARE");
  image.AddFile("SHARE\\GAMES.ZIP", ReadWholeFile("GAMES.ZIP"), "1994-01-02 03:04:06");
  ASSERT_EQ(RunBatch({"--add", "CRC", image.Path(), "--archives"}).status, BatchAllAdded);
  const CatalogRead<CatalogSums> sums = ReadCatalogSums("CRC");
  ASSERT_TRUE(sums.ok()) << sums.error;
  const FileSums* member = nullptr;
  for (const auto& [record, file] : sums.value.files)
    if (file.name == "DOOM.WAD") member = &file;
  ASSERT_NE(member, nullptr) << "no sums for the member";
  EXPECT_EQ(member->crc32, "98c65860");  // zlib.crc32(b"wad")
  EXPECT_EQ(member->sha1, "");
  EXPECT_EQ(member->folder, "\\SHARE\\GAMES.ZIP");
}

// A disk of more lines than a disk holds is saved with the first 10,000,
// and the run says so, as the walk's message does, and ends with status 1.
TEST(BatchAddArchives, ADiskCutAtTheLimitIsReported) {
  TempDirectory directory;
  MakeZip("MANY.ZIP", "    for i in range(10000): z.writestr('F%05d' % i, '')");
  FatImage image("-F 12", 1440);
  image.AddFile("MANY.ZIP", ReadWholeFile("MANY.ZIP"), "1994-01-02 03:04:06");
  const BatchResult whole = RunBatch({"--add", "WHOLE", image.Path()});
  EXPECT_EQ(whole.status, BatchAllAdded);
  EXPECT_EQ(whole.err, "");
  const BatchResult cut = RunBatch({"--add", "CUT", image.Path(), "--archives"});
  EXPECT_EQ(cut.status, BatchSomeSkipped);
  EXPECT_NE(cut.err.find(image.Path() + ": TOO MANY FILES ON DISK, ONLY 10000 LISTED!!!"), std::string::npos)
      << cut.err;
  EXPECT_NE(cut.out.find("10000 files"), std::string::npos) << cut.out;
  EXPECT_EQ(std::filesystem::file_size("CUT.FIL"), 10000u * FileRecordLength);
}

// Without libarchive the members of CAB, RAR and 7z archives cannot be
// listed: the run names the library and its package, and ends with status
// 1; the archives the program reads itself are listed all the same.
TEST(BatchAddArchives, AMissingArchiveLibraryIsNamed) {
  TempDirectory directory;
  try {
    RunCommand("command -v 7z");
  } catch (const std::exception&) {
    GTEST_SKIP() << "7z is not installed: tools/install-deps.sh installs it";
  }
  WriteWholeFile("A.TXT", "alpha");
  RunCommand("timeout 60 7z a SEVEN.7Z A.TXT > /dev/null");
  RunCommand("timeout 60 zip -q PLAIN.ZIP A.TXT");
  FatImage image("-F 12", 1440);
  image.AddFile("SEVEN.7Z", ReadWholeFile("SEVEN.7Z"), "1994-01-02 03:04:06");
  image.AddFile("PLAIN.ZIP", ReadWholeFile("PLAIN.ZIP"), "1994-01-02 03:04:06");
  const std::string command = "CALVODIR_SONAME_LIBARCHIVE=libno-such-archive.so.13 timeout 60 " +
                              std::string(CALVODIR_BINARY) + " --add SHELF " + ShellQuoted(image.Path()) +
                              " --archives 2>&1; echo \"status $?\"";
  const std::string output = RunCommand(command);
  EXPECT_NE(output.find("the files inside CAB, RAR and 7z archives are not listed"), std::string::npos) << output;
  EXPECT_NE(output.find("libarchive13"), std::string::npos) << output;
  EXPECT_NE(output.find("status 1"), std::string::npos) << output;
  EXPECT_NE(output.find("3 files"), std::string::npos) << output;  // the two archives and the ZIP's member
}

// A member past 4 GiB keeps its size, ten digits ending in column 25.
TEST(BatchAddArchives, AMemberPast4GiBKeepsItsSize) {
  TempDirectory directory;
  FatImage image("-F 12", 720);
  image.AddFile("ZIP64.ZIP", ReadWholeFile(std::string(CALVODIR_SOURCE_DIR) + "/tests/drives/archives/zip64.zip"),
                "1994-01-02 03:04:06");
  ASSERT_EQ(RunBatch({"--add", "BIG", image.Path(), "--archives"}).status, BatchAllAdded);
  const std::string records = ReadWholeFile("BIG.FIL");
  ASSERT_EQ(records.size(), 2 * FileRecordLength);
  EXPECT_EQ(records.substr(FileRecordLength, FileLineLength),
            "HUGE.DAT       5368709120 Bytes   02-03-2001     04:05:06 +[A     ]");
}

// A self-extracting program keeps its own line, its members after it; a
// program that holds no archive is a program only. Formats are told by
// their content: a tar in gzip named .DAT is one.
TEST(BatchAddArchives, SelfExtractorsAndOtherFormatsOnADisk) {
  TempDirectory directory;
  const std::string fixtures = std::string(CALVODIR_SOURCE_DIR) + "/tests/drives/archives/";
  FatImage image("-F 12", 720);
  image.AddFile("SFXLHA.EXE", ReadWholeFile(fixtures + "sfxlha.exe"), "1994-01-02 03:04:06");
  image.AddFile("PLAIN.EXE", "MZ" + std::string(600, '\0'), "1994-01-02 03:04:06");
  image.AddFile("GAME.DAT", ReadWholeFile(fixtures + "game.tgz"), "1994-01-02 03:04:06");
  const BatchResult result = RunBatch({"--add", "SFX", image.Path(), "--archives"});
  ASSERT_EQ(result.status, BatchAllAdded) << result.err;
  std::vector<std::string> names;
  const std::string records = ReadWholeFile("SFX.FIL");
  for (std::size_t at = 0; at + FileRecordLength <= records.size(); at += FileRecordLength) {
    names.push_back(std::string(TrimmedBlanks(records.substr(at, 12))) + (records[at + 58] == '+' ? "+" : ""));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"SFXLHA.EXE", "README.TXT+", "GAME.EXE+", "PLAIN.EXE", "GAME.DAT",
                                             "README.TXT+", "GAME.EXE+", "ORDER.FRM+"}));
}

// A disk is named after its label as VOL shows it: 11 characters, the
// trailing blanks dropped, no dot.
TEST(BatchAddArchives, LabelsNameDisksAsVolShowsThem) {
  const struct {
    const char* label;
    const char* name;
  } cases[] = {{"MY DISK 01", "MY DISK 01"},
               {"T2 DISK 1", "T2 DISK 1"},
               {"SCRSAVERS", "SCRSAVERS"},
               {"GAMES", "GAMES"},
               {"ABCDEFGHIJK", "ABCDEFGHIJK"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDirectory directory;
    FatImage image("-F 12", 720);
    image.SetLabel(c.label);
    image.AddFile("README.TXT", "read me");
    const BatchResult result = RunBatch({"--add", "SHELF", image.Path()});
    EXPECT_EQ(result.status, BatchAllAdded) << result.err;
    EXPECT_NE(result.out.find(std::string("00001 ") + c.name + ", "), std::string::npos) << result.out;
  }
}

}  // namespace

}  // namespace calvo
