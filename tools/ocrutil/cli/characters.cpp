// characters.cpp - decoding and encoding of characters, and UTF-8 to and from
// BIG5 through the library's Unicode entry points.
//
//   decode_piece, decode_double_byte, decode_utf8, whole_code, put_code,
//   put_utf8, utf8_to_big5, big5_to_utf8

#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/characters.hpp"
#include "cli/formatting.hpp"
#include "cli/tool_error.hpp"
#include "ocrutil/codes.h"

namespace ocrutil::tool {
namespace {

// put_utf8 writes this in place of 0 and of surrogate halves; as UTF-8 it is the three bytes EF BF
// BD.
constexpr std::uint32_t replacement_character = 0xFFFD;
constexpr int text_code_unicode = 4;
constexpr int code_type_big5 = 0;

std::string hex_byte(unsigned char b) {
  std::string s;
  appendf(s, "0x%02X", b);
  return s;
}

// Which bytes of an encoding stand alone, lead a pair or trail one.
struct byte_rules {
  const char *name;
  // decode_pairs asks this before lead, so a byte that satisfied both would be taken as a
  // character by itself.
  bool (*single)(unsigned char); // a character of one byte (ASCII first)
  bool (*lead)(unsigned char);
  bool (*trail)(unsigned char);
};

bool ascii(unsigned char b) { return b < 0x80; }
// The single bytes A1 to DF fill the gap between the two lead ranges of sjis_lead, so no byte is
// both a character and the start of a pair.
bool ascii_or_katakana(unsigned char b) { return b < 0x80 || (b >= 0xA1 && b <= 0xDF); }
bool lead_81_fe(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool sjis_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool big5_trail(unsigned char t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE); }
bool gb_trail(unsigned char t) { return t >= 0x40 && t <= 0xFE && t != 0x7F; }
bool sjis_trail(unsigned char t) { return t >= 0x40 && t <= 0xFC && t != 0x7F; }
bool ksc_trail(unsigned char t) { return t >= 0x41 && t <= 0xFE; }

// rules_of indexes this table by the enumerator's value, so the rows must stand in the order of
// double_byte and a new encoding needs its row at the matching place.
constexpr byte_rules rules[] = {
    {"BIG5", ascii, lead_81_fe, big5_trail},
    {"GB", ascii, lead_81_fe, gb_trail},
    {"Shift-JIS", ascii_or_katakana, sjis_lead, sjis_trail},
    {"KSC", ascii, lead_81_fe, ksc_trail},
};
static_assert(std::size(rules) == 4 && static_cast<int>(double_byte::ksc) == 3,
              "a rule a double_byte encoding, in its order");
const byte_rules &rules_of(double_byte which) { return rules[static_cast<std::size_t>(which)]; }

// Where the decoders are: the piece, where it starts in the text, what
// they found so far.
struct piece_cursor {
  // A view, not a copy: the text it points into must outlive the decoding.
  std::string_view bytes;
  std::size_t start_byte, start_char;
  decoded_piece out;

  // The text's byte number (from 1) of position i of the piece.
  std::string byte_number(std::size_t i) const { return std::to_string(start_byte + i + 1); }
  std::size_t char_number() const { return start_char + out.chars.size() + 1; }
  // Ends the decoding at position i: the characters found so far are kept and used counts only
  // their bytes. The result is moved out, so the cursor must not be used afterwards.
  decoded_piece stop(std::size_t i, std::string why) {
    out.used = i;
    out.error = std::move(why);
    return std::move(out);
  }
};

// The cursor comes by value and gathers the result in its own copy. The loop ends in one of three
// ways: the text is used up, a byte is refused through stop, or a pair is cut by the end of a
// piece that is not the last.
decoded_piece decode_pairs(piece_cursor c, const byte_rules &r, bool last) {
  const std::string_view text = c.bytes;
  const char *name = r.name;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (r.single(lead)) {
      c.out.chars.push_back({lead, c.start_byte + i + 1});
      ++i;
      continue;
    }
    if (!r.lead(lead))
      return c.stop(i, std::string("bad ") + name + " byte " + hex_byte(lead) + " at byte " +
                           c.byte_number(i));
    if (i + 1 >= text.size()) {
      if (!last)
        break;
      return c.stop(i, std::string("truncated ") + name + " character at byte " + c.byte_number(i) +
                           ": the input ends after its lead byte");
    }
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (!r.trail(trail))
      return c.stop(i, std::string("bad ") + name + " character " + hex_byte(lead) + " " +
                           hex_byte(trail) + " at byte " + c.byte_number(i));
    // The lead byte goes high: A4 followed by 40 gives 0xA440. The position is that of the lead
    // byte, counted from 1 in the whole text.
    c.out.chars.push_back({static_cast<std::uint32_t>(lead << 8 | trail), c.start_byte + i + 1});
    i += 2;
  }
  // After a cut pair i still points at its lead byte, so used is one less than the size of the
  // piece and the caller can tell which byte to carry over.
  c.out.used = i;
  return std::move(c.out);
}

decoded_piece decode_utf8_piece(piece_cursor c, bool last) {
  const std::string_view text = c.bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int length = 0;
    std::uint32_t value = 0, minimum = 0;
    if (b0 < 0x80) {
      length = 1, value = b0;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      // C0 and C1 are not accepted as first bytes, because two bytes starting with them could only
      // spell values below 0x80. The minimum does the same work for the longer forms, where the
      // first byte alone does not settle it.
      length = 2, value = b0 & 0x1Fu, minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3, value = b0 & 0x0Fu, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4, value = b0 & 0x07u, minimum = 0x10000;
    } else {
      return c.stop(i, "bad UTF-8 byte " + hex_byte(b0) + " at byte " + c.byte_number(i));
    }
    // This must come before the loop below, which reads the following bytes without checking the
    // end again.
    if (i + static_cast<std::size_t>(length) > text.size()) {
      // The next piece holds the rest, and tells then whether it is a
      // character at all.
      if (!last)
        break;
      return c.stop(i, "truncated UTF-8 character at byte " + c.byte_number(i));
    }
    bool continued = true;
    for (int k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      continued = continued && (b & 0xC0) == 0x80;
      value = value << 6 | (b & 0x3Fu);
    }
    // Examples of what is refused here: E0 80 80 gives 0, below the minimum 0x800; ED A0 80 gives
    // 0xD800, a surrogate; F4 90 80 80 gives 0x110000, past the last Unicode character.
    if (!continued || value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
      return c.stop(i, "bad UTF-8 character at byte " + c.byte_number(i));
    c.out.chars.push_back({value, c.start_byte + i + 1});
    i += static_cast<std::size_t>(length);
  }
  c.out.used = i;
  return std::move(c.out);
}

// For callers that want all or nothing: an error discards the characters decoded before it.
std::vector<character> decoded_whole(decoded_piece piece) {
  if (!piece.error.empty())
    throw tool_error(piece.error);
  return std::move(piece.chars);
}

} // namespace

