/*
 * Runs scripted keys through the one-line field editor and checks the text it returns, the way the
 * field ended and what is left on the screen. Keys are queued on a headless platform before the
 * edit starts, because the edit call returns only when the field ends. A field that wants more
 * keys than the script holds throws, and a script with keys left over fails its own check, so both
 * a late and an early end are caught. The screen tests use that same exception on purpose, to look
 * at a field still waiting for input.
 */
#include "screen/field_editor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "headless_session.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen.h"

namespace calvo {

namespace {

// One key of a script: a character code, or code 0 with a scan code.
struct Press {
  unsigned char code;
  // Counts only when the code is 0; a plain character leaves it at 0.
  unsigned char scan = 0;
};
using Presses = std::vector<Press>;

// The cast keeps characters above 0x7F, such as 0xE9, from turning negative where char is signed.
Presses Typed(std::string_view text) {
  Presses presses;
  for (char c : text) presses.push_back(Press{static_cast<unsigned char>(c)});
  return presses;
}

Presses operator+(Presses a, const Presses& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// 13, 27 and 8 are the ASCII codes of carriage return, escape and backspace.
const Presses Enter{{13}}, Escape{{27}}, Backspace{{8}}, Up{{0, ScanUp}};
const Presses Down{{0, ScanDown}}, Left{{0, ScanLeft}}, F1{{0, ScanF1}};

void Play(HeadlessPlatform& platform, const Presses& presses) {
  for (const Press& p : presses) {
    if (p.code == 0)
      platform.ExtendedKey(p.scan);
    else
      platform.Key(p.code);
  }
}

struct EditCase {
  const char* name;
  int width;
  std::string initial;
  Presses keys;
  std::string result;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

// ScreenTest already brings the GoogleTest base class, so only the parameter interface is added to
// it.
class EditFieldResultTest : public ScreenTest, public ::testing::WithParamInterface<EditCase> {};

// Every script ends exactly where the field should end: a field that waited
// for more would run the script dry and throw.
TEST_P(EditFieldResultTest, Returns) {
  const EditCase& c = GetParam();
  Play(platform, c.keys);
  EXPECT_EQ(EditField(5, 10, c.width, PcColor::White, PcColor::Black, c.initial).TextWithUpMark(), c.result);
  // Fails when the field ended before it had taken every key.
  EXPECT_TRUE(platform.ScriptDone());
}

// The rows fall into three groups by the initial text: shorter than the width, as long, or longer.
// A shorter one ends by Enter, Escape, Up or by filling up. One as long ends at the first key,
// even an ignored one, except Backspace: ABC at width 3, two Backspaces, then X and Y fill it
// again as AXY with no Enter. A longer one ends at Backspace too, even when that brings ABCD down
// to the width.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditFieldResultTest,
    ::testing::Values(
        EditCase{"FullFieldEndsByItself", 3, "", Typed("ABC"), "ABC"}, EditCase{"EnterOnEmptyField", 5, "", Enter, ""},
        EditCase{"EscapeIsEnter", 5, "", Typed("AB") + Escape, "AB"},
        EditCase{"BackspaceOnEmptyDoesNothing", 5, "", Backspace + Typed("X") + Enter, "X"},
        EditCase{"BackspaceRemovesTheLast", 5, "", Typed("AB") + Backspace + Enter, "A"},
        EditCase{"LowerCaseBecomesUpper", 5, "", Typed("abc") + Enter, "ABC"},
        EditCase{"UpAfterText", 5, "", Typed("XY") + Up, "XY^"}, EditCase{"UpOnEmpty", 5, "", Up, "^"},
        EditCase{"IgnoredKeys", 5, "", Down + Left + F1 + Typed("{|}~\x7F\xE9\x09") + Typed("A") + Enter, "A"},
        EditCase{"EdgesOfTheAcceptedSet", 5, "", Typed(" `!z") + Enter, " `!Z"},
        EditCase{"InitialTextIsKept", 5, "AB", Typed("c") + Enter, "ABC"},
        EditCase{"AsLongCharacterEndsLonger", 3, "ABC", Typed("d"), "ABCD"},
        EditCase{"AsLongIgnoredKeyEnds", 3, "ABC", Typed("{"), "ABC"},
        EditCase{"AsLongExtendedKeyEnds", 3, "ABC", Down, "ABC"}, EditCase{"AsLongEnter", 3, "ABC", Enter, "ABC"},
        EditCase{"AsLongUp", 3, "ABC", Up, "ABC^"},
        EditCase{"AsLongBackspaceGoesOn", 3, "ABC", Backspace + Backspace + Typed("XY"), "AXY"},
        EditCase{"LongerEnter", 3, "ABCDE", Enter, "ABCDE"}, EditCase{"LongerEscape", 3, "ABCDE", Escape, "ABCDE"},
        EditCase{"LongerUp", 3, "ABCDE", Up, "ABCDE^"}, EditCase{"LongerCharacter", 3, "ABCDE", Typed("f"), "ABCDEF"},
        EditCase{"LongerIgnoredKey", 3, "ABCDE", Typed("~"), "ABCDE"},
        EditCase{"LongerBackspace", 3, "ABCDE", Backspace, "ABCD"},
        EditCase{"LongerBackspaceToWidth", 3, "ABCD", Backspace, "ABC"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// How the field ended comes back beside the text as typed; only the text
// kept for the screens carries the Up arrow's mark. A mark typed as a
// character is text, and the field still ended by Enter.
TEST(EditFieldEnd, EachEndIsReportedBesideTheTextAsTyped) {
  struct Case {
    const char* what;
    int width;
    std::string initial;
    Presses keys;
    std::string text;
    FieldEnd end;
  } cases[] = {
      {"enter", 5, "", Typed("AB") + Enter, "AB", FieldEnd::Enter},
      {"escape", 5, "", Typed("AB") + Escape, "AB", FieldEnd::Escape},
      {"up", 5, "", Typed("AB") + Up, "AB", FieldEnd::Up},
      {"up on a longer text", 3, "ABCDE", Up, "ABCDE", FieldEnd::Up},
      {"filled up", 2, "", Typed("AB"), "AB", FieldEnd::Full},
      {"full, then an extended key", 3, "ABC", Down, "ABC", FieldEnd::Full},
      {"a typed mark", 5, "", Typed("AB^") + Enter, "AB^", FieldEnd::Enter},
  };
  for (const Case& c : cases) {
    // A new session for each row, so no keys or screen contents carry over from the row before.
    HeadlessSession fresh;
    Play(fresh.platform(), c.keys);
    EditedField edited = EditField(5, 10, c.width, PcColor::White, PcColor::Black, c.initial);
    EXPECT_EQ(edited.text, c.text) << c.what;
    EXPECT_EQ(edited.end, c.end) << c.what;
    EXPECT_EQ(edited.TextWithUpMark(), c.end == FieldEnd::Up ? c.text + "^" : c.text) << c.what;
  }
}

class EditFieldScreenTest : public ScreenTest {
 protected:
  // Edits until the script runs dry, leaving the field as it was then.
  void EditUntilItWaits(int row, int column, int width, std::string initial) {
    // With no keys left the wait has to be bounded, or the edit would never come back to the test.
    platform.SetIdleLimit(200);
    EXPECT_THROW(EditField(row, column, width, PcColor::White, PcColor::Black, std::move(initial)), ScriptExhausted);
  }
};

TEST_F(EditFieldScreenTest, PaintsTheFieldAndTheBlinkingBlock) {
  // Dots in other colours make any cell painted outside the field show up.
  WriteAt(5, 1, std::string(80, '.'), PcColor::Grey, PcColor::Blue);
  EditUntilItWaits(5, 10, 6, "AB");
  // The field covers columns 10 to 15: two letters, the block at 12 and three blanks. The dots at
  // 9 and 16 must survive.
  EXPECT_TRUE(TextAt(5, 9, ".AB\xDB   ."));
  EXPECT_TRUE(ColorsAt(5, 10, 2, 15, 0));
  // Adding 16 to the foreground colour marks the cell as blinking.
  EXPECT_TRUE(ColorsAt(5, 12, 1, 15 + 16, 0));
  EXPECT_TRUE(ColorsAt(5, 13, 3, 15, 0));
}

TEST_F(EditFieldScreenTest, BackspaceLeavesTheBlockAndABlank) {
  platform.Keys("AB\b");
  EditUntilItWaits(5, 10, 5, "");
  EXPECT_TRUE(TextAt(5, 10, "A\xDB "));
  // Two cells blink: the block now at 11, and the blank at 12 where the block stood before the
  // Backspace.
  EXPECT_TRUE(ColorsAt(5, 11, 2, 15 + 16, 0));
}

TEST_F(EditFieldScreenTest, EnterEscapeAndUpRemoveTheBlock) {
  for (const Presses& end : {Enter, Escape, Up}) {
    Play(platform, Typed("AB") + end);
    EXPECT_EQ(EditField(5, 10, 5, PcColor::Yellow, PcColor::Black, "").TextWithUpMark().substr(0, 2), "AB");
    EXPECT_TRUE(TextAt(5, 10, "AB   "));
    EXPECT_TRUE(ColorsAt(5, 10, 5, 14, 0));
    // Column 12 held the block when the ending key came, so its blinking has to go along with the
    // character.
    EXPECT_FALSE(BlinkAt(5, 12));
  }
}

TEST_F(EditFieldScreenTest, FullFieldDrawsNoBlock) {
  // Stands in column 13, where a block would be drawn after the third letter.
  WriteAt(5, 13, "*", PcColor::Grey, PcColor::Blue);
  platform.Keys("ABC");
  EXPECT_EQ(EditField(5, 10, 3, PcColor::White, PcColor::Black, "").TextWithUpMark(), "ABC");
  EXPECT_TRUE(TextAt(5, 10, "ABC*"));
  EXPECT_TRUE(ColorsAt(5, 13, 1, 7, 1));
}

TEST_F(EditFieldScreenTest, BlockOfAFullInitialTextStandsJustOutside) {
  EditUntilItWaits(5, 10, 3, "ABC");
  // The field ends at column 12, so the block takes the first cell beyond it.
  EXPECT_TRUE(TextAt(5, 10, "ABC\xDB"));
  EXPECT_TRUE(ColorsAt(5, 13, 1, 15 + 16, 0));
}

TEST_F(EditFieldScreenTest, LongerInitialTextIsShownInFull) {
  EditUntilItWaits(5, 10, 3, "ABCDE");
  // All five letters are drawn at width 3, with the block after the last of them.
  EXPECT_TRUE(TextAt(5, 10, "ABCDE\xDB"));
}

TEST_F(EditFieldScreenTest, NothingWrapsPastTheLastColumn) {
  WriteAt(6, 1, "*", PcColor::Grey, PcColor::Blue);
  // Backspace first, since it is the key that keeps a full field open; Enter then ends it with AB.
  platform.Keys("\b\r");
  EXPECT_EQ(EditField(5, 78, 3, PcColor::White, PcColor::Black, "ABC").TextWithUpMark(), "AB");
  EXPECT_TRUE(TextAt(5, 78, "AB "));
  // The field fills columns 78 to 80, so its block would belong in column 81. Wrapped round, it
  // would land on this star.
  EXPECT_TRUE(TextAt(6, 1, "*"));
  EXPECT_TRUE(ColorsAt(6, 1, 1, 7, 1));
}

TEST_F(EditFieldScreenTest, HidesThePointerAndRunsTheClock) {
  MouseReset();
  MouseShow();
  ASSERT_TRUE(MousePointerShown());
  // Two seconds pass before Enter arrives, and the clock must show them although the field is
  // waiting for a key.
  platform.Wait(2000);
  platform.Key(13);
  EXPECT_EQ(EditField(5, 10, 5, PcColor::White, PcColor::Black, "").TextWithUpMark(), "");
  EXPECT_FALSE(MousePointerShown());
  EXPECT_TRUE(TextAt(3, 65, "10:30:02am"));
}

}  // namespace

}  // namespace calvo
