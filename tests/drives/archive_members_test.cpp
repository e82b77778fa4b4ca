// The files inside archives, listed from their headers: checked against
// the archivers' own listings for archives they made, and refused whole
// for damaged, truncated, encrypted and enormous ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>

#include <zlib.h>

#include "archives/archive_members.h"
#include "archives/arj_headers.h"
#include "bytes/byte_order.h"
#include "support/archive_fixtures.h"
#include "support/fixtures.h"

namespace calvo {

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string StampText(std::uint16_t date, std::uint16_t time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", 1980u + (date >> 9), (date >> 5) & 15u, date & 31u,
                time >> 11u, (time >> 5) & 63u, (time & 31u) * 2u);
  return text;
}

const std::vector<FixtureFile> Files = {
    {"readme.txt", "hello\n"},
    {"LongFileName.text", std::string(3000, 'x')},
    {"sub/inner.dat", "deep"},
    {"sub/Other Long Name.txt", "other"},
    {"sub/Other Long Night.txt", "night"},
};
// The DOS name each file gets, by its path.
const std::map<std::string, std::string> DosNames = {
    {"readme.txt", "README.TXT"},
    {"LongFileName.text", "LONGFI~1.TEX"},
    {"sub/inner.dat", "INNER.DAT"},
    {"sub/Other Long Name.txt", "OTHERL~1.TXT"},
    {"sub/Other Long Night.txt", "OTHERL~2.TXT"},
};
constexpr const char* Stamp = "1993-03-07 14:05:08";

struct Format {
  FixtureArchive fixture;
  ArchiveFormat format;
  const char* extension;
  const char* name;
};
const Format Formats[] = {
    {FixtureArchive::Zip, ArchiveFormat::Zip, "zip", "Zip"},
    {FixtureArchive::Lzh, ArchiveFormat::Lzh, "lzh", "Lzh"},
    {FixtureArchive::Arj, ArchiveFormat::Arj, "arj", "Arj"},
    {FixtureArchive::Cab, ArchiveFormat::Cab, "cab", "Cab"},
    {FixtureArchive::SevenZip, ArchiveFormat::SevenZip, "7z", "SevenZip"},
};

class ArchiveFormats : public testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    if (!ArchiverInstalled(GetParam().fixture)) {
      GTEST_SKIP() << ArchiverOf(GetParam().fixture)
                   << " (or its lister) is not installed: tools/install-deps.sh installs it";
    }
    archive_ = dir_.Path() + "/test." + GetParam().extension;
    MakeArchive(GetParam().fixture, dir_.Path() + "/files", Files, Stamp, archive_);
    bytes_ = Bytes(ReadWholeFile(archive_));
  }

  TempDir dir_;
  std::string archive_;
  std::vector<std::uint8_t> bytes_;
};

TEST_P(ArchiveFormats, MembersAreWhatTheArchiverLists) {
  EXPECT_EQ(ArchiveFormatOf(bytes_), GetParam().format);
  std::vector<ListedEntry> files;
  for (const ListedEntry& entry : ArchiverListing(GetParam().fixture, archive_)) {
    if (!entry.directory) files.push_back(entry);
  }
  ASSERT_EQ(files.size(), Files.size());
  for (ArchiveReading reading : {ArchiveReading::InChild, ArchiveReading::InProcess}) {
    const std::vector<ArchiveMember> members = ListArchiveMembers(bytes_, reading);
    ASSERT_EQ(members.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE(files[i].path);
      EXPECT_EQ(members[i].name, DosNames.at(files[i].path));
      EXPECT_EQ(members[i].size, files[i].size);
      EXPECT_EQ(StampText(members[i].date, members[i].time), files[i].stamp);
      EXPECT_EQ(files[i].stamp, Stamp);
      EXPECT_EQ(members[i].attributes & 0x18, 0);  // never a directory or a label
    }
  }
}

TEST_P(ArchiveFormats, CutOrEnormousArchivesListNothing) {
  const std::size_t cuts[] = {bytes_.size() - 1, bytes_.size() / 2, 40, 9};
  for (std::size_t cut : cuts) {
    const std::vector<std::uint8_t> head(bytes_.begin(), bytes_.begin() + static_cast<long>(cut));
    EXPECT_TRUE(ListArchiveMembers(head, ArchiveReading::InChild).empty()) << cut;
    EXPECT_TRUE(ListArchiveMembers(head, ArchiveReading::InProcess).empty()) << cut;
  }
  std::vector<std::uint8_t> padded = bytes_;
  padded.resize(MaxArchiveBytes + 1);
  EXPECT_TRUE(ListArchiveMembers(padded, ArchiveReading::InChild).empty());
}

