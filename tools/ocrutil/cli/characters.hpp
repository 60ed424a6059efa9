// characters.hpp - characters of BIG5, GB, Shift-JIS, KSC and UTF-8 text, and
// UTF-8 to and from BIG5 through the library.
//
//   character            one character of a text: its value and position
//   decode_utf8          UTF-8 cut into characters (refused beyond U+FFFF)
//   decode_double_byte   BIG5, GB, Shift-JIS or KSC cut into characters
//   decode_piece         a piece of a long BIG5, GB or UTF-8 text, cut
//                        into characters where a piece ends inside one
//                        (beyond U+FFFF too, for its caller to judge)
//   whole_code           a code the decoder of its encoding reads back
//   put_code, put_utf8   a code or a Unicode character written out
//   utf8_to_big5         a whole text through Code_to_index and
//   big5_to_utf8         IndexToCode / CodeToIndex and Index_to_code under
//                        text code 4 (the caller gives the code setting back)
//
// Refusals are tool_errors naming the byte (and character) position.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ocrutil::tool {

struct character {
  std::uint32_t value; // a code (lead byte high) or a Unicode scalar
  std::size_t byte;    // where it starts, counted from 1
};

enum class double_byte { big5, gb, sjis, ksc };
enum class text_encoding { big5, gb, utf8 };

std::vector<character> decode_utf8(const std::string &text);
std::vector<character> decode_double_byte(const std::string &text, double_byte which);

// A piece of a longer text cut into characters: the characters it holds
// whole, the bytes they take, and the refusal of the first byte that
// starts no character (the characters before it are given all the same).
struct decoded_piece {
  std::vector<character> chars;
  std::size_t used = 0; // bytes of the piece the characters take
  std::string error;    // empty, or why the byte after them is no character
};
// start: where the piece begins in the whole text (bytes from 0) and how
// many characters came before it, so that positions are the text's; a
// character the end of a piece cuts is left for the next piece unless
// this is the last, where it is refused as truncated.
decoded_piece decode_piece(std::string_view piece, text_encoding which, std::size_t start_byte,
                           std::size_t start_char, bool last);
// Whether a code is one whole character of a double-byte encoding as the
// tool reads it back (a byte below 0x80, or a lead and trail byte the
// decoder takes).
bool whole_code(std::uint32_t code, text_encoding which);

// A code: one byte below 0x100, else lead byte then trail byte.
void put_code(std::string &out, std::uint32_t code);
// A Unicode character (a UTF-16 unit or beyond) as UTF-8; 0 and surrogate
// halves become U+FFFD.
void put_utf8(std::string &out, std::uint32_t unit);

// Leave the code setting at (4, 0): the caller restores its own.
std::string utf8_to_big5(const std::string &text);
std::string big5_to_utf8(const std::string &text);

} // namespace ocrutil::tool
