/*
 * Converts between code page 437 and UTF-8 or ASCII by table. One array gives the code point of
 * each code; from it the UTF-8 bytes of all 256 glyphs are worked out at compile time, and the
 * text functions append those bytes, copying stretches of plain ASCII unchanged. The way back
 * searches the upper half of the same array. LocaleShowsCp437 asks the locale in force at the
 * moment of the call, so setlocale has to come first.
 */
#include "text/cp437.h"

#include "text/utf8.h"

#include <langinfo.h>

#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <cwchar>

namespace calvo {

namespace {

// Indexed by the code itself, so the order is the data: an entry added or dropped shifts every
// glyph after it. No entry is a control character, so no glyph taken from here can be one.
constexpr std::array<char32_t, 256> Unicode = {
    // 0x00-0x1F: the PC glyphs of the control codes (0x00 blank).
    0x0020,
    0x263A,
    0x263B,
    0x2665,
    0x2666,
    0x2663,
    0x2660,
    0x2022,
    0x25D8,
    0x25CB,
    0x25D9,
    0x2642,
    0x2640,
    0x266A,
    0x266B,
    0x263C,
    0x25BA,
    0x25C4,
    0x2195,
    0x203C,
    0x00B6,
    0x00A7,
    0x25AC,
    0x21A8,
    0x2191,
    0x2193,
    0x2192,
    0x2190,
    0x221F,
    0x2194,
    0x25B2,
    0x25BC,
    // 0x20-0x7E: ASCII; 0x7F the house.
    0x0020,
    0x0021,
    0x0022,
    0x0023,
    0x0024,
    0x0025,
    0x0026,
    0x0027,
    0x0028,
    0x0029,
    0x002A,
    0x002B,
    0x002C,
    0x002D,
    0x002E,
    0x002F,
    0x0030,
    0x0031,
    0x0032,
    0x0033,
    0x0034,
    0x0035,
    0x0036,
    0x0037,
    0x0038,
    0x0039,
    0x003A,
    0x003B,
    0x003C,
    0x003D,
    0x003E,
    0x003F,
    0x0040,
    0x0041,
    0x0042,
    0x0043,
    0x0044,
    0x0045,
    0x0046,
    0x0047,
    0x0048,
    0x0049,
    0x004A,
    0x004B,
    0x004C,
    0x004D,
    0x004E,
    0x004F,
    0x0050,
    0x0051,
    0x0052,
    0x0053,
    0x0054,
    0x0055,
    0x0056,
    0x0057,
    0x0058,
    0x0059,
    0x005A,
    0x005B,
    0x005C,
    0x005D,
    0x005E,
    0x005F,
    0x0060,
    0x0061,
    0x0062,
    0x0063,
    0x0064,
    0x0065,
    0x0066,
    0x0067,
    0x0068,
    0x0069,
    0x006A,
    0x006B,
    0x006C,
    0x006D,
    0x006E,
    0x006F,
    0x0070,
    0x0071,
    0x0072,
    0x0073,
    0x0074,
    0x0075,
    0x0076,
    0x0077,
    0x0078,
    0x0079,
    0x007A,
    0x007B,
    0x007C,
    0x007D,
    0x007E,
    0x2302,
    // 0x80-0xFF (0xFF, the no-break space, blank).
    0x00C7,
    0x00FC,
    0x00E9,
    0x00E2,
    0x00E4,
    0x00E0,
    0x00E5,
    0x00E7,
    0x00EA,
    0x00EB,
    0x00E8,
    0x00EF,
    0x00EE,
    0x00EC,
    0x00C4,
    0x00C5,
    0x00C9,
    0x00E6,
    0x00C6,
    0x00F4,
    0x00F6,
    0x00F2,
    0x00FB,
    0x00F9,
    0x00FF,
    0x00D6,
    0x00DC,
    0x00A2,
    0x00A3,
    0x00A5,
    0x20A7,
    0x0192,
    0x00E1,
    0x00ED,
    0x00F3,
    0x00FA,
    0x00F1,
    0x00D1,
    0x00AA,
    0x00BA,
    0x00BF,
    0x2310,
    0x00AC,
    0x00BD,
    0x00BC,
    0x00A1,
    0x00AB,
    0x00BB,
    0x2591,
    0x2592,
    0x2593,
    0x2502,
    0x2524,
    0x2561,
    0x2562,
    0x2556,
    0x2555,
    0x2563,
    0x2551,
    0x2557,
    0x255D,
    0x255C,
    0x255B,
    0x2510,
    0x2514,
    0x2534,
    0x252C,
    0x251C,
    0x2500,
    0x253C,
    0x255E,
    0x255F,
    0x255A,
    0x2554,
    0x2569,
    0x2566,
    0x2560,
    0x2550,
    0x256C,
    0x2567,
    0x2568,
    0x2564,
    0x2565,
    0x2559,
    0x2558,
    0x2552,
    0x2553,
    0x256B,
    0x256A,
    0x2518,
    0x250C,
    0x2588,
    0x2584,
    0x258C,
    0x2590,
    0x2580,
    0x03B1,
    0x00DF,
    0x0393,
    0x03C0,
    0x03A3,
    0x03C3,
    0x00B5,
    0x03C4,
    0x03A6,
    0x0398,
    0x03A9,
    0x03B4,
    0x221E,
    0x03C6,
    0x03B5,
    0x2229,
    0x2261,
    0x00B1,
    0x2265,
    0x2264,
    0x2320,
    0x2321,
    0x00F7,
    0x2248,
    0x00B0,
    0x2219,
    0x00B7,
    0x221A,
    0x207F,
    0x00B2,
    0x25A0,
    0x0020,
};

// Stand-ins for 0x00-0x1F, 0x7F and 0x80-0xFF, in table order: letters lose
// their accents, lines become + - | =, blocks become #.
constexpr char ControlAscii[33] = " ooooooooooooooo><|!PS_|^v><L-^v";
constexpr char HighAscii[129] =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"   // 0x80-0x9F
    "aiounNao?++//!<>###|++++++|+++++"   // 0xA0-0xBF
    "++++-++++++++=+++++++++++++#####"   // 0xC0-0xDF
    "aBGpSsutFTOd8fen=+><||/=o..vn2# ";  // 0xE0-0xFF

}  // namespace

char32_t Cp437ToUnicode(unsigned char code) { return Unicode[code]; }

char Cp437ToAscii(unsigned char code) {
  if (code < 0x20) return ControlAscii[code];
  if (code == 0x7F) return '^';
  // 0x82 (é) reads HighAscii[2], an 'e'. What is left after this test is 0x20 to 0x7E, which
  // stands for itself.
  if (code >= 0x80) return HighAscii[code - 0x80];
  return static_cast<char>(code);
}

int UnicodeToCp437(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<int>(codePoint);
  // The glyphs of 0x00 to 0x1F and of 0x7F are not searched, so U+263A gives -1 and a result is
  // never a control code. 0xFF is left out because its entry is a plain blank, which the line
  // above has already answered with 0x20.
  for (int code = 0x80; code < 0xFF; ++code)
    if (Unicode[code] == codePoint) return code;
  return -1;
}

bool LocaleShowsCp437() {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) return false;
  // A UTF-8 locale may still count some of these glyphs as two columns wide, or give -1 for one it
  // cannot print; either would upset a layout of fixed columns.
  for (int code = 0; code < 256; ++code)
    if (wcwidth(static_cast<wchar_t>(Unicode[code])) != 1) return false;
  return true;
}

