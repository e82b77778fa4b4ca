/*
 * Feeds raw terminal bytes to a TerminalInput and checks the keys and mouse readings that come
 * out. AddBytes takes the bytes, Decode turns them into events, and NextKey, ReadMouse or DropKeys
 * hands over the result. The time is passed in as milliseconds, so timeouts are tested to the
 * exact millisecond without waiting. The last two tests check plain functions: the wrapped message
 * for a small window and the decision whether a terminal reports the mouse.
 */
#include "platform/terminal_input.h"

#include <gtest/gtest.h>

namespace calvo {

namespace {

const std::string E = "\x1b";

// Escape is also the first byte of longer sequences, so a lone one is held back. The limit is
// exact: one millisecond before the timeout gives no key, the timeout itself gives code 27.
TEST(EscapeTimeout, LoneEscapeBecomesTheKeyOnlyAfterTheTimeout) {
  TerminalInput input;
  KeyEvent key;
  input.AddBytes(E, 1000);
  input.Decode(1000 + EscapeTimeoutMs - 1);
  EXPECT_FALSE(input.NextKey(key));
  EXPECT_EQ(input.MillisecondsToEscapeTimeout(1010), EscapeTimeoutMs - 10);
  input.Decode(1000 + EscapeTimeoutMs);
  ASSERT_TRUE(input.NextKey(key));
  EXPECT_EQ(key.code, 27);
  // Once the Escape has been handed over nothing is pending, and -1 says so.
  EXPECT_EQ(input.MillisecondsToEscapeTimeout(2000), -1);
}

TEST(EscapeTimeout, RestOfTheSequenceInTimeGivesOneKey) {
  TerminalInput input;
  KeyEvent key;
  input.AddBytes(E, 1000);
  // This early Decode must leave the Escape pending; taken as a key here, it would part from the
  // "[A" that completes the up arrow.
  input.Decode(1010);
  input.AddBytes("[A", 1020);
  input.Decode(1020);
  ASSERT_TRUE(input.NextKey(key));
  EXPECT_EQ(key.code, 0);
  EXPECT_EQ(key.scan, 72);
  EXPECT_FALSE(input.NextKey(key));
}

MouseReading Reading(int row, int column, bool left, bool right = false) {
  return MouseReading{row, column, left, right};
}

void ExpectReading(const MouseReading& got, const MouseReading& want, const char* what) {
  EXPECT_EQ(got.row, want.row) << what;
  EXPECT_EQ(got.column, want.column) << what;
  EXPECT_EQ(got.leftDown, want.leftDown) << what;
  EXPECT_EQ(got.rightDown, want.rightDown) << what;
}

TEST(MouseLatch, HeldButtonReadsDownUntilReleased) {
  TerminalInput input;
  // The report names button, column, row in that order, so 0;35;11 is the left button at row 11,
  // column 35. A final M is a press, a final m a release.
  input.AddBytes(E + "[<0;35;11M", 0);
  input.Decode(0);
  ExpectReading(input.ReadMouse(), Reading(11, 35, true), "after press");
  ExpectReading(input.ReadMouse(), Reading(11, 35, true), "still held");
  // Movement adds 32 to the button number, so 32 is the left button still held.
  input.AddBytes(E + "[<32;36;12M", 0);  // dragged
  input.Decode(0);
  ExpectReading(input.ReadMouse(), Reading(12, 36, true), "dragged");
  input.AddBytes(E + "[<0;36;12m", 0);
  input.Decode(0);
  ExpectReading(input.ReadMouse(), Reading(12, 36, false), "released");
}

TEST(MouseLatch, QuickClickBetweenReadingsReadsDownOnce) {
  TerminalInput input;
  // Press and release are both decoded before anyone reads. The press has to survive until one
  // reading has seen it, or a quick click would be lost.
  input.AddBytes(E + "[<0;23;11M" + E + "[<0;23;11m", 0);
  input.Decode(0);
  ExpectReading(input.ReadMouse(), Reading(11, 23, true), "first reading");
  ExpectReading(input.ReadMouse(), Reading(11, 23, false), "second reading");
}

TEST(MouseLatch, RightButtonAndOldStyleReleaseOfAll) {
  TerminalInput input;
  input.AddBytes(E + "[<0;1;1M" + E + "[<2;1;1M", 0);
  input.Decode(0);
  ExpectReading(input.ReadMouse(), Reading(1, 1, true, true), "both held");
  // These bytes carry their values plus 32: 0x23 is 3, a release, and 0x21 is 1 for column and
  // row. Both buttons must therefore go up.
  input.AddBytes(E + "[M" + "\x23\x21\x21", 0);  // X10 release: no button named
  input.Decode(0);
  ExpectReading(input.ReadMouse(), Reading(1, 1, false, false), "all let go");
}

TEST(MouseLatch, PointerUnknownUntilTheFirstReport) {
  TerminalInput input;
  EXPECT_FALSE(input.PointerKnown());
  // 35 is 32 for movement plus 3 for no button, so the position becomes known while nothing is
  // down.
  input.AddBytes(E + "[<35;10;5M", 0);
  input.Decode(0);
  EXPECT_TRUE(input.PointerKnown());
  EXPECT_EQ(input.PointerRow(), 5);
  EXPECT_EQ(input.PointerColumn(), 10);
  EXPECT_FALSE(input.ReadMouse().leftDown);
}

TEST(DropKeys, ForgetsKeysAndHalfSequences) {
  TerminalInput input;
  KeyEvent key;
  input.AddBytes("ab" + E + "[", 0);
  input.Decode(0);
  input.DropKeys();
  EXPECT_FALSE(input.NextKey(key));
  EXPECT_EQ(input.MillisecondsToEscapeTimeout(0), -1);
}

TEST(DropKeys, SaysWhetherEscapeOrQWasAmongThem) {
  const std::pair<std::string, bool> table[] = {
      {"q", true},  {"Q", true},       {E, true},         {"xq", true},
      {"a", false}, {E + "[A", false}, {E + "OP", false}, {"", false},
  };
  for (const auto& [bytes, quits] : table) {
    TerminalInput input;
    input.AddBytes(bytes, 0);
    // Bytes added at 0 and decoded at 1000 are past the timeout, so the lone Escape counts as a
    // key, while the Escape that opens an arrow or function key sequence does not.
    input.Decode(1000);
    EXPECT_EQ(input.DropKeys(), quits) << bytes;
  }
}

TEST(TooSmallMessage, WrapsBetweenWordsAndSaysHowToLeave) {
  struct Case {
    int columns, rows;
    bool unicode;
  };
  for (const Case& c : {Case{60, 20, true}, Case{79, 25, false}, Case{20, 5, true}}) {
    std::vector<std::string> lines = TooSmallMessage(c.columns, c.rows, c.unicode);
    std::string joined;
    for (const std::string& line : lines) {
      std::size_t width = 0;
      for (unsigned char ch : line) width += (ch & 0xC0) != 0x80;  // one column a character
      EXPECT_LE(width, static_cast<std::size_t>(c.columns)) << line;
      EXPECT_FALSE(line.empty() || line.front() == ' ' || line.back() == ' ') << line;
      // Joining with single blanks undoes the wrapping, so a phrase broken across lines can still
      // be found.
      joined += (joined.empty() ? "" : " ") + line;
    }
    std::string size = std::to_string(c.columns) + "x" + std::to_string(c.rows) + ".";
    EXPECT_NE(joined.find("this one is " + size), std::string::npos) << joined;
    EXPECT_NE(joined.find("press q or Escape to quit."), std::string::npos) << joined;
    EXPECT_NE(joined.find(c.unicode ? "80x25 \u2014 this" : "80x25 - this"), std::string::npos);
  }
}

struct MouseTermCase {
  const char* term;
  bool kmous;
  const char* noMouse;
  bool reports;
};

// The setting "1" wins over everything, kmous turns on even "dumb", and "0" or an empty setting
// leaves the decision to the other two.
TEST(MouseSupport, ByTerminalFamilyTerminfoAndSetting) {
  const MouseTermCase table[] = {
      {"xterm-256color", false, "", true}, {"tmux-256color", false, "", true}, {"screen", false, "", true},
      {"rxvt-unicode", false, "", true},   {"alacritty", false, "", true},     {"foot", false, "", true},
      {"kitty", false, "", true},          {"vte-256color", false, "", true},  {"linux", false, "", false},
      {"vt100", false, "", false},         {"dumb", true, "", true},           {"xterm-256color", true, "1", false},
      {"xterm", false, "0", true},
  };
  for (const MouseTermCase& c : table)
    EXPECT_EQ(TerminalReportsMouse(c.term, c.kmous, c.noMouse), c.reports)
        << c.term << " kmous=" << c.kmous << " CALVODIR_NO_MOUSE=" << c.noMouse;
}

}  // namespace

}  // namespace calvo
