// page_texts.hpp - the page's text in each encoding it is written in, and
// the characters an encoding cannot hold.
//
//   encoded_text      the bytes of text.big5, text.gb, text.sjis or text.ksc
//   shown_as_utf8     the same text decoded for display, as UTF-8
//   lost_character    a character an encoding cannot hold, and where it is
//   unconvertible     every such character of one written encoding
//   without_unicode   every character with no Unicode form (text.txt's
//                     U+FFFD)
//
// All from the snapshot (pipeline/page_snapshot.hpp): a line of the page a
// line, each ended by a newline, the first candidate of every character
// that has one, blanks as the space they were given.  A character an
// encoding cannot hold is written as that encoding's mark.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pipeline/page_snapshot.hpp"

namespace ocrutil::tool {

// which: a position in snapshot.written.
std::string encoded_text(const page_snapshot &snapshot, std::size_t which);
std::string shown_as_utf8(const page_snapshot &snapshot, std::size_t which);

struct lost_character {
  int line = 0;              // from 1, in reading order over the page
  int column = 0;            // from 1, among the line's characters read
  std::uint32_t unicode = 0; // the character, as a UTF-16 unit (0: none)
  std::uint32_t code = 0;    // its code in the page's encoding
};

std::vector<lost_character> unconvertible(const page_snapshot &snapshot, std::size_t which);
std::vector<lost_character> without_unicode(const page_snapshot &snapshot);

} // namespace ocrutil::tool