namespace {

// Every code point of the table lies below 0x10000: three bytes at most.
constexpr Utf8Glyph EncodeUtf8(char32_t cp) {
  Utf8Glyph glyph{};
  if (cp < 0x80) {
    glyph.bytes[0] = static_cast<char>(cp);
    glyph.length = 1;
  } else if (cp < 0x800) {
    // Two bytes hold 5 + 6 bits: U+00E9 becomes C3 A9.
    glyph.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    glyph.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    glyph.length = 2;
  } else {
    // Three bytes hold 4 + 6 + 6 bits: U+263A becomes E2 98 BA.
    glyph.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    glyph.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    glyph.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    glyph.length = 3;
  }
  return glyph;
}

constexpr std::array<Utf8Glyph, 256> MakeUtf8Table() {
  std::array<Utf8Glyph, 256> table{};
  for (std::size_t code = 0; code < 256; ++code) table[code] = EncodeUtf8(Unicode[code]);
  return table;
}

// Being constexpr, it needs no start-up code, and references and views into it stay valid for the
// whole run.
constexpr std::array<Utf8Glyph, 256> Utf8Table = MakeUtf8Table();

}  // namespace

const Utf8Glyph& Cp437Utf8(unsigned char code) { return Utf8Table[code]; }

namespace {

// How many bytes from the start are their own UTF-8: code page 437 shows
// 0x20 to 0x7E as ASCII does; every other code is a glyph of two or three
// bytes.
std::size_t OwnUtf8Run(const char* bytes, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // As signed bytes, 0x20..0x7E are exactly those above 0x1F and below
  // 0x7F (0x80..0xFF are negative).
  const __m128i low = _mm_set1_epi8(0x1F), high = _mm_set1_epi8(0x7F);
  // Only whole blocks of 16 are loaded, so nothing is read past the end; the plain loop below
  // tests the remaining bytes, 15 at most.
  for (; i + 16 <= size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const unsigned own =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(v, low), _mm_cmplt_epi8(v, high))));
    // Bit k of own is set when byte k passes, so the lowest clear bit marks the first byte that
    // needs converting: for 'A', 'B', 0x82 the low bits are 011 and the run ends 2 bytes into the
    // block.
    if (own != 0xFFFF) return i + static_cast<std::size_t>(__builtin_ctz(~own));
  }
