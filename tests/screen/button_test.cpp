// The button of every screen and the one wait for a choice.
#include <gtest/gtest.h>

#include <string>

#include "headless_session.h"
#include "screen/button.h"
#include "screen/choice.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen.h"

namespace {

// A panel button with a two-line label whose second line loses its
// trailing blank once pressed, and a centred one with its own pressed text.
constexpr Button Buttons[] = {
    {'F', {50, 10, 62, 13}, {11, 51, 12, 61},
     {{{11, 52, "   ADD"}, {12, 52, "TO <F>ILE ", "TO <F>ILE", "TO <F>ILE"}}}},
    {'O', {22, 16, 58, 18}, {17, 23, 17, 57},
     {{{17, CenteredLabel, "<O>PEN FILE", " <O>PEN FILE"}}}, 2},
    {'M', {65, 10, 76, 13}, {11, 66, 12, 75},
     {{{11, 67, " <M>AIN"}, {12, 67, "  MENU"}}}, 1, KeyEscape},
};
const Button& Add = Buttons[0];
const Button& Open = Buttons[1];

bool Sunken(const Button& b) {
  return CellChar(b.box.top, b.box.left) == 0xC9 && ForegroundAt(b.box.top, b.box.left) == 0;
}

using ButtonTest = ScreenTest;

TEST_F(ButtonTest, RaisedSunkenAndRaisedAgain) {
  BlankRows(8, 25, 14, 1);
  DrawButtons(Buttons);
  EXPECT_TRUE(TextAt(10, 50, "\xC9\xCD"));
  EXPECT_TRUE(ColorsAt(10, 50, 1, 15, 7));  // raised: light top-left
  EXPECT_TRUE(TextAt(11, 52, "   ADD"));
  EXPECT_TRUE(TextAt(12, 52, "TO <F>ILE "));
  EXPECT_TRUE(ColorsAt(12, 52, 4, 0, 7));
  EXPECT_TRUE(ColorsAt(12, 56, 1, 15, 7));
  EXPECT_TRUE(TextAt(17, 34, "<O>PEN FILE"));  // centred
  EXPECT_TRUE(ColorsAt(17, 35, 1, 15, 7));
  EXPECT_TRUE(ColorsAt(19, 23, 2, 14, 1));  // no shadow

  DrawButtonSunken(Add);
  DrawButtonSunken(Open);
  EXPECT_TRUE(Sunken(Add));
  EXPECT_TRUE(TextAt(11, 53, "   ADD"));
  EXPECT_TRUE(TextAt(12, 53, "TO <F>ILE\xBA"));  // shifted, no blank over the edge
  EXPECT_TRUE(ColorsAt(12, 57, 1, 15, 7));
  EXPECT_TRUE(TextAt(17, 34, " <O>PEN FILE"));  // centred pressed text, no shift
  EXPECT_TRUE(ColorsAt(17, 36, 1, 15, 7));

  RaiseButton(Add);
  EXPECT_FALSE(Sunken(Add));
  EXPECT_TRUE(TextAt(12, 51, " TO <F>ILE \xBA"));
  RaiseButton(Open);
  EXPECT_TRUE(TextAt(17, 33, " <O>PEN FILE "));
}

TEST_F(ButtonTest, PressLastsItsSecondsUnlessAKeyEndsIt) {
  struct Case {
    const Button* button;
    bool keyDuringPress;
    long long atLeast, atMost;
  } cases[] = {{&Add, false, 900, 1000}, {&Open, false, 1900, 2000}, {&Open, true, 0, 300}};
  for (const Case& c : cases) {
    HeadlessSession fresh;
    HeadlessPlatform& p = fresh.platform();
    p.SetClock(2026, 1, 1, 9, 0, 0);
    if (c.keyDuringPress) {
      p.Wait(200);
      p.Keys("xy");
    }
    ShowPress(*c.button);
    EXPECT_GE(p.ElapsedMilliseconds(), c.atLeast) << c.button->key;
    EXPECT_LE(p.ElapsedMilliseconds(), c.atMost) << c.button->key;
    EXPECT_FALSE(Sunken(*c.button));
    // The key that ended the press is taken; the next one is still there.
    if (c.keyDuringPress) {
      EXPECT_EQ(InKey(), "y");
    }
  }
}

struct ChoiceCase {
  const char* what;
  int row, column;  // a held left button here, then the key, in one pass
  const char* key;
  char chosen;
  bool byButton;
};

const ChoiceCase ChoiceCases[] = {
    {"the mouse wins over a key of the same pass", 12, 61, "o", 'F', true},
    {"the hot zone's other corner", 11, 51, "o", 'F', true},
    {"a click beside the hot zone leaves it to the key", 12, 62, "o", 'O', true},
    {"a click on the box edge row does nothing", 13, 70, "o", 'O', true},
    {"the other key chooses its button", 1, 1, "\x1b", 'M', true},
    {"a plain key is taken without a button", 1, 1, "\r", '\r', false},
};

class ChoiceTest : public ScreenTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, OnePassTestsTheMouseThenTheKey) {
  const ChoiceCase& c = GetParam();
  MouseReset();
  platform.MouseAt(c.row, c.column, true);
  platform.Keys(c.key);
  Choice choice = WaitForChoice(Buttons, "\r");
  EXPECT_EQ(choice.key, c.chosen) << c.what;
  EXPECT_EQ(choice.button != nullptr, c.byButton) << c.what;
  if (choice.button != nullptr) {
    EXPECT_EQ(choice.button->key, c.chosen) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChoiceTest, ::testing::ValuesIn(ChoiceCases));

TEST_F(ButtonTest, IgnoredKeysLeaveTheWaitGoingAndLowerCaseChooses) {
  platform.ExtendedKey(ScanF1);  // code 0 then 59: neither a button nor ENTER
  platform.Key(0);
  platform.Keys("zx\x1bq");      // ESC is not among the plain keys here
  platform.Wait(1500);
  platform.Keys("f");
  Choice choice = WaitForChoice(std::span(Buttons, 2), "\r");
  EXPECT_EQ(choice.key, 'F');
  EXPECT_EQ(choice.button, &Add);
}

TEST_F(ButtonTest, WithoutButtonsTheMouseIsNotRead) {
  MouseReset();
  platform.MouseAt(12, 55, true);
  platform.Keys("yn");
  EXPECT_EQ(WaitForChoice({}, "N").key, 'N');
  EXPECT_FALSE(MousePointerShown());
}

TEST_F(ButtonTest, TheClockRunsWhileTheWaitGoesOn) {
  platform.SetClock(2026, 1, 1, 9, 0, 0);
  platform.Wait(2100);
  platform.Keys("\r");
  WaitForChoice({}, "\r");
  EXPECT_TRUE(TextAt(3, 65, "09:00:02am"));
}

}  // namespace
