// Every writer of rows (--export as CSV, JSON lines and SQLite, --find as
// CSV and JSON) read back as its column names in order, each with its
// value for one file of a disk the sidecar knows everything of: a column
// renamed, moved, or given another column's value in any writer shows
// here.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "catalog/catalog_sums.h"
#include "catalog/records.h"
#include "catalog_fixture.h"
#include "fixtures.h"

namespace calvo {

namespace {

using namespace export_fixture;
using Pairs = std::vector<std::string>;  // "name=value", in the writer's order

// Gives back what the program prints, with its error text thrown away and its input empty. The
// arguments reach the shell as they stand, so blanks separate them and a name with special
// characters must be quoted by the caller.
std::string Calvodir(const std::string& arguments) {
  return RunCommand("timeout 60 " + std::string(CALVODIR_BINARY) + " " + arguments + " 2>/dev/null </dev/null");
}

// Keeps empty parts, so n separators give n + 1 parts: "a,,b" gives a, an empty part and b. CSV
// values depend on this to stay in step with the header. The separator must not be empty, or the
// position would never move on.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find(separator, at);
    // After the last separator end is npos and the length is huge; substr cuts it to the rest of
    // the text.
    parts.push_back(text.substr(at, end - at));
    if (end == std::string::npos) return parts;
    at = end + separator.size();
  }
}

// The header and the row of CSV text that holds 'name' (no value here
// holds a comma).
Pairs CsvPairs(const std::string& csv, const std::string& name) {
  const std::vector<std::string> rows = Split(csv, "\r\n");
  Pairs pairs;
  for (const std::string& row : rows) {
    // The commas on both sides make the name a whole field: the DOOM.WAD that ends the path
    // follows a backslash and does not count. The name must therefore not be in the first or last
    // column. A second matching row would add its pairs after the first's and fail the comparison.
    if (row.find("," + name + ",") == std::string::npos) continue;
    const std::vector<std::string> names = Split(rows[0], ","), values = Split(row, ",");
    // A row shorter than the header shows ? for each value it lacks, so the column still appears
    // by name.
    for (std::size_t i = 0; i < names.size(); ++i)
      pairs.push_back(names[i] + "=" + (i < values.size() ? values[i] : "?"));
  }
  return pairs;
}

// An object's keys in order; a string as its text, an object as its keys.
Pairs JsonPairs(const nlohmann::ordered_json& object) {
  Pairs pairs;
  // ordered_json keeps the keys in the order of the text; plain json would sort them and hide a
  // moved column.
  for (const auto& [key, value] : object.items()) {
    std::string text;
    if (value.is_string()) {
      text = value.get<std::string>();
    } else if (value.is_array()) {
      // Only the number of elements shows: two files give [{...},{...}].
      for (std::size_t i = 0; i < value.size(); ++i) text += i == 0 ? "[{...}" : ",{...}";
      text += "]";
    } else if (value.is_object()) {
      for (const auto& [inner, unused] : value.items()) text += (text.empty() ? "{" : ",") + inner;
      text += "}";
    } else {
      text = value.dump();
    }
    pairs.push_back(key + "=" + text);
  }
  return pairs;
}

// sqlite3 -line: "  name = value", a line a column.
Pairs SqlitePairs(const std::string& database, const std::string& select) {
  Pairs pairs;
  for (const std::string& line :
       Split(RunCommand("timeout 30 sqlite3 -line " + ShellQuoted(database) + " " + ShellQuoted(select)), "\n")) {
    // The first " = " ends the name, so a value that holds another stays whole. Blank lines have
    // none and are passed over.
    const std::size_t equals = line.find(" = ");
    if (equals == std::string::npos) continue;
    const std::size_t name = line.find_first_not_of(' ');
    pairs.push_back(line.substr(name, equals - name) + "=" + line.substr(equals + 3));
  }
  return pairs;
}