INSTANTIATE_TEST_SUITE_P(Archivers, ArchiveFormats, testing::ValuesIn(Formats),
                         [](const testing::TestParamInfo<Format>& made) { return std::string(made.param.name); });

// Password-protected archives as the archivers make them: with the names
// readable (zip, arj, 7z) or hidden (7z -mhe).
TEST(ArchiveMembers, EncryptedArchivesListNothing) {
  struct Case {
    const char* tool;
    const char* command;  // in the folder of the files; makes out.*
    const char* archive;
  };
  const Case cases[] = {
      {"zip", "zip -q -P secret out.zip a.txt b.txt", "out.zip"},
      {"arj", "arj a -y -gsecret out.arj a.txt b.txt > /dev/null", "out.arj"},
      {"7z", "7z a -psecret out.7z a.txt b.txt > /dev/null", "out.7z"},
      {"7z", "7z a -psecret -mhe=on outh.7z a.txt b.txt > /dev/null", "outh.7z"},
  };
  TempDir dir;
  WriteWholeFile(dir.Path() + "/a.txt", "alpha");
  WriteWholeFile(dir.Path() + "/b.txt", "beta");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    try {
      RunCommand(std::string("command -v ") + c.tool);
    } catch (const std::exception&) {
      std::printf("skipped: %s is not installed\n", c.tool);
      continue;
    }
    RunCommand("cd " + ShellQuoted(dir.Path()) + " && timeout 60 " + c.command);
    const auto bytes = Bytes(ReadWholeFile(dir.Path() + "/" + c.archive));
    EXPECT_NE(ArchiveFormatOf(bytes), ArchiveFormat::None);
    EXPECT_TRUE(ListArchiveMembers(bytes, ArchiveReading::InChild).empty());
    EXPECT_TRUE(ListArchiveMembers(bytes, ArchiveReading::InProcess).empty());
  }
}

TEST(ArchiveMembers, FormatFromTheFirstBytesOnly) {
  struct Case {
    std::string head;
    ArchiveFormat format;
  };
  const Case cases[] = {
      {std::string("PK\x03\x04\x14\0\0\0", 8), ArchiveFormat::Zip},
      {std::string("PK\x05\x06\0\0\0\0", 8), ArchiveFormat::Zip},
      {std::string("\x25\x2a-lh5-", 7), ArchiveFormat::Lzh},
      {std::string("\x25\x2a-lz4-", 7), ArchiveFormat::Lzh},
      {std::string("\x25\x2a-lh5", 6), ArchiveFormat::None},
      {std::string("\x60\xEA\x29\0", 4), ArchiveFormat::Arj},
      {std::string("MSCF\0\0\0\0", 8), ArchiveFormat::Cab},
      {std::string("MSCF\0\0\0", 7), ArchiveFormat::None},
      {std::string("Rar!\x1A\x07\x00", 7), ArchiveFormat::Rar},
      {std::string("Rar!\x1A\x07\x01\x00", 8), ArchiveFormat::Rar},
      {std::string("7z\xBC\xAF\x27\x1C", 6), ArchiveFormat::SevenZip},
      {"MZ\x90\0PK\x03\x04", ArchiveFormat::None},  // a self-extracting program
      {" PK\x03\x04", ArchiveFormat::None},
      {"", ArchiveFormat::None},
  };
  for (const Case& c : cases) EXPECT_EQ(ArchiveFormatOf(Bytes(c.head)), c.format) << c.head;
}

// ARJ archives as DOS made them (arj here always writes Unix ones): built
// header by header, with DOS time stamps and attributes.
class ArjWriter {
 public:
  ArjWriter() { Header(ArjFileType::MainHeader, 0, "ARCHIVE.ARJ", 0, 0, 0, 0); }

