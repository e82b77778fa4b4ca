/*
 * Checks DecodeInput, which turns raw terminal bytes into key and mouse events, by comparing its
 * events as short texts. One parameterised test runs the rows of the tables, grouped by kind of
 * input; two plain tests cover Latin-1 bytes and a sequence split across reads. Rows also pin how
 * many bytes stay unconsumed, since a caller has to keep those and pass them again with what
 * arrives next. An unfinished sequence waits while moreMayCome is true and is settled at once when
 * it is false.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "event_text.h"

namespace calvo {

namespace {

// The bytes are a std::string rather than a char pointer so that a case can hold a NUL.
struct DecodeCase {
  const char* name;
  std::string bytes;
  bool moreMayCome;
  std::string events;
  std::size_t left;  // bytes left waiting for more input
};

// GoogleTest prints a failing parameter through this operator, so the report shows the case's name
// instead of a raw dump of the struct.
std::ostream& operator<<(std::ostream& out, const DecodeCase& c) { return out << c.name; }

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

// The subtraction is unsigned: a decoder claiming more bytes than it was given would wrap to a
// huge number and fail too.
TEST_P(DecodeTable, GivesTheseEvents) {
  const DecodeCase& c = GetParam();
  DecodedInput out = DecodeInput(c.bytes, c.moreMayCome);
  EXPECT_EQ(EventsText(out.events), c.events);
  EXPECT_EQ(c.bytes.size() - out.consumed, c.left);
}

const std::string E = "\x1b";

// ESC alone is ambiguous: it waits, and becomes key 27 only at the timeout or when another ESC
// follows. ESC before a letter is Alt, and both are swallowed; for a UTF-8 letter that means its
// two bytes, so only the "a" after it remains.
INSTANTIATE_TEST_SUITE_P(
    Keys, DecodeTable,
    ::testing::Values(DecodeCase{"letters", "aQ1 ", true, "k97 | k81 | k49 | k32", 0},
                      DecodeCase{"backspace_del", "\x7f", true, "k8", 0},
                      DecodeCase{"backspace_ctrl_h", "\x08", true, "k8", 0},
                      DecodeCase{"enter_cr", "\r", true, "k13", 0}, DecodeCase{"enter_lf", "\n", true, "k13", 0},
                      DecodeCase{"tab", "\t", true, "k9", 0},
                      DecodeCase{"ctrl_c_z_backslash", "\x03\x1a\x1c", true, "k3 | k26 | k28", 0},
                      DecodeCase{"nul_dropped", std::string(1, '\0') + "a", true, "k97", 0},
                      DecodeCase{"lone_escape_waits", E, true, "", 1},
                      DecodeCase{"lone_escape_after_timeout", E, false, "k27", 0},
                      DecodeCase{"escape_escape", E + E, false, "k27 | k27", 0},
                      DecodeCase{"escape_then_csi", E + E + "[A", true, "k27 | x72", 0},
                      DecodeCase{"alt_letter_swallowed", E + "q", false, "", 0},
                      DecodeCase{"alt_utf8_letter_swallowed", E + "\xc3\xa9" + "a", false, "k97", 0}));

// Terminals send the same key in several forms, and all must give one scan code. A modifier after
// the semicolon is dropped. Both keypad cases lie 64 below their final byte: 'M' 77 gives 13, 'q'
// 113 gives 49.
INSTANTIATE_TEST_SUITE_P(
    Cursor, DecodeTable,
    ::testing::Values(
        DecodeCase{"csi_up", E + "[A", true, "x72", 0}, DecodeCase{"csi_down", E + "[B", true, "x80", 0},
        DecodeCase{"csi_right", E + "[C", true, "x77", 0}, DecodeCase{"csi_left", E + "[D", true, "x75", 0},
        DecodeCase{"ss3_up", E + "OA", true, "x72", 0}, DecodeCase{"ss3_left", E + "OD", true, "x75", 0},
        DecodeCase{"ctrl_up_modifier_ignored", E + "[1;5A", true, "x72", 0},
        DecodeCase{"csi_home", E + "[H", true, "x71", 0}, DecodeCase{"csi_end", E + "[F", true, "x79", 0},
        DecodeCase{"ss3_home", E + "OH", true, "x71", 0}, DecodeCase{"ss3_end", E + "OF", true, "x79", 0},
        DecodeCase{"tilde_1_home", E + "[1~", true, "x71", 0}, DecodeCase{"tilde_7_home", E + "[7~", true, "x71", 0},
        DecodeCase{"tilde_4_end", E + "[4~", true, "x79", 0}, DecodeCase{"tilde_8_end", E + "[8~", true, "x79", 0},
        DecodeCase{"page_up", E + "[5~", true, "x73", 0}, DecodeCase{"page_down", E + "[6~", true, "x81", 0},
        DecodeCase{"insert", E + "[2~", true, "x82", 0}, DecodeCase{"delete", E + "[3~", true, "x83", 0},
        DecodeCase{"shift_delete_modifier_ignored", E + "[3;2~", true, "x83", 0},
        DecodeCase{"back_tab", E + "[Z", true, "x15", 0}, DecodeCase{"keypad_enter", E + "OM", true, "k13", 0},
        DecodeCase{"keypad_digit", E + "Oq", true, "k49", 0}));

// The tilde numbers have a gap that the scan codes lack: 15 is scan 63 but 17 is scan 64. In the
// Linux console form the second '[' does not end the sequence; one more letter has to be read.
INSTANTIATE_TEST_SUITE_P(FunctionKeys, DecodeTable,
                         ::testing::Values(DecodeCase{"ss3_f1", E + "OP", true, "x59", 0},
                                           DecodeCase{"ss3_f4", E + "OS", true, "x62", 0},
                                           DecodeCase{"csi_f1_modified", E + "[1;2P", true, "x59", 0},
                                           DecodeCase{"tilde_f1", E + "[11~", true, "x59", 0},
                                           DecodeCase{"tilde_f5", E + "[15~", true, "x63", 0},
                                           DecodeCase{"tilde_f6", E + "[17~", true, "x64", 0},
                                           DecodeCase{"tilde_f10", E + "[21~", true, "x68", 0},
                                           DecodeCase{"tilde_f11_swallowed", E + "[23~", true, "", 0},
                                           DecodeCase{"linux_console_f1", E + "[[A", true, "x59", 0},
                                           DecodeCase{"linux_console_f5", E + "[[E", true, "x63", 0}));

// SGR reports give button, column, row, while the expected text shows row before column. In the
// button number 32 marks motion, so 35 is 32 + 3, no button, shown as -1; 64 marks the wheel and
// 16 a modifier. The X10 form adds 32 to each value: 0x43 is 67 - 32 = column 35 and 0x2b is 43 -
// 32 = row 11. Its release code 3 does not tell which button, hence -1.
INSTANTIATE_TEST_SUITE_P(
    Mouse, DecodeTable,
    ::testing::Values(DecodeCase{"sgr_left_press", E + "[<0;35;11M", true, "press 0 at 11,35", 0},
                      DecodeCase{"sgr_left_release", E + "[<0;35;11m", true, "release 0 at 11,35", 0},
                      DecodeCase{"sgr_right_press", E + "[<2;1;25M", true, "press 2 at 25,1", 0},
                      DecodeCase{"sgr_drag_with_left", E + "[<32;40;12M", true, "motion 0 at 12,40", 0},
                      DecodeCase{"sgr_motion_no_button", E + "[<35;40;12M", true, "motion -1 at 12,40", 0},
                      DecodeCase{"sgr_wheel_up_ignored", E + "[<64;10;10M", true, "", 0},
                      DecodeCase{"sgr_wheel_down_ignored", E + "[<65;10;10M", true, "", 0},
                      DecodeCase{"sgr_modifier_bits_kept_out", E + "[<16;3;4M", true, "press 0 at 4,3", 0},
                      DecodeCase{"sgr_cut_off_waits", E + "[<0;35;1", true, "", 9},
                      DecodeCase{"sgr_cut_off_dropped", E + "[<0;35;1", false, "", 0},
                      DecodeCase{"sgr_wrong_count_dropped", E + "[<0;35M" + "a", true, "k97", 0},
                      DecodeCase{"x10_press", E + "[M" + "\x20\x43\x2b", true, "press 0 at 11,35", 0},
                      DecodeCase{"x10_release", E + "[M" + "\x23\x43\x2b", true, "release -1 at 11,35", 0},
                      DecodeCase{"x10_cut_off_waits", E + "[M" + "\x20", true, "", 4},
                      DecodeCase{"click_then_key", E + "[<0;1;1M" + E + "[<0;1;1m" + "q", true,
                                 "press 0 at 1,1 | release 0 at 1,1 | k113", 0}));

// An unknown sequence must vanish whole, or its tail would show up as typed letters; the "a" after
// it proves where it ended. A control byte or a new ESC breaks off an unfinished sequence and is
// itself still decoded. The forty digits are dropped although more may come, so a sequence without
// an end cannot block the input.
INSTANTIATE_TEST_SUITE_P(
    Unknown, DecodeTable,
    ::testing::Values(DecodeCase{"unknown_csi_swallowed", E + "[99x" + "a", true, "k97", 0},
                      DecodeCase{"unknown_tilde_swallowed", E + "[200~" + "a", true, "k97", 0},
                      DecodeCase{"private_answer_swallowed", E + "[?1;2c" + "a", true, "k97", 0},
                      DecodeCase{"focus_report_swallowed", E + "[I" + "a", true, "k97", 0},
                      DecodeCase{"unknown_ss3_swallowed", E + "Oz" + "a", true, "k97", 0},
                      DecodeCase{"csi_cut_off_waits", E + "[1;5", true, "", 5},
                      DecodeCase{"csi_cut_off_dropped_at_timeout", E + "[1;5", false, "", 0},
                      DecodeCase{"csi_broken_by_control_byte", E + "[1\r", true, "k13", 0},
                      DecodeCase{"endless_csi_dropped", E + "[" + std::string(40, '1'), true, "", 0},
                      DecodeCase{"ss3_cut_off_waits", E + "O", true, "", 2},
                      DecodeCase{"ss3_broken_by_next_sequence", E + "O" + E + "[A", true, "x72", 0},
                      DecodeCase{"console_f_key_broken_by_next_sequence", E + "[[" + E + "OB", true, "x80", 0}));

// Letters come out as CP437 codes, and a character without one is dropped with all its bytes. The
// literals are split before "a" because a hex escape would otherwise take it as a further digit.
INSTANTIATE_TEST_SUITE_P(Letters, DecodeTable,
                         ::testing::Values(DecodeCase{"utf8_e_acute_to_cp437", "\xc3\xa9", true, "k130", 0},
                                           DecodeCase{"utf8_u_umlaut_to_cp437", "\xc3\xbc", true, "k129", 0},
                                           DecodeCase{"utf8_cut_off_waits", "\xc3", true, "", 1},
                                           DecodeCase{"utf8_cut_off_dropped", "\xc3", false, "", 0},
                                           DecodeCase{"utf8_without_cp437_code_dropped",
                                                      "\xe2\x82\xac"
                                                      "a",
                                                      true, "k97", 0},
                                           DecodeCase{"stray_continuation_dropped",
                                                      "\x80"
                                                      "a",
                                                      true, "k97", 0},
                                           DecodeCase{"emoji_dropped",
                                                      "\xf0\x9f\x98\x80"
                                                      "a",
                                                      true, "k97", 0}));

// With the third argument false each high byte stands alone. As UTF-8, 0xe9 would open a
// three-byte sequence.
TEST(DecodeLatin1, HighBytesAreLatin1LettersWhenNotUtf8) {
  DecodedInput out = DecodeInput("\xe9\xa4", true, false);
  EXPECT_EQ(EventsText(out.events), "k130");  // e acute; the currency sign has no code
  EXPECT_EQ(out.consumed, 2u);
}

// Cuts after 1, 2 and 3 of the four bytes must each consume nothing: taking even the ESC early
// would leave "[5~" to be read as typed text.
TEST(DecodeSplit, SequenceArrivingInPiecesGivesOneKey) {
  std::string all = E + "[5~";
  for (std::size_t cut = 1; cut < all.size(); ++cut) {
    DecodedInput first = DecodeInput(all.substr(0, cut), true);
    EXPECT_TRUE(first.events.empty()) << "cut at " << cut;
    EXPECT_EQ(first.consumed, 0u) << "cut at " << cut;
  }
  EXPECT_EQ(EventsText(DecodeInput(all, true).events), "x73");
}

}  // namespace

}  // namespace calvo