TEST(ExportColumnsTest, EachWriterNamesItsColumnsInOrderWithTheirValues) {
  TempDirectory directory;
  // 14 years after 1980, month 12, day 10: the CSV and JSON rows show 12-10-1994, the database
  // 1994-12-10.
  constexpr std::uint16_t Dec1994 = (14 << 9) | (12 << 5) | 10;
  std::string member = File(1, "DOOM.WAD", 11159840, Dec1994);
  member[static_cast<std::size_t>(ArchiveMemberColumn.offset)] = ArchiveMemberMark;
  WriteWholeFile("CAT.DSK", PackDiskRecord({DiskNumberText(1), "GAMES", "shareware", "3 1/2 HD", "1457664", "1", "2",
                                            NumberText(1), NumberText(2)}));
  // The order matters: the member takes its archive from the line before it, here DOOM.ZIP.
  WriteWholeFile("CAT.FIL", Joined({File(1, "DOOM.ZIP", 2300000, Dec1994), member}));
  // Every value the sidecar can give the member's row, each told apart.
  const std::string rawMd5(32, 'a'), rawSha1(40, 'b'), sourceMd5(32, 'c'), sourceSha1(40, 'd'), fileSha1(40, 'e');
  WriteWholeFile(
      "CAT.SUM",
      PackDiskSums(
          {1, {1474560, "01234567", rawMd5, rawSha1}, {300000, "89abcdef", sourceMd5, sourceSha1}, "gzip", 2}) +
          PackFileSums({2, 1, "0badf00d", fileSha1, "DOOM.WAD", "\\GAMES\\DOOM.ZIP"}) +
          PackDiskNote({1, "B1", "S2", "P3", "C4", "L5", "T6"}) +
          PackDiskMatch({1, "Doom", "1993", "id", "tosec", 1, 2, false}));
  // The sidecar's path stops at the archive; the rows are expected to carry the member's name
  // after it.
  const std::string path = "path=\\GAMES\\DOOM.ZIP\\DOOM.WAD";
  // These columns end both the CSV row and the row of the disks table, in this order. The source's
  // size and the match's part, total and list are not among them; they show only as keys of the
  // JSON disk.
  const Pairs diskSums = {"disk_size=1474560",
                          "disk_crc32=01234567",
                          "disk_md5=" + rawMd5,
                          "disk_sha1=" + rawSha1,
                          "source_kind=gzip",
                          "source_crc32=89abcdef",
                          "source_md5=" + sourceMd5,
                          "source_sha1=" + sourceSha1,
                          "bad_sectors=2",
                          "box=B1",
                          "shelf=S2",
                          "position=P3",
                          "condition=C4",
                          "label_text=L5",
                          "note=T6",
                          "title=Doom",
                          "year=1993",
                          "publisher=id",
                          "dump=good"};
  auto joined = [](Pairs a, const Pairs& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };

  // Must come before the table of cases, whose SQLite entries read cat.db while the table is being
  // built.
  ASSERT_EQ(Calvodir("--export CAT --format sqlite cat.db"), "");
  // One disk gives one line and so one JSON document; a second disk would make parse() throw.
  const nlohmann::ordered_json disk = nlohmann::ordered_json::parse(Calvodir("--export CAT --format json"));
  // A member is marked in different ways: --export CSV adds + to the attributes, both JSON forms
  // say member=true, the database and --find CSV say member=1.
  const struct {
    const char* writer;
    Pairs got, expected;
  } cases[] = {
      {"--export CSV", CsvPairs(Calvodir("--export CAT"), "DOOM.WAD"),
       joined({"disk_number=1", "disk_name=GAMES", "description=shareware", "disk_type=3 1/2 HD", "free_space=1457664",
               "set_part=1", "set_total=2", "file_name=DOOM.WAD", "size=11159840", "date=12-10-1994", "time=14:05:08",
               "attributes=A+", "archive=DOOM.ZIP", path, "crc32=0badf00d", "sha1=" + fileSha1},
              diskSums)},
      {"--export JSON, the disk",
       JsonPairs(disk),
       {"number=1", "name=GAMES", "description=shareware", "type=3 1/2 HD", "free_space=1457664", "set_part=1",
        "set_total=2", "image={size,crc32,md5,sha1,bad_sectors}", "source={kind,size,crc32,md5,sha1}",
        "note={box,shelf,position,condition,label_text,text}", "match={title,year,publisher,part,total,dump,list}",
        "files=[{...},{...}]"}},
      {"--export JSON, the file",
       JsonPairs(disk["files"][1]),
       {"name=DOOM.WAD", "size=11159840", "date=12-10-1994", "time=14:05:08", "attributes=A", "member=true",
        "archive=DOOM.ZIP", path, "crc32=0badf00d", "sha1=" + fileSha1}},
      {"SQLite disks", SqlitePairs("cat.db", "select * from disks"),
       joined({"number=1", "name=GAMES", "description=shareware", "type=3 1/2 HD", "free_space=1457664", "set_part=1",
               "set_total=2"},
              diskSums)},
      {"SQLite files",
       SqlitePairs("cat.db", "select * from files where name = 'DOOM.WAD'"),
       {"id=2", "disk=1", "name=DOOM.WAD", "extension=WAD", "size=11159840", "date=1994-12-10", "time=14:05:08",
        "attributes=A", "member=1", "archive=DOOM.ZIP", path, "crc32=0badf00d", "sha1=" + fileSha1}},
      {"--find CSV",
       CsvPairs(Calvodir("--find CAT DOOM.WAD --format csv"), "DOOM.WAD"),
       {"disk_number=1", "disk_name=GAMES", "description=shareware", "file_name=DOOM.WAD", "size=11159840",
        "date=12-10-1994", "time=14:05:08", "attributes=A", "member=1", "archive=DOOM.ZIP", path, "crc32=0badf00d",
        "sha1=" + fileSha1, "box=B1", "shelf=S2", "position=P3", "note=T6"}},
      {"--find JSON",
       JsonPairs(nlohmann::ordered_json::parse(Calvodir("--find CAT DOOM.WAD --format json"))),
       {"disk_number=1", "disk_name=GAMES", "description=shareware", "file_name=DOOM.WAD", "size=11159840",
        "date=12-10-1994", "time=14:05:08", "attributes=A", "member=true", "archive=DOOM.ZIP", path, "crc32=0badf00d",
        "sha1=" + fileSha1, "box=B1", "shelf=S2", "position=P3", "note=T6"}},
  };
  // Whole vectors are compared, so a missing, added or moved column fails just as a wrong value
  // does.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.writer;
}

}  // namespace

}  // namespace calvo