  void File(const std::string& name, std::uint32_t size, std::uint32_t dosStamp, std::uint16_t attributes,
            std::uint8_t type = ArjFileType::Binary, std::uint8_t flags = 0) {
    Header(type, flags, name, dosStamp, 3, size, attributes);
    bytes_.insert(bytes_.end(), {'d', 'a', 't'});  // the packed data
  }
  std::vector<std::uint8_t> Finish() const {
    std::vector<std::uint8_t> out = bytes_;
    out.insert(out.end(), {0x60, 0xEA, 0, 0});
    return out;
  }
  std::vector<std::uint8_t>& Raw() { return bytes_; }

 private:
  void Header(std::uint8_t type, std::uint8_t flags, const std::string& name, std::uint32_t stamp, std::uint32_t packed,
              std::uint32_t size, std::uint16_t mode) {
    std::vector<std::uint8_t> basic(ArjFixedHeaderBytes, 0);
    basic[ArjHeaderOffset::FirstHeaderSize] = ArjFixedHeaderBytes;
    basic[ArjHeaderOffset::Flags] = flags;
    basic[ArjHeaderOffset::FileType] = type;
    WriteLe32(basic, ArjHeaderOffset::Modified, stamp);
    WriteLe32(basic, ArjHeaderOffset::CompressedSize, packed);
    WriteLe32(basic, ArjHeaderOffset::OriginalSize, size);
    WriteLe16(basic, ArjHeaderOffset::AccessMode, mode);
    basic.insert(basic.end(), name.begin(), name.end());
    basic.insert(basic.end(), {0, 0});  // the name's end and an empty comment
    std::uint8_t head[4] = {0x60, 0xEA};
    WriteLe16(head, ArjBlockOffset::BasicSize, static_cast<std::uint16_t>(basic.size()));
    bytes_.insert(bytes_.end(), head, head + 4);
    bytes_.insert(bytes_.end(), basic.begin(), basic.end());
    std::uint8_t crc[6] = {};
    WriteLe32(crc, 0, static_cast<std::uint32_t>(::crc32(0, basic.data(), static_cast<uInt>(basic.size()))));
    bytes_.insert(bytes_.end(), crc, crc + 6);  // CRC and no extended header
  }

  std::vector<std::uint8_t> bytes_;
};

constexpr std::uint32_t DosStamp(unsigned y, unsigned mo, unsigned d, unsigned h, unsigned mi, unsigned s) {
  return ((y - 1980) << 9 | mo << 5 | d) << 16 | (h << 11 | mi << 5 | s / 2);
}

TEST(ArjHeaders, DosArchivesKeepStampsAndAttributes) {
  ArjWriter arj;
  arj.File("GAMES\\DOOM.WAD", 4196020, DosStamp(1993, 12, 10, 1, 0, 0), 0x20);
  arj.File("HIDDEN.SYS", 10, DosStamp(1980, 1, 1, 0, 0, 2), 0x3F);  // D and V bits dropped
  arj.File("GAMES", 0, DosStamp(1993, 12, 10, 1, 0, 0), 0x10, ArjFileType::Directory);
  arj.File("LABEL", 0, 0, 0x08, 4);
  arj.File("readme.1st", 7, DosStamp(2107, 12, 31, 23, 59, 58), 0x01, ArjFileType::Text);
  const std::vector<ArchiveMember> members = ListArchiveMembers(arj.Finish(), ArchiveReading::InChild);
  ASSERT_EQ(members.size(), 3u);
  struct Want {
    const char* name;
    std::uint32_t size;
    const char* stamp;
    std::uint8_t attributes;
  };
  const Want wants[] = {{"DOOM.WAD", 4196020, "1993-12-10 01:00:00", 0x20},
                        {"HIDDEN.SYS", 10, "1980-01-01 00:00:02", 0x27},
                        {"README.1ST", 7, "2107-12-31 23:59:58", 0x01}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(members[i].name, wants[i].name);
    EXPECT_EQ(members[i].size, wants[i].size);
    EXPECT_EQ(StampText(members[i].date, members[i].time), wants[i].stamp);
    EXPECT_EQ(members[i].attributes, wants[i].attributes);
  }
}

