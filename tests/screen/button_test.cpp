// The button of every screen and the one wait for a choice.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "headless_session.h"
#include "screen/button.h"
#include "screen/choice.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen.h"

namespace calvo {

namespace {

// A panel button with a two-line label whose second line loses its
// trailing blank once pressed, and a centred one with its own pressed text.
constexpr Button Buttons[] = {
    {.key = 'F',
     .box = {50, 10, 62, 13},
     .zone = {51, 11, 61, 12},
     .labels = {{{.at = {11, 52}, .text = "   ADD"},
                 {.at = {12, 52}, .text = "TO <F>ILE ", .pressedText = "TO <F>ILE", .textAfterPress = "TO <F>ILE"}}}},
    {.key = 'O',
     .box = {22, 16, 58, 18},
     .zone = {23, 17, 57, 17},
     .labels = {{{.at = {17, CenteredLabel}, .text = "<O>PEN FILE", .pressedText = " <O>PEN FILE"}}},
     .pressSeconds = 2},
    {.key = 'M',
     .box = {65, 10, 76, 13},
     .zone = {66, 11, 75, 12},
     .labels = {{{.at = {11, 67}, .text = " <M>AIN"}, {.at = {12, 67}, .text = "  MENU"}}},
     .otherKey = KeyEscape},
};
const Button& Add = Buttons[0];
const Button& Open = Buttons[1];

bool Sunken(const Button& b) {
  return CellChar(b.box.top, b.box.left) == 0xC9 && ForegroundAt(b.box.top, b.box.left) == 0;
}

using ButtonTest = ScreenTest;

TEST_F(ButtonTest, RaisedSunkenAndRaisedAgain) {
  BlankRows(8, 25, PcColor::Yellow, PcColor::Blue);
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

// The same button whose press leaves the key that ends it, and one whose
// press no key ends.
constexpr Button Leaving = {.key = 'L',
                            .box = {5, 10, 17, 12},
                            .zone = {6, 11, 16, 11},
                            .labels = {{{.at = {11, 7}, .text = "<L>EAVE"}}},
                            .pressKeys = PauseKeys::EndAndLeave};
constexpr Button Ignoring = {.key = 'I',
                             .box = {5, 10, 17, 12},
                             .zone = {6, 11, 16, 11},
                             .labels = {{{.at = {11, 7}, .text = "<I>GNORE"}}},
                             .pressKeys = PauseKeys::Ignore};

TEST_F(ButtonTest, PressLastsItsSecondsAndTreatsKeysAsItsButtonSays) {
  struct Case {
    const Button* button;
    const char* typed;  // 200 ms into the press; an F1 after it
    long long atLeast, atMost;
    std::vector<std::optional<KeyEvent>> unread;  // what the next screen reads, in order
  } cases[] = {
      {&Add, "", 900, 1000, {}},
      {&Open, "", 1900, 2000, {}},
      // The key that ends the press is taken; the next one is still there.
      {&Open, "xy", 200, 300, {KeyEvent::Char('Y'), KeyEvent::Extended(ScanF1)}},
      {&Leaving, "xy", 200, 300, {KeyEvent::Char('X'), KeyEvent::Char('Y'), KeyEvent::Extended(ScanF1)}},
      // Keys go on being read and kept, in order, and the press runs on.
      {&Ignoring, "xy", 900, 1000, {KeyEvent::Char('X'), KeyEvent::Char('Y'), KeyEvent::Extended(ScanF1)}},
  };
  for (const Case& c : cases) {
    HeadlessSession fresh;
    HeadlessPlatform& p = fresh.platform();
    p.SetClock(2026, 1, 1, 9, 0, 0);
    if (*c.typed != 0) {
      p.Wait(200);
      p.Keys(c.typed);
      p.ExtendedKey(ScanF1);
    }
    ShowPress(*c.button);
    EXPECT_GE(p.ElapsedMilliseconds(), c.atLeast) << c.button->key;
    EXPECT_LE(p.ElapsedMilliseconds(), c.atMost) << c.button->key;
    EXPECT_FALSE(Sunken(*c.button));
    std::vector<std::optional<KeyEvent>> unread;
    for (std::size_t i = 0; i < c.unread.size(); ++i) unread.push_back(UpperKey());
    EXPECT_EQ(unread, c.unread) << c.button->key;
    EXPECT_TRUE(p.InputDone()) << c.button->key;
  }
}

// Keys kept while a press ignores them are as many as the PC's keyboard
// buffer holds; the rest are dropped, and a new session starts with none.
TEST_F(ButtonTest, KeysKeptDuringAPressAreBoundedAndBelongToTheirKeyboard) {
  platform.SetClock(2026, 1, 1, 9, 0, 0);
  platform.Wait(100);
  platform.Keys("abcdefghijklmnopqrst");  // 20 keys
  PressButton(Ignoring);
  std::string kept;
  for (int i = 0; i < TypeAheadKeys; ++i) kept += UpperKey().value_or(KeyEvent{}).Character();
  EXPECT_EQ(kept, "ABCDEFGHIJKLMNO");
  EXPECT_TRUE(platform.InputDone());

  platform.Keys("q");
  PressButton(Ignoring);  // leaves Q unread
  HeadlessSession next;
  next.platform().Keys("z");
  EXPECT_EQ(InKey(), KeyEvent::Char('z'));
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
  platform.Keys("zx\x1bq");  // ESC is not among the plain keys here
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

}  // namespace calvo
