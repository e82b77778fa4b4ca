// The plain form of a search from the shell: the lines, their UTF-8, and
// the exit statuses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "text/cp437.h"
#include "search/command_line_matches.h"
#include "search/command_line_search.h"
#include "search_fixtures.h"
#include "support/fixtures.h"

namespace calvo {

namespace {

struct PlainRun {
  int status;
  std::string out;
  std::string err;
};

PlainRun RunPlain(const std::string& tail) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  PlainRun run{PlainCommandLineSearch(tail, fileno(out), err), "", ""};
  for (std::FILE* file : {out, err}) {
    std::fflush(file);
    std::rewind(file);
    std::string& text = file == out ? run.out : run.err;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
  }
  return run;
}

class PlainSearchTest : public ::testing::Test {
 protected:
  TempDirectory folder;
};

TEST_F(PlainSearchTest, TheScreensLinesTrimmedOneALine) {
  WriteWholeFile("CAT.DSK", DiskBytes(1, "GAMES DISK", "ACTION", "3 1/2 HD") +
                                DiskBytes(2, "WORK DISK", "", "5 1/4 DD", "2", "3") + DiskBytes(3, "PHOTOS"));
  WriteWholeFile("CAT.FIL", FileBytes(EntryFor("README.TXT"), 1) + FileBytes(EntryFor("GAME.EXE"), 12) +
                                FileBytes(EntryFor("README.DOC", 0), 12) + PackFileRecord(RemovedFileRecord()));
  PlainRun disks = RunPlain("CAT D DISK");
  EXPECT_EQ(disks.status, SearchListedSomething);
  EXPECT_EQ(disks.out,
            "00001    DISK NAME  : GAMES DISK                               3 1/2 HD\n"
            "         DESCRIPTION: ACTION                                   DISK# 1 OF 1\n"
            "00002    DISK NAME  : WORK DISK                                5 1/4 DD\n"
            "         DESCRIPTION:                                          DISK# 2 OF 3\n");
  EXPECT_EQ(disks.err, "");

  PlainRun files = RunPlain("CAT F README");
  EXPECT_EQ(files.status, SearchListedSomething);
  EXPECT_EQ(files.out, "   " + EntryFor("README.TXT") + "   1\n" + "   " + EntryFor("README.DOC", 0) + "   12\n");
}

TEST_F(PlainSearchTest, Cp437ComesOutAsUtf8WithNoControlBytes) {
  // u-umlaut, a box line, the smiley of code 1, an escape byte; zeros and
  // 0xFF at the end show blank and are trimmed like blanks.
  std::string entry = EntryFor(
      "\x81"
      "BER.TXT");
  entry.replace(40, 5, "\xC4\x01\x1B\x7F\xE1");
  std::string record = FileBytes(entry, 1);
  record.replace(68, 6, std::string("\0\xFF\0\xFF\0 ", 6));
  WriteWholeFile("CAT.FIL", record);
  PlainRun run = RunPlain("CAT F BER");
  EXPECT_EQ(run.status, SearchListedSomething);
  std::string expected = "   " + entry + "  \n";
  std::string utf8 = "   \u00FC" +
                     EntryFor(
                         "\x81"
                         "BER.TXT")
                         .substr(1, 39) +
                     "\u2500\u263A\u2190\u2302\u00DF" + entry.substr(45) + "\n";
  EXPECT_EQ(run.out, utf8);
  for (char c : run.out) EXPECT_FALSE((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) << run.out;
}

TEST_F(PlainSearchTest, ExitStatusesAsGrepGivesThem) {
  WriteWholeFile("CAT.DSK", DiskBytes(1, "GAMES"));
  ASSERT_EQ(::mkdir("BAD.DSK", 0755), 0);
  struct Case {
    const char* tail;
    int status;
    const char* err;  // the start of what goes to standard error
  } cases[] = {
      {"CAT D GAMES", SearchListedSomething, ""},
      {"CAT D TOOLS", SearchListedNothing, ""},
      {"NEW D GAMES", SearchListedNothing, ""},  // made empty, finds nothing
      {"CAT X GAMES", SearchFailed, "Error in COMMAND$ > CAT X GAMES\n"},
      {"CAT", SearchFailed, "Error in COMMAND$ > CAT\n"},
      {"../CAT D GAMES", SearchFailed, "Error in COMMAND$ > ../CAT D GAMES\n"},
      {"BAD D GAMES", SearchFailed, "Error in COMMAND$ > BAD D GAMES\ncalvodir: BAD.DSK: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    PlainRun run = RunPlain(c.tail);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err.substr(0, std::string(c.err).size()), c.err);
    if (c.status == SearchFailed) {
      EXPECT_EQ(run.out, "");
    }
  }
  EXPECT_EQ(ReadWholeFile("NEW.DSK"), "");
  EXPECT_FALSE(FileExists("NEW.FIL"));
}

// A search only reads: a catalogue the user may read but not write is
// searched like any other, through either file.
// The plain output writes file lines straight out; they are the screen's
// lines (FileMatchLine) without the blanks they end in, as UTF-8, for
// records of blanks, zero bytes, 0xFF, glyphs and control codes anywhere,
// the number field blank or not.
TEST_F(PlainSearchTest, FileLinesAreTheScreensLines) {
  const std::string bytes(
      " \0\xFF"
      "A\x81\x01\x1B"
      "9",
      8);
  std::string records, expected;
  unsigned state = 99;
  for (int n = 0; n < 2000; ++n) {
    std::string record(74, ' ');
    const int filled = n % 5 == 0 ? 74 : n % 5 == 1 ? 67 : static_cast<int>((state >> 8) % 74);
    for (int i = 0; i < filled; ++i) {
      state = state * 1103515245u + 12345u;
      record[static_cast<std::size_t>(i)] = bytes[(state >> 16) % bytes.size()];
    }
    record[static_cast<std::size_t>(n % 66)] = 'W';  // the word, somewhere in the entry
    records += record;
    MatchLine line;
    FileMatchLine(record, line);
    std::string_view shown = line.View();
    while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\0' || shown.back() == '\xFF'))
      shown.remove_suffix(1);
    expected += Cp437ToUtf8(shown) + "\n";
  }
  WriteWholeFile("CAT.FIL", records);
  PlainRun run = RunPlain("CAT F W");
  EXPECT_EQ(run.status, SearchListedSomething);
  EXPECT_EQ(run.out, expected);
}

TEST_F(PlainSearchTest, AReadOnlyCatalogueIsSearched) {
  WriteWholeFile("RO.DSK", DiskBytes(1, "GAMES"));
  WriteWholeFile("RO.FIL", FileBytes(EntryFor("README.TXT"), 1));
  ASSERT_EQ(::chmod("RO.DSK", 0444), 0);
  ASSERT_EQ(::chmod("RO.FIL", 0444), 0);
  AsNobody nobody;
  for (const char* tail : {"RO D GAMES", "RO F README"}) {
    SCOPED_TRACE(tail);
    PlainRun run = RunPlain(tail);
    EXPECT_EQ(run.status, SearchListedSomething);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out, "");
  }
}

TEST_F(PlainSearchTest, AClosedOutputIsAnError) {
  WriteWholeFile("CAT.DSK", DiskBytes(1, "GAMES"));
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ::close(pipeEnds[0]);
  void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(PlainCommandLineSearch("CAT D GAMES", pipeEnds[1], err), SearchFailed);
  std::signal(SIGPIPE, previous);
  ::close(pipeEnds[1]);
  std::fclose(err);
}

TEST_F(PlainSearchTest, AMillionBytesOfNoiseNeverCrash) {
  // Noise of every byte value in both files, record boundaries anywhere.
  std::string noise;
  unsigned state = 12345;
  for (int i = 0; i < 1000000; ++i) {
    state = state * 1103515245u + 12345u;
    noise += static_cast<char>(state >> 24);
  }
  WriteWholeFile("CAT.DSK", noise);
  WriteWholeFile("CAT.FIL", noise.substr(0, 999999));
  for (const char* tail : {"CAT D A", "CAT F A", "CAT D \xFF", "CAT F \x01"}) {
    PlainRun run = RunPlain(tail);
    EXPECT_NE(run.status, SearchFailed) << tail << run.err;
  }
}

}  // namespace

}  // namespace calvo