TEST(ArjHeaders, DamagedHeadersListNothing) {
  ArjWriter good;
  good.File("A.TXT", 1, 0, 0x20);
  good.File("B.TXT", 1, 0, 0x20);
  const std::vector<std::uint8_t> bytes = good.Finish();
  ASSERT_EQ(ListArchiveMembers(bytes, ArchiveReading::InProcess).size(), 2u);
  const std::size_t second = bytes.size() - 4 - (4 + 30 + 7 + 6 + 3);  // B.TXT's block
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"no end header", [](auto& b) { b.resize(b.size() - 4); }},
      {"a header's CRC", [&](auto& b) { b[second + 10] ^= 1; }},
      {"a bad id", [&](auto& b) { b[second] = 0x61; }},
      {"basic header too large", [&](auto& b) { WriteLe16(b, second + 2, 2601); }},
      {"packed data past the end",
       [&](auto& b) {
         b.resize(second + 4 + 30 + 7 + 6 + 2);
         b.insert(b.end(), {0x60, 0xEA, 0, 0});
       }},
      {"main header not first", [](auto& b) { b.erase(b.begin(), b.begin() + 4); }},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> damaged = bytes;
    c.damage(damaged);
    EXPECT_TRUE(ListArchiveMembers(damaged, ArchiveReading::InProcess).empty()) << c.what;
  }
  ArjWriter garbled;
  garbled.File("A.TXT", 1, 0, 0x20);
  garbled.File("SECRET.TXT", 1, 0, 0x20, ArjFileType::Binary, ArjGarbledFlag);
  EXPECT_TRUE(ListArchiveMembers(garbled.Finish(), ArchiveReading::InProcess).empty());
}

TEST(ArjHeaders, MoreEntriesThanTheBoundListNothing) {
  ArjWriter most;
  for (std::size_t i = 0; i < MaxArchiveEntries; ++i) most.File("F.TXT", 1, 0, 0x20);
  std::vector<std::uint8_t> bytes = most.Finish();
  const std::vector<ArchiveMember> members = ListArchiveMembers(bytes, ArchiveReading::InProcess);
  ASSERT_EQ(members.size(), MaxArchiveEntries);
  EXPECT_EQ(members.back().name, "F.TXT");  // a name stored twice is one file
  most.File("ONE.MOR", 1, 0, 0x20);
  EXPECT_TRUE(ListArchiveMembers(most.Finish(), ArchiveReading::InProcess).empty());
}

}  // namespace