decoded_piece decode_piece(std::string_view piece, text_encoding which, std::size_t start_byte,
                           std::size_t start_char, bool last) {
  const piece_cursor c{piece, start_byte, start_char, {}};
  switch (which) {
  case text_encoding::big5: return decode_pairs(c, rules_of(double_byte::big5), last);
  case text_encoding::gb: return decode_pairs(c, rules_of(double_byte::gb), last);
  case text_encoding::utf8: break;
  }
  return decode_utf8_piece(c, last);
}

std::vector<character> decode_double_byte(const std::string &text, double_byte which) {
  // The whole text is passed as the last piece, so a lead byte at its end is refused and not left
  // over.
  return decoded_whole(decode_pairs({text, 0, 0, {}}, rules_of(which), true));
}

std::vector<character> decode_utf8(const std::string &text) {
  decoded_piece piece = decode_piece(text, text_encoding::utf8, 0, 0, true);
  // The library's classes are UTF-16 units: a character beyond them is
  // refused where it stands, before a bad byte after it.
  for (std::size_t n = 0; n < piece.chars.size(); ++n)
    if (piece.chars[n].value > 0xFFFF) {
      std::string what;
      appendf(what, "U+%04X", static_cast<unsigned>(piece.chars[n].value));
      throw tool_error("character " + what + " at byte " + std::to_string(piece.chars[n].byte) +
                       " (character " + std::to_string(n + 1) +
                       ") lies beyond U+FFFF: the library converts one UTF-16 unit a character");
    }
  return decoded_whole(std::move(piece));
}

bool whole_code(std::uint32_t code, text_encoding which) {
  // Tested before the encoding, so ASCII passes for UTF-8 too, while every other code is false
  // there.
  if (code < 0x80)
    return true;
  if (code < 0x100 || code > 0xFFFF || which == text_encoding::utf8)
    return false;
  const auto lead = static_cast<unsigned char>(code >> 8);
  const auto trail = static_cast<unsigned char>(code & 0xFF);
  // The encoding matters for the trail byte: 0xA480 is whole in GB, but in BIG5 80 falls between
  // the two trail ranges.
  const byte_rules &r =
      rules_of(which == text_encoding::big5 ? double_byte::big5 : double_byte::gb);
  return r.lead(lead) && r.trail(trail);
}

// 0xA440 is written as A4 40 and 0x41 as the single byte 41.
void put_code(std::string &out, std::uint32_t code) {
  if (code >= 0x100)
    out += static_cast<char>(code >> 8 & 0xFF);
  out += static_cast<char>(code & 0xFF);
}

void put_utf8(std::string &out, std::uint32_t unit) {
  if (unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF))
    unit = replacement_character;
  if (unit < 0x80) {
    out += static_cast<char>(unit);
  } else if (unit < 0x800) {
    out += static_cast<char>(0xC0 | unit >> 6);
    out += static_cast<char>(0x80 | (unit & 0x3F));
  } else if (unit < 0x10000) {
    // U+4E2D, for example, splits into 4, 38 and 2D (hex) and is written as E4 B8 AD.
    out += static_cast<char>(0xE0 | unit >> 12);
    out += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | unit >> 18);
    out += static_cast<char>(0x80 | (unit >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  }
}

std::string utf8_to_big5(const std::string &text) {
  // Decoding comes first, so text that is refused throws before the library's code setting has
  // been touched.
  const std::vector<character> chars = decode_utf8(text);
  SetCodeParameter(text_code_unicode, code_type_big5);
  std::string out;
  // ASCII is copied as it is; every other character goes from Unicode to the library's index and
  // from there to a BIG5 code.
  for (const character &c : chars)
    put_code(out, c.value < 0x80 ? c.value : IndexToCode(Code_to_index(static_cast<int>(c.value))));
  return out;
}

std::string big5_to_utf8(const std::string &text) {
  const std::vector<character> chars = decode_double_byte(text, double_byte::big5);
  SetCodeParameter(text_code_unicode, code_type_big5);
  // The same route backwards, BIG5 code to index to Unicode. A 0 coming back from the library
  // would be written as U+FFFD by put_utf8, not as a zero byte.
  std::string out;
  for (const character &c : chars)
    put_utf8(out, c.value < 0x80 ? c.value : Index_to_code(CodeToIndex(static_cast<int>(c.value))));
  return out;
}

} // namespace ocrutil::tool
