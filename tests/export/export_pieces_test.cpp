// The pieces of the export: taking a file line apart, RFC 4180 quoting,
// JSON strings, the CP437 conversion.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "catalog/records.h"
#include "export/csv_rows.h"
#include "export/file_line_fields.h"
#include "export/json_lines.h"
#include "text/cp437.h"

namespace calvo {

namespace {

// 7 March 1993, 14:05:08
constexpr std::uint16_t Date = (13 << 9) | (3 << 5) | 7;
constexpr std::uint16_t Time = (14 << 11) | (5 << 5) | 4;

struct SplitCase {
  const char* what;
  std::string line;
  const char *name, *size, *date, *time, *letters;
  bool volume, directory;
};

TEST(SplitFileLine, FieldsOfEveryKindOfLine) {
  std::string damaged = FileLine("OLD.DAT", 0, Date, Time, 0x20);
  damaged.replace(20, 5, "00042");  // leading zeros no program wrote
  const SplitCase cases[] = {
      {"archive file", FileLine("COMMAND.COM", 1234, Date, Time, 0x20), "COMMAND.COM", "1234", "03-07-1993", "14:05:08",
       "A", false, false},
      {"empty file", FileLine("EMPTY", 0, Date, Time, 0x00), "EMPTY", "0", "03-07-1993", "14:05:08", "", false, false},
      {"12-character name, largest size", FileLine("ABCDEFGH.TXT", 4294967295u, Date, Time, 0x27), "ABCDEFGH.TXT",
       "4294967295", "03-07-1993", "14:05:08", "ASHP", false, false},
      {"name ending in digits", FileLine("DISK1", 7, Date, Time, 0x20), "DISK1", "7", "03-07-1993", "14:05:08", "A",
       false, false},
      {"volume label", FileLine("MY LABEL", 0, Date, Time, 0x08), "MY LABEL", "", "03-07-1993", "14:05:08", "V", true,
       false},
      {"directory", FileLine("DOS", 0, Date, Time, 0x10), "DOS", "", "03-07-1993", "14:05:08", "D", false, true},
      // The name never reaches past column 12, whatever a label line holds
      // before "Disk Label": here the digits a size would leave there.
      {"12-character label", FileLine("VOLUMELA.BEL", 0, Date, Time, 0x08), "VOLUMELA.BEL", "", "03-07-1993",
       "14:05:08", "V", true, false},
      {"label over a size", FileLine("MY LABEL", 1234567, Date, Time, 0x08), "MY LABEL", "", "03-07-1993", "14:05:08",
       "V", true, false},
      {"12-character directory", FileLine("SUBDIRNA.MEX", 0, Date, Time, 0x10), "SUBDIRNA.MEX", "", "03-07-1993",
       "14:05:08", "D", false, true},
      {"digits from column 1", std::string(25, '9'), "999999999999", "9999999999999", "", "", "", false, false},
      {"leading zeros", damaged, "OLD.DAT", "42", "03-07-1993", "14:05:08", "A", false, false},
      {"short line", "SHORT", "SHORT", "", "", "", "", false, false},
      {"all blank", std::string(67, ' '), "", "", "", "", "", false, false},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.what);
    FileLineFields fields = SplitFileLine(c.line);
    EXPECT_EQ(fields.name, c.name);
    EXPECT_EQ(fields.size, c.size);
    EXPECT_EQ(fields.date, c.date);
    EXPECT_EQ(fields.time, c.time);
    char buffer[6];
    EXPECT_EQ(PresentLetters(fields.attributes, buffer), c.letters);
    EXPECT_EQ(fields.volumeLabel, c.volume);
    EXPECT_EQ(fields.directory, c.directory);
  }
}

// A file inside an archive on the disk says so, in each form in its own
// way, and names its archive (the line before it that is no member); the
// rows of the files on the disk hold what they held, the CSV's with the
// archive's column empty at the end.
TEST(ArchiveMembers, MarkedInEachFormOnlyOnMemberRows) {
  const std::string plain = FileLine("DOOM.WAD", 4196020, Date, Time, 0x20);
  FileLineBuffer buffer;
  WriteFileLine(buffer, "DOOM.WAD", 4196020, Date, Time, 0x20);
  MarkArchiveMember(buffer);
  const std::string member(buffer.data(), buffer.size());
  EXPECT_FALSE(SplitFileLine(plain).member);
  EXPECT_TRUE(SplitFileLine(member).member);
  const std::string disk = FitField("00001DISK", DiskRecordLength);

  TextOutput csv(-1);
  CsvRows rows(csv);
  rows.BeginDisk(1, disk);
  rows.FileLine(plain);
  rows.FileLine(member);
  rows.FileLine(member);
  rows.FileLine(plain);
  rows.EndDisk();
  rows.BeginDisk(2, FitField("00002DISK", DiskRecordLength));
  rows.FileLine(member);  // no line before it on its own disk
  rows.EndDisk();
  const std::string diskColumns = "1,DISK,,,,,,";
  // The member's archive, then the sidecar's columns end each row, empty
  // without one.
  const std::string sums(22, ',');
  EXPECT_EQ(csv.text(), CsvHeader() + diskColumns + "DOOM.WAD,4196020,03-07-1993,14:05:08,A," + sums +
                            "\r\n" + diskColumns + "DOOM.WAD,4196020,03-07-1993,14:05:08,A+,DOOM.WAD" + sums + "\r\n" +
                            diskColumns + "DOOM.WAD,4196020,03-07-1993,14:05:08,A+,DOOM.WAD" + sums + "\r\n" +
                            diskColumns + "DOOM.WAD,4196020,03-07-1993,14:05:08,A," + sums + "\r\n" +
                            "2,DISK,,,,,,DOOM.WAD,4196020,03-07-1993,14:05:08,A+," + sums + "\r\n");

  TextOutput json(-1);
  JsonLines lines(json);
  lines.BeginDisk(1, disk);
  lines.FileLine(plain);
  lines.FileLine(member);
  lines.EndDisk();
  const nlohmann::json parsed = nlohmann::json::parse(json.text());
  ASSERT_EQ(parsed["files"].size(), 2u);
  EXPECT_FALSE(parsed["files"][0].contains("member"));
  EXPECT_EQ(parsed["files"][0]["attributes"], "A");
  EXPECT_EQ(parsed["files"][1]["member"], true);
  EXPECT_EQ(parsed["files"][1]["archive"], "DOOM.WAD");
  EXPECT_FALSE(parsed["files"][0].contains("archive"));
  EXPECT_EQ(parsed["files"][1]["attributes"], "A");
  const std::string plainObject =
      R"({"name":"DOOM.WAD","size":4196020,"date":"03-07-1993","time":"14:05:08","attributes":"A"})";
  EXPECT_NE(json.text().find(plainObject + ",{"), std::string::npos) << json.text();
}

// RFC 4180: a field with a comma, a double quote, a CR or an LF is quoted
// and its quotes doubled; anything else, blanks and empty fields included,
// stands as it is.
TEST(CsvField, QuotingOfTheRfcCases) {
  const struct {
    std::string text, field;
  } cases[] = {
      {"PLAIN", "PLAIN"},
      {"", ""},
      {"  BLANKS AROUND  ", "  BLANKS AROUND  "},
      {"A,B", "\"A,B\""},
      {"SAY \"HI\"", "\"SAY \"\"HI\"\"\""},
      {"\"", "\"\"\"\""},
      {"LINE\r\nBREAK", "\"LINE\r\nBREAK\""},
      {"LF\nONLY", "\"LF\nONLY\""},
      {"CR\rONLY", "\"CR\rONLY\""},
      {",", "\",\""},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendCsvField(out, c.text);
    EXPECT_EQ(out, c.field) << c.text;
  }
}

// Our escaping of the file lines' strings gives what the JSON library
// gives for the same text: every CP437 code, and the characters JSON
// itself must escape.
TEST(JsonString, SameAsTheLibraryForEveryCode) {
  for (int code = 0; code < 256; ++code) {
    std::string text = Cp437ToUtf8(std::string(1, static_cast<char>(code))) + "X";
    std::string ours;
    AppendJsonString(ours, text);
    EXPECT_EQ(ours, nlohmann::json(text).dump()) << code;
  }
  for (std::string text : {std::string("\"\\/"), std::string("\x01\x1f\n\t", 4), std::string()}) {
    std::string ours;
    AppendJsonString(ours, text);
    EXPECT_EQ(nlohmann::json::parse(ours).get<std::string>(), text);
  }
}

// The conversion keeps to the program's glyph table: no control character
// ever reaches the output, so no record can break a CSV row or a JSON line.
TEST(Utf8Text, GlyphsNotControlCharacters) {
  EXPECT_EQ(Cp437ToUtf8("\x01\x0A\x0D"), "\xE2\x98\xBA\xE2\x97\x99\xE2\x99\xAA");  // smiley, inverse circle, note
  EXPECT_EQ(Cp437ToUtf8("CAF\x82 \xC9\xCD\xBB"), "CAF\xC3\xA9 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");
  for (int code = 0; code < 256; ++code) {
    std::string text = Cp437ToUtf8(std::string(1, static_cast<char>(code)));
    for (char c : text) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << code;
  }
  std::string trimmed;
  AppendUtf8Trimmed(trimmed, std::string("NAME  \0\0 ", 9));
  EXPECT_EQ(trimmed, "NAME");
}

}  // namespace

}  // namespace calvo