namespace {

// RAR 4 archives, which no free tool here writes: built block by block
// (stored files), each header with the low 16 bits of its CRC-32.
namespace RarBlockOffset {
constexpr std::size_t Crc = 0;    // 16 bits, of the header from Type on
constexpr std::size_t Type = 2;   // 0x73 archive, 0x74 file, 0x7B end
constexpr std::size_t Flags = 3;  // 16 bits
constexpr std::size_t Size = 5;   // 16 bits: the whole header
}  // namespace RarBlockOffset
constexpr std::size_t RarBlockBytes = 7;
// A file header's fields after the block's own.
namespace RarFileOffset {
constexpr std::size_t PackedSize = 0;
constexpr std::size_t UnpackedSize = 4;
constexpr std::size_t DataCrc = 9;  // after the host (0: MS-DOS)
constexpr std::size_t Time = 13;    // DOS date and time
constexpr std::size_t Version = 17;
constexpr std::size_t Method = 18;  // 0x30: stored
constexpr std::size_t NameSize = 19;
constexpr std::size_t Attributes = 21;
}  // namespace RarFileOffset
constexpr std::size_t RarFileFieldBytes = 25;
constexpr std::uint16_t RarLargeFlag = 0x0100;  // 64-bit sizes follow the attributes

class RarWriter {
 public:
  RarWriter() {
    bytes_ = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
    Block(0x73, 0, {0, 0, 0, 0, 0, 0});  // the archive header
  }
  // highSize: the high 32 bits of the unpacked size (a file past 4 GiB,
  // flagged large), which the data stored stands for.
  void File(const std::string& name, const std::string& data, std::uint32_t dosStamp, std::uint32_t attributes,
            std::uint16_t flags = 0, std::uint32_t highSize = 0) {
    std::vector<std::uint8_t> fields(RarFileFieldBytes, 0);
    WriteLe32(fields, RarFileOffset::PackedSize, static_cast<std::uint32_t>(data.size()));
    WriteLe32(fields, RarFileOffset::UnpackedSize, static_cast<std::uint32_t>(data.size()));
    WriteLe32(fields, RarFileOffset::DataCrc,
              static_cast<std::uint32_t>(
                  ::crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()))));
    WriteLe32(fields, RarFileOffset::Time, dosStamp);
    fields[RarFileOffset::Version] = 20;
    fields[RarFileOffset::Method] = 0x30;
    WriteLe16(fields, RarFileOffset::NameSize, static_cast<std::uint16_t>(name.size()));
    WriteLe32(fields, RarFileOffset::Attributes, attributes);
    if (highSize != 0) {
      flags |= RarLargeFlag;
      const std::uint8_t high[8] = {0,
                                    0,
                                    0,
                                    0,
                                    static_cast<std::uint8_t>(highSize & 0xFF),
                                    static_cast<std::uint8_t>(highSize >> 8),
                                    static_cast<std::uint8_t>(highSize >> 16),
                                    static_cast<std::uint8_t>(highSize >> 24)};
      fields.insert(fields.end(), high, high + 8);  // the high packed size, then the high unpacked size
    }
    fields.insert(fields.end(), name.begin(), name.end());
    Block(0x74, static_cast<std::uint16_t>(0x8000 | flags), fields);
    bytes_.insert(bytes_.end(), data.begin(), data.end());
  }
  std::vector<std::uint8_t> Finish() {
    Block(0x7B, 0x4000, {});
    return bytes_;
  }

 private:
  void Block(std::uint8_t type, std::uint16_t flags, const std::vector<std::uint8_t>& fields) {
    std::vector<std::uint8_t> header(RarBlockBytes, 0);
    header[RarBlockOffset::Type] = type;
    WriteLe16(header, RarBlockOffset::Flags, flags);
    WriteLe16(header, RarBlockOffset::Size, static_cast<std::uint16_t>(RarBlockBytes + fields.size()));
    header.insert(header.end(), fields.begin(), fields.end());
    const auto crc =
        ::crc32(0, header.data() + RarBlockOffset::Type, static_cast<uInt>(header.size() - RarBlockOffset::Type));
    WriteLe16(header, RarBlockOffset::Crc, static_cast<std::uint16_t>(crc & 0xFFFF));
    bytes_.insert(bytes_.end(), header.begin(), header.end());
  }

  std::vector<std::uint8_t> bytes_;
};

// A size past 4 GiB comes back from the child whole (libarchive reads it
// there): 4 GiB and 7 bytes.
TEST(RarArchives, ASizePast4GiBComesBackWhole) {
  RarWriter rar;
  rar.File("HUGE.DAT", "7 bytes", DosStamp(1999, 1, 2, 3, 4, 6), 0x20, 0, 1);
  rar.File("SMALL.TXT", "small", DosStamp(1999, 1, 2, 3, 4, 6), 0x20);
  const std::vector<std::uint8_t> bytes = rar.Finish();
  for (ArchiveReading reading : {ArchiveReading::InChild, ArchiveReading::InProcess}) {
    const std::vector<ArchiveMember> members = ListArchiveMembers(bytes, reading);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].name, "HUGE.DAT");
    EXPECT_EQ(members[0].size, (std::uint64_t{1} << 32) + 7);
    EXPECT_EQ(members[1].size, 5u);
  }
}

TEST(RarArchives, StoredFilesAndTheirDirectoriesAsDosWouldList) {
  RarWriter rar;
  rar.File("README.TXT", "read me", DosStamp(1995, 6, 1, 12, 30, 44), 0x20);
  rar.File("DOCS", "", DosStamp(1995, 6, 1, 12, 30, 44), 0x10, 0xE0);  // a directory
  rar.File("DOCS\\Manual Long.doc", "manual", DosStamp(1996, 1, 2, 3, 4, 6), 0x21);
  rar.File("NODATE.TXT", "none", 0, 0x20);  // a DOS word of 0, shown as the walk shows it
  const std::vector<std::uint8_t> bytes = rar.Finish();
  ASSERT_EQ(ArchiveFormatOf(bytes), ArchiveFormat::Rar);
  for (ArchiveReading reading : {ArchiveReading::InChild, ArchiveReading::InProcess}) {
    const std::vector<ArchiveMember> members = ListArchiveMembers(bytes, reading);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].name, "README.TXT");
    EXPECT_EQ(members[0].size, 7u);
    EXPECT_EQ(StampText(members[0].date, members[0].time), "1995-06-01 12:30:44");
    EXPECT_EQ(members[1].name, "MANUAL~1.DOC");
    EXPECT_EQ(members[1].size, 6u);
    EXPECT_EQ(StampText(members[1].date, members[1].time), "1996-01-02 03:04:06");
    EXPECT_EQ(members[2].date, 0);
    EXPECT_EQ(members[2].time, 0);
  }
  // Cut inside the last file's data, or with a header's CRC wrong: nothing.
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 10);
  EXPECT_TRUE(ListArchiveMembers(cut, ArchiveReading::InChild).empty());
  std::vector<std::uint8_t> damaged = bytes;
  damaged[7 + 13 + RarBlockOffset::Type] ^= 0xFF;  // the first file header's type
  EXPECT_TRUE(ListArchiveMembers(damaged, ArchiveReading::InChild).empty());
}

}  // namespace

}  // namespace calvo

