/*
 * Drives the field editor with scripted keys on a headless screen. One group of tests looks at the
 * returned text: a table gives width, initial text and keys, and the script must be used up
 * exactly when the field ends. The other group looks at the screen, often by letting the script
 * run dry so that the exception leaves the field as it stood while waiting. Codes, colours and
 * positions are checked cell by cell, including cells just outside the field.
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
  unsigned char scan = 0;
};
using Presses = std::vector<Press>;

Presses Typed(std::string_view text) {
  Presses presses;
  // The cast keeps codes above 127 positive, so \xE9 becomes 233 whether or not char is signed.
  for (char c : text) presses.push_back(Press{static_cast<unsigned char>(c)});
  return presses;
}

Presses operator+(Presses a, const Presses& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Presses Enter{{13}}, Escape{{27}}, Backspace{{8}}, Up{{0, ScanUp}};
const Presses Down{{0, ScanDown}}, Left{{0, ScanLeft}}, F1{{0, ScanF1}};

// Code 0 marks an extended key, so a script cannot hold a plain character with code 0.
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

class EditFieldResultTest : public ScreenTest, public ::testing::WithParamInterface<EditCase> {};

// Every script ends exactly where the field should end: a field that waited
// for more would run the script dry and throw.
TEST_P(EditFieldResultTest, Returns) {
  const EditCase& c = GetParam();
  Play(platform, c.keys);
  EXPECT_EQ(EditField(5, 10, c.width, 15, 0, c.initial), c.result);
  EXPECT_TRUE(platform.ScriptDone());
}

// The initial length sets the rules. Below the width, typing goes on until Enter, Escape, Up or a
// full field. At the width, any key but Backspace ends it: ABC, two Backspaces and XY give A, then
// AXY, which is full again. Above the width, one key of any kind ends it, so ABCD and a Backspace
// return ABC.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditFieldResultTest,
    ::testing::Values(
        EditCase{"FullFieldEndsByItself", 3, "", Typed("ABC"), "ABC"},
        EditCase{"EnterOnEmptyField", 5, "", Enter, ""},
        EditCase{"EscapeIsEnter", 5, "", Typed("AB") + Escape, "AB"},
        EditCase{"BackspaceOnEmptyDoesNothing", 5, "", Backspace + Typed("X") + Enter, "X"},
        EditCase{"BackspaceRemovesTheLast", 5, "", Typed("AB") + Backspace + Enter, "A"},
        EditCase{"LowerCaseBecomesUpper", 5, "", Typed("abc") + Enter, "ABC"},
        EditCase{"UpAfterText", 5, "", Typed("XY") + Up, "XY^"},
        EditCase{"UpOnEmpty", 5, "", Up, "^"},
        EditCase{"IgnoredKeys", 5, "",
                 Down + Left + F1 + Typed("{|}~\x7F\xE9\x09") + Typed("A") + Enter, "A"},
        EditCase{"EdgesOfTheAcceptedSet", 5, "", Typed(" `!z") + Enter, " `!Z"},
        EditCase{"InitialTextIsKept", 5, "AB", Typed("c") + Enter, "ABC"},
        EditCase{"AsLongCharacterEndsLonger", 3, "ABC", Typed("d"), "ABCD"},
        EditCase{"AsLongIgnoredKeyEnds", 3, "ABC", Typed("{"), "ABC"},
        EditCase{"AsLongExtendedKeyEnds", 3, "ABC", Down, "ABC"},
        EditCase{"AsLongEnter", 3, "ABC", Enter, "ABC"},
        EditCase{"AsLongUp", 3, "ABC", Up, "ABC^"},
        EditCase{"AsLongBackspaceGoesOn", 3, "ABC", Backspace + Backspace + Typed("XY"), "AXY"},
        EditCase{"LongerEnter", 3, "ABCDE", Enter, "ABCDE"},
        EditCase{"LongerEscape", 3, "ABCDE", Escape, "ABCDE"},
        EditCase{"LongerUp", 3, "ABCDE", Up, "ABCDE^"},
        EditCase{"LongerCharacter", 3, "ABCDE", Typed("f"), "ABCDEF"},
        EditCase{"LongerIgnoredKey", 3, "ABCDE", Typed("~"), "ABCDE"},
        EditCase{"LongerBackspace", 3, "ABCDE", Backspace, "ABCD"},
        EditCase{"LongerBackspaceToWidth", 3, "ABCD", Backspace, "ABC"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

class EditFieldScreenTest : public ScreenTest {
 protected:
  // Edits until the script runs dry, leaving the field as it was then.
  void EditUntilItWaits(int row, int column, int width, std::string initial) {
    // Without keys the wait has to end somewhere; the limit turns it into ScriptExhausted.
    platform.SetIdleLimit(200);
    EXPECT_THROW(EditField(row, column, width, 15, 0, std::move(initial)), ScriptExhausted);
  }
};

TEST_F(EditFieldScreenTest, PaintsTheFieldAndTheBlinkingBlock) {
  WriteAt(5, 1, std::string(80, '.'), 7, 1);
  EditUntilItWaits(5, 10, 6, "AB");
  // The six columns 10 to 15 hold AB, the block and three blanks; the dots at 9 and 16 show that
  // nothing outside was painted.
  EXPECT_TRUE(TextAt(5, 9, ".AB\xDB   ."));
  EXPECT_TRUE(ColorsAt(5, 10, 2, 15, 0));
  // Adding 16 to the foreground colour makes the cell blink.
  EXPECT_TRUE(ColorsAt(5, 12, 1, 15 + 16, 0));
  EXPECT_TRUE(ColorsAt(5, 13, 3, 15, 0));
}

TEST_F(EditFieldScreenTest, BackspaceLeavesTheBlockAndABlank) {
  platform.Keys("AB\b");
  EditUntilItWaits(5, 10, 5, "");
  EXPECT_TRUE(TextAt(5, 10, "A\xDB "));
  // Column 12, where the block stood before the Backspace, is blank but keeps the blinking colour,
  // hence two cells.
  EXPECT_TRUE(ColorsAt(5, 11, 2, 15 + 16, 0));
}

TEST_F(EditFieldScreenTest, EnterEscapeAndUpRemoveTheBlock) {
  for (const Presses& end : {Enter, Escape, Up}) {
    Play(platform, Typed("AB") + end);
    // Up returns AB^, so only the two typed characters are compared; the caret is not drawn on the
    // screen either.
    EXPECT_EQ(EditField(5, 10, 5, 14, 0, "").substr(0, 2), "AB");
    EXPECT_TRUE(TextAt(5, 10, "AB   "));
    EXPECT_TRUE(ColorsAt(5, 10, 5, 14, 0));
    EXPECT_FALSE(BlinkAt(5, 12));
  }
}

TEST_F(EditFieldScreenTest, FullFieldDrawsNoBlock) {
  WriteAt(5, 13, "*", 7, 1);
  platform.Keys("ABC");
  EXPECT_EQ(EditField(5, 10, 3, 15, 0, ""), "ABC");
  EXPECT_TRUE(TextAt(5, 10, "ABC*"));
  EXPECT_TRUE(ColorsAt(5, 13, 1, 7, 1));
}

TEST_F(EditFieldScreenTest, BlockOfAFullInitialTextStandsJustOutside) {
  // The block goes to column 10 + 3 = 13, one past the field.
  EditUntilItWaits(5, 10, 3, "ABC");
  EXPECT_TRUE(TextAt(5, 10, "ABC\xDB"));
  EXPECT_TRUE(ColorsAt(5, 13, 1, 15 + 16, 0));
}

TEST_F(EditFieldScreenTest, LongerInitialTextIsShownInFull) {
  EditUntilItWaits(5, 10, 3, "ABCDE");
  EXPECT_TRUE(TextAt(5, 10, "ABCDE\xDB"));
}

TEST_F(EditFieldScreenTest, NothingWrapsPastTheLastColumn) {
  WriteAt(6, 1, "*", 7, 1);
  platform.Keys("\b\r");
  // The field covers columns 78 to 80, so the block after the full text would fall on column 81,
  // which does not exist.
  EXPECT_EQ(EditField(5, 78, 3, 15, 0, "ABC"), "AB");
  EXPECT_TRUE(TextAt(5, 78, "AB "));
  EXPECT_TRUE(TextAt(6, 1, "*"));
  EXPECT_TRUE(ColorsAt(6, 1, 1, 7, 1));
}

TEST_F(EditFieldScreenTest, HidesThePointerAndRunsTheClock) {
  MouseReset();
  MouseShow();
  ASSERT_TRUE(MousePointerShown());
  platform.Wait(2000);
  platform.Key(13);
  EXPECT_EQ(EditField(5, 10, 5, 15, 0, ""), "");
  // The field hides the pointer and does not bring it back when it returns.
  EXPECT_FALSE(MousePointerShown());
  EXPECT_TRUE(TextAt(3, 65, "10:30:02am"));
}

}  // namespace

}  // namespace calvo