#endif
  while (i < size && bytes[i] >= 0x20 && bytes[i] <= 0x7E) ++i;
  return i;
}

}  // namespace

void AppendUtf8(std::string& out, std::string_view cp437) {
  // Runs of bytes that are their own UTF-8 are copied whole, 16 tested at
  // a time; the output of a search or an export is mostly such runs.
  while (!cp437.empty()) {
    const std::size_t run = OwnUtf8Run(cp437.data(), cp437.size());
    out.append(cp437.data(), run);
    if (run == cp437.size()) return;
    out += Utf8Table[static_cast<unsigned char>(cp437[run])].View();
    // The byte that ended the run goes with it, so each pass takes at least one byte even when the
    // run is empty, and the loop ends.
    cp437.remove_prefix(run + 1);
  }
}

void AppendUtf8Trimmed(std::string& out, std::string_view cp437) {
  // A zero byte shows blank too, so it counts as padding.
  constexpr std::string_view Padding(" \0", 2);
  // The length given to Padding keeps its zero byte, which a plain C string would lose. An empty
  // text, or one of nothing but padding, gives npos and appends nothing; blanks between other
  // characters stay.
  std::size_t last = cp437.find_last_not_of(Padding);
  AppendUtf8(out, last == std::string_view::npos ? std::string_view{} : cp437.substr(0, last + 1));
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  // Only a first guess: a glyph outside ASCII takes two or three bytes, so the string may still
  // grow.
  out.reserve(text.size());
  AppendUtf8(out, text);
  return out;
}

std::string Cp437Glyph(unsigned char code, bool unicode) {
  if (!unicode) return std::string(1, Cp437ToAscii(code));
  return std::string(Utf8Table[code].View());
}

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  // Enough for any input, since a converted character shrinks to one byte and the rest is copied
  // byte for byte.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // An ASCII byte skips the decoder and gets the default Utf8Char, whose form is Invalid, so it
    // is copied below as it is.
    const Utf8Char c = static_cast<unsigned char>(text[i]) >= 0x80 ? DecodeUtf8(text.substr(i)) : Utf8Char{};
    const int code = c.form == Utf8Form::Character ? UnicodeToCp437(c.codePoint) : -1;
    // C3 A9 (é) becomes the single byte 0x82. U+20AC is not in the table, so its three bytes are
    // copied one per pass; its later bytes cannot begin a character and so are never converted on
    // their own.
    if (code >= 0) {
      out += static_cast<char>(code);
      i += c.length;
    } else {
      out += text[i++];
    }
  }
  return out;
}

unsigned char UpperCp437(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  // Each pair is two codes whose table entries are the two cases of one letter: 0x87 is U+00E7 and
  // 0x80 is U+00C7. They lie at no fixed distance as in ASCII, so each is listed.
  switch (c) {
    case 0x87:
      return 0x80;  // ç
    case 0x81:
      return 0x9A;  // ü
    case 0x82:
      return 0x90;  // é
    case 0x84:
      return 0x8E;  // ä
    case 0x86:
      return 0x8F;  // å
    case 0x91:
      return 0x92;  // æ
    case 0x94:
      return 0x99;  // ö
    case 0xA4:
      return 0xA5;  // ñ
    default:
      return c;
  }
}

}  // namespace calvo