namespace calvo {

namespace {

// The archives of tests/drives/archives/, made by make-fixtures.sh there:
// each listed as DOS would have stored its files, checked against what the
// format's own lister shows (arc v, unzip -Z, lha l, arj v, tar tv, gzip -l,
// lsar -l for ZOO and LBR; HA's headers as its fixture builds them).
std::vector<std::uint8_t> Fixture(const std::string& name) {
  return Bytes(ReadWholeFile(std::string(CALVODIR_SOURCE_DIR) + "/tests/drives/archives/" + name));
}

// The time zone of the test for as long as it lives: a Unix time stamp
// shows as a local time.
class ZoneForTest {
 public:
  explicit ZoneForTest(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ZoneForTest() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

struct Member {
  const char* name;
  std::uint64_t size;
  const char* stamp;    // as StampText shows it; date 0 shows month and day 0
  int attributes = -1;  // -1: not checked
};

struct FixtureCase {
  const char* file;
  std::vector<Member> members;
};

std::string FatStampText(std::uint16_t date, std::uint16_t time) { return StampText(date, time); }

TEST(ArchiveFixtures, EveryFormatListsWhatItsOwnListerShows) {
  // Unix times (tar, gzip, HA, the LZH of lha on Unix) in EST5, where the
  // fixtures were made, so they show the times their makers stamped.
  const ZoneForTest zone("EST5");
  const FixtureCase cases[] = {
      // arc v: stored in name order, 7 Mar 93 2:05p.
      {"game.arc",
       {{"GAME.EXE", 700, "1993-03-07 14:05:08"},
        {"ORDER.FRM", 4, "1993-03-07 14:05:08"},
        {"README.TXT", 24, "1993-03-07 14:05:08"}}},
      // unzip -Z -T: the DOS fields, not the Unix time stamp beside them.
      {"unixtime.zip", {{"README.TXT", 24, "1993-03-07 14:05:08"}, {"GAME.EXE", 700, "1993-03-07 14:05:08"}}},
      // A ZIP made on DOS: the label entry and the directory give no line,
      // the attributes are DOS's, the date of 0 stays 0.
      {"pkzip.zip",
       {{"README.TXT", 7, "1994-05-06 07:08:10", 0x21},
        {"HIDDEN.SYS", 3, "1994-05-06 07:08:12", 0x27},
        {"MANUAL.DOC", 6, "1980-00-00 00:00:00", 0x20}}},
      {"zip64.zip", {{"HUGE.DAT", 5368709120u, "2001-02-03 04:05:06"}}},
      // Level 0 and 1 headers: a DOS word of 0, a name in code page 437.
      {"dosheads.lzh",
       {{"NODATE.TXT", 7, "1980-00-00 00:00:00", 0x20},
        {"CAF\x90.TXT", 4, "1993-03-07 14:05:08"},
        {"READ.ME", 1, "1993-03-07 14:05:08", 0x21}}},
      // Self-extracting programs: the archive behind the program.
      {"sfxzip.exe", {{"README.TXT", 24, "1993-03-07 14:05:08"}, {"GAME.EXE", 700, "1993-03-07 14:05:08"}}},
      {"sfxlha.exe", {{"README.TXT", 24, "1993-03-07 14:05:08"}, {"GAME.EXE", 700, "1993-03-07 14:05:08"}}},
      {"sfxarj.exe", {{"README.TXT", 24, "1993-03-07 14:05:08"}, {"GAME.EXE", 700, "1993-03-07 14:05:08"}}},
      // tar tv; a gzip holding a tar gives the tar's files; gzip -l -N.
      {"game.tar",
       {{"README.TXT", 24, "1993-03-07 14:05:08"},
        {"GAME.EXE", 700, "1993-03-07 14:05:08"},
        {"ORDER.FRM", 4, "1993-03-07 14:05:08"}}},
      {"game.tgz",
       {{"README.TXT", 24, "1993-03-07 14:05:08"},
        {"GAME.EXE", 700, "1993-03-07 14:05:08"},
        {"ORDER.FRM", 4, "1993-03-07 14:05:08"}}},
      {"game.gz", {{"GAME.EXE", 700, "1993-03-07 14:05:08"}}},
      // lsar -l: the deleted OLD.TXT, which zoo itself no longer lists, left out.
      {"game.zoo",
       {{"README.TXT", 7, "1991-01-02 03:04:06"},
        {"GAME.EXE", 700, "1991-01-02 03:04:08"},
        {"LONGNA~1.TEX", 4, "1992-12-31 23:59:58"}}},
      // The pad count off the last sector; an unset date is 0.
      {"game.lbr",
       {{"README.TXT", 7, "1980-00-00 00:00:00"},
        {"GAME.COM", 708, "1993-03-07 14:05:08"},
        {"EMPTY", 0, "1980-00-00 00:00:00"}}},
      // SQZ and HYP as their layouts give them (no tool here makes or lists
      // them): a comment block is no file.
      {"game.sqz", {{"README.TXT", 7, "1995-04-05 06:07:08", 0x20}, {"SETUP.EXE", 300, "1995-04-05 06:07:10", 0x21}}},
      {"game.hyp", {{"README.TXT", 7, "1994-08-09 10:11:12", 0x20}, {"GAME.EXE", 500, "1994-08-09 10:11:14", 0x20}}},
      // 733000000 is 1993-03-24 14:06:40 in EST5; the directory gives no line.
      {"game.ha", {{"README.TXT", 7, "1993-03-24 14:06:40", 0x20}, {"MANUAL.DOC", 6, "1993-03-24 14:06:42", 0x21}}},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<std::uint8_t> bytes = Fixture(c.file);
    for (ArchiveReading reading : {ArchiveReading::InChild, ArchiveReading::InProcess}) {
      const std::vector<ArchiveMember> members = ListArchiveMembers(bytes, reading, c.file);
      ASSERT_EQ(members.size(), c.members.size());
      for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i].name, c.members[i].name);
        EXPECT_EQ(members[i].size, c.members[i].size);
        EXPECT_EQ(FatStampText(members[i].date, members[i].time), c.members[i].stamp) << members[i].name;
        if (c.members[i].attributes >= 0) {
          EXPECT_EQ(members[i].attributes, c.members[i].attributes) << members[i].name;
        }
      }
    }
  }
}

TEST(ArchiveFixtures, ZipTimesAreTheDosFieldsInEveryZone) {
  for (const char* zone : {"UTC0", "EST5", "JST-9"}) {
    const ZoneForTest inZone(zone);
    const std::vector<ArchiveMember> members = ListArchiveMembers(Fixture("unixtime.zip"), ArchiveReading::InChild);
    ASSERT_EQ(members.size(), 2u) << zone;
    EXPECT_EQ(FatStampText(members[0].date, members[0].time), "1993-03-07 14:05:08") << zone;
  }
}

TEST(ArchiveFixtures, AGzipWithoutANameIsNamedAfterItself) {
  const std::vector<std::uint8_t> bytes = Fixture("noname.gz");
  EXPECT_TRUE(ListArchiveMembers(bytes, ArchiveReading::InProcess).empty());
  const struct {
    const char* file;
    const char* member;
  } cases[] = {{"NONAME.GZ", "NONAME"}, {"readme.txt.gz", "README.TXT"}, {"GAME.TGZ", "GAME.TAR"}};
  for (const auto& c : cases) {
    const std::vector<ArchiveMember> members = ListArchiveMembers(bytes, ArchiveReading::InProcess, c.file);
    ASSERT_EQ(members.size(), 1u) << c.file;
    EXPECT_EQ(members[0].name, c.member);
    EXPECT_EQ(members[0].size, 24u);
    EXPECT_EQ(members[0].date, 0);  // no time stored
  }
}

// Cut or damaged, each lists nothing; a program without an archive is a
// program.
TEST(ArchiveFixtures, CutArchivesListNothing) {
  for (const char* file :
       {"game.arc", "pkzip.zip", "zip64.zip", "dosheads.lzh", "sfxzip.exe", "sfxlha.exe", "sfxarj.exe", "game.tar",
        "game.tgz", "game.gz", "game.zoo", "game.lbr", "game.ha", "game.sqz", "game.hyp"}) {
    const std::vector<std::uint8_t> bytes = Fixture(file);
    std::vector<std::size_t> cuts = {bytes.size() - 1, bytes.size() / 2, std::min<std::size_t>(40, bytes.size() - 2)};
    // A tar cut in the zero blocks that pad it is whole, as tar reads it:
    // it is cut inside a file's data instead.
    if (std::string_view(file) == "game.tar") cuts = {1000, 1536 + 3, 40};
    // A HYP archive has no end mark: cut between two files it is a shorter
    // one, so it is cut inside the second header.
    if (std::string_view(file) == "game.hyp") cuts = {bytes.size() - 1, bytes.size() / 2, 41};
    for (std::size_t cut : cuts) {
      std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_TRUE(ListArchiveMembers(head, ArchiveReading::InProcess, file).empty()) << file << " cut at " << cut;
    }
  }
  // Padding after an archive (a download by XMODEM fills its last block
  // with ^Z) is not part of it.
  for (const char* file : {"pkzip.zip", "dosheads.lzh", "game.arc"}) {
    std::vector<std::uint8_t> padded = Fixture(file);
    const std::size_t members = ListArchiveMembers(padded, ArchiveReading::InProcess).size();
    padded.resize(padded.size() + 100, 0x1A);
    EXPECT_EQ(ListArchiveMembers(padded, ArchiveReading::InProcess).size(), members) << file;
  }
  std::vector<std::uint8_t> program = Fixture("sfxzip.exe");
  program.resize(512);
  EXPECT_TRUE(ListArchiveMembers(program, ArchiveReading::InProcess).empty());
}

// The same name that is not ASCII in every format that can store it: one
// 8.3 name in code page 437, the one a ZIP gives.
TEST(ArchiveMembers, NamesThatAreNotAsciiInEveryFormat) {
  const std::vector<FixtureFile> files = {{"caf\xC3\xA9.txt", "cafe"}, {"readme.txt", "hello"}};
  TempDir dir;
  const std::string zip = dir.Path() + "/names.zip";
  MakeArchive(FixtureArchive::Zip, dir.Path() + "/zip", files, Stamp, zip);
  const std::vector<ArchiveMember> fromZip = ListArchiveMembers(Bytes(ReadWholeFile(zip)), ArchiveReading::InChild);
  ASSERT_EQ(fromZip.size(), 2u);
  EXPECT_EQ(fromZip[0].name, "CAF\x90.TXT");
  for (const Format& format : Formats) {
    if (format.fixture == FixtureArchive::Zip || !ArchiverInstalled(format.fixture)) continue;
    SCOPED_TRACE(format.name);
    const std::string archive = dir.Path() + "/names." + format.extension;
    MakeArchive(format.fixture, dir.Path() + "/" + format.name, files, Stamp, archive);
    const auto bytes = Bytes(ReadWholeFile(archive));
    for (ArchiveReading reading : {ArchiveReading::InChild, ArchiveReading::InProcess}) {
      const std::vector<ArchiveMember> members = ListArchiveMembers(bytes, reading);
      ASSERT_EQ(members.size(), 2u);
      // lha here stores the name in Latin-1, a code page no DOS had: its
      // byte is read as code page 437 (the LZH of DOS is dosheads.lzh).
      if (format.fixture == FixtureArchive::Lzh) {
        EXPECT_EQ(members[0].name, "CAF\xE9.TXT");
      } else {
        EXPECT_EQ(members[0].name, fromZip[0].name);
      }
      EXPECT_EQ(members[1].name, "README.TXT");
    }
  }
}

}  // namespace

}  // namespace calvo
