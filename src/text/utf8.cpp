/*
 * Decodes UTF-8 one character at a time. OpenLead turns the first byte into a length and a range
 * for the second, DecodeUtf8 reads the remaining bytes against it, and IsUtf8 repeats that over a
 * whole text.
 */
#include "text/utf8.h"

namespace calvo {

namespace {

// The bytes a lead byte begins and the range of the byte after it; the
// bytes after that are always 0x80 to 0xBF.
struct Lead {
  std::size_t length;
  unsigned char low, high;
  char32_t bits;
};

bool OpenLead(unsigned char lead, Lead& out) {
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they fall through to false.
  if (lead >= 0xC2 && lead <= 0xDF) {
    out = {2, 0x80, 0xBF, static_cast<char32_t>(lead & 0x1F)};
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    out = {3, static_cast<unsigned char>(lead == 0xE0 ? 0xA0 : 0x80),  // shorter forms
           static_cast<unsigned char>(lead == 0xED ? 0x9F : 0xBF),     // surrogates
           static_cast<char32_t>(lead & 0x0F)};
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    out = {4, static_cast<unsigned char>(lead == 0xF0 ? 0x90 : 0x80),  // shorter forms
           static_cast<unsigned char>(lead == 0xF4 ? 0x8F : 0xBF),     // above U+10FFFF
           static_cast<char32_t>(lead & 0x07)};
  } else {
    return false;
  }
  return true;
}

}  // namespace

Utf8Char DecodeUtf8(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {Utf8Form::Character, lead, 1};
  Lead open{};
  if (!OpenLead(lead, open)) return {Utf8Form::Invalid, 0, 1};
  char32_t codePoint = open.bits;
  unsigned char low = open.low, high = open.high;
  for (std::size_t k = 1; k < open.length; ++k) {
    if (k >= text.size()) return {Utf8Form::Truncated, 0, k};
    const auto next = static_cast<unsigned char>(text[k]);
    // The offending byte is not counted, as it may begin the next character: E2 41 is Invalid with
    // length 1.
    if (next < low || next > high) return {Utf8Form::Invalid, 0, k};
    // Only the second byte can have a narrowed range.
    low = 0x80;
    high = 0xBF;
    // For E2 98 BA the value goes 0x2, 0x98, 0x263A.
    codePoint = codePoint << 6 | (next & 0x3F);
  }
  return {Utf8Form::Character, codePoint, open.length};
}

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = DecodeUtf8(text.substr(at));
    if (c.form != Utf8Form::Character) return false;
    // At least 1, so the loop moves on; an empty text counts as well-formed.
    at += c.length;
  }
  return true;
}

}  // namespace calvo
