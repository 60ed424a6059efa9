// posix_code_pages.cpp - POSIX stand-in for the Windows code pages 950, 936, 932
// and 949: single characters to and from UTF-16 with glibc's conversions.
//
//   multibyte_to_wide  as MultiByteToWideChar(MB_PRECOMPOSED)
//   wide_to_multibyte  as WideCharToMultiByte(WC_COMPOSITECHECK), no
//                      default character of the caller's
//
// Method: iconv's conversion of every single byte, every lead/trail pair
// and every UTF-16 unit of a code page is taken when the library is built
// (posix_code_page_tables.hpp) and compiled in; the first call for a code
// page lays it out in two 64 Ki-entry tables, so each call is a look-up
// with no iconv call, no allocation and, after the first, no other work.
// The tables depend on the code page alone, never on the library's code
// setting.
//
// The lead bytes are those of the Windows code pages; a lead byte takes the
// next byte with it, whether or not the pair is a character (but never a
// zero byte, which stays a character of its own).  What the code page
// cannot decode gives its default character (U+30FB for 932, U+003F for
// the others); a unit it cannot encode gives '?'.
//
// glibc's tables and Windows' agree on the characters of the four code
// pages but for a few, which are mended after the tables are laid out: the
// extra single bytes Windows maps, the code 950 encodes four box-drawing
// characters to, five characters glibc's 932 encodes but Windows' does not
// (windows_choices), and the user-defined areas, whose cells Windows maps
// to private use characters in code order (user_areas).  Only Windows'
// best-fit encodings (a character outside the code page written as a
// look-alike, such as U+00C0 as 'A') are not reproduced: here they give '?'.

#include <array>
#include <cstdint>

#include "platform/os.hpp"
#include "platform/posix/posix_code_page_tables.hpp"

namespace ocrutil::os {
namespace posix_code_pages {
namespace {

// Where Windows' table differs from glibc's for a character: `code` is the
// byte or pair, `unit` its character; `decodes`/`encodes` say which
// directions Windows maps (a direction not mapped becomes "no value").
struct windows_choice {
  unsigned code_page;
  std::uint16_t code, unit;
  bool decodes, encodes;
};

constexpr windows_choice windows_choices[] = {
    // Single bytes glibc leaves out: C1 controls and private use characters.
    {950, 0xFF, 0xF8F8, true, true},
    {936, 0xFF, 0xF8F5, true, true},
    {949, 0xFF, 0xF8F7, true, true},
    {932, 0x80, 0x0080, true, true},
    {932, 0xA0, 0xF8F0, true, true},
    {932, 0xFD, 0xF8F1, true, true},
    {932, 0xFE, 0xF8F2, true, true},
    {932, 0xFF, 0xF8F3, true, true},
    {949, 0x80, 0x0080, true, true},
    // Box drawing that 950 holds twice: Windows encodes to the later code.
    {950, 0xF9F9, 0x2550, true, true},
    {950, 0xF9E9, 0x255E, true, true},
    {950, 0xF9EA, 0x256A, true, true},
    {950, 0xF9EB, 0x2561, true, true},
    // JIS forms Windows' 932 does not encode (it decodes 815C, 8160, 8161
    // and 817C to U+2015, U+FF5E, U+2225 and U+FF0D instead).
    {932, 0x815C, 0x2014, false, false},
    {932, 0x8161, 0x2016, false, false},
    {932, 0x007E, 0x203E, false, false},
    {932, 0x817C, 0x2212, false, false},
    {932, 0x8160, 0x301C, false, false},
};

// A user-defined area: from `first` to `last`, every pair with a trail byte
// of the code page that glibc does not decode is given the next private
// use character from `first_unit` on, both ways.
struct user_area {
  unsigned code_page;
  std::uint16_t first, last, first_unit;
};

constexpr user_area user_areas[] = {
    {950, 0xFA40, 0xFEFE, 0xE000}, {950, 0x8E40, 0xA0FE, 0xE311}, {950, 0x8140, 0x8DFE, 0xEEB8},
    {936, 0xAAA1, 0xAFFE, 0xE000}, {936, 0xF8A1, 0xFDFE, 0xE234}, {936, 0xFEA1, 0xFEFE, 0xE468},
    {936, 0xA140, 0xA2A0, 0xE4C6}, {936, 0xA340, 0xA4A0, 0xE586}, {936, 0xA540, 0xA5A0, 0xE646},
    {936, 0xA640, 0xA6A0, 0xE6A6}, {936, 0xA740, 0xA7A0, 0xE706}, {936, 0xA2AB, 0xA2FE, 0xE766},
    {936, 0xA4F4, 0xA4FE, 0xE772}, {936, 0xA5F7, 0xA5FE, 0xE77D}, {936, 0xA6B9, 0xA6FE, 0xE785},
    {936, 0xA7C2, 0xA9FE, 0xE7A0}, {936, 0xD7FA, 0xD7FE, 0xE810}, {936, 0xFE50, 0xFEA0, 0xE815},
    {949, 0xC9A1, 0xC9FE, 0xE000}, {949, 0xFEA1, 0xFEFE, 0xE05E},
};

// The trail bytes of the code pages with user-defined areas.
bool is_trail(unsigned code_page, unsigned char t) noexcept {
  switch (code_page) {
  case 950: return (t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t != 0xFF);
  case 936: return t >= 0x40 && t != 0x7F && t != 0xFF;
  case 949: return (t >= 0x41 && t <= 0x5A) || (t >= 0x61 && t <= 0x7A) || (t >= 0x81 && t != 0xFF);
  default: return false;
  }
}

std::array<tables, code_pages.size()> cache;
std::array<bool, code_pages.size()> built{};

// iconv's conversions laid out, and mended.
void build(std::size_t page, tables &t) noexcept {
  t.to_unit.fill(no_value);
  t.to_code.fill(no_value);
  for (const decode_run &run : iconv_pages[page].decodings)
    for (unsigned i = 0; i < run.length; ++i) {
      const auto code = static_cast<std::uint16_t>(run.code + i);
      const auto unit = static_cast<std::uint16_t>(run.unit + i);
      t.to_unit[code] = unit;
      if (t.to_code[unit] == no_value)
        t.to_code[unit] = code;
    }
  for (const encode_choice &choice : iconv_pages[page].encodings)
    t.to_code[choice.unit] = choice.code;
  apply_windows_choices(code_pages[page], t);
}

// The code page's index in code_pages, or code_pages.size().
std::size_t page_of(unsigned number) noexcept {
  std::size_t i = 0;
  while (i < code_pages.size() && code_pages[i].number != number)
    ++i;
  return i;
}

const tables &tables_at(std::size_t page) noexcept {
  if (!built[page]) {
    build(page, cache[page]);
    built[page] = true;
  }
  return cache[page];
}

} // namespace

void apply_windows_choices(const code_page_info &cp, tables &t) noexcept {
  for (const user_area &area : user_areas) {
    if (area.code_page != cp.number)
      continue;
    std::uint16_t unit = area.first_unit;
    for (unsigned code = area.first; code <= area.last; ++code) {
      if (!is_trail(cp.number, static_cast<unsigned char>(code & 0xFF)) ||
          t.to_unit[code] != no_value)
        continue;
      t.to_unit[code] = unit;
      t.to_code[unit] = static_cast<std::uint16_t>(code);
      ++unit;
    }
  }
  for (const windows_choice &w : windows_choices) {
    if (w.code_page != cp.number)
      continue;
    if (w.decodes)
      t.to_unit[w.code] = w.unit;
    t.to_code[w.unit] = w.encodes ? w.code : no_value;
  }
}

const tables *built_tables(unsigned number) noexcept {
  const std::size_t page = page_of(number);
  return page < code_pages.size() ? &tables_at(page) : nullptr;
}

} // namespace posix_code_pages

namespace {

using posix_code_pages::code_page_info;
using posix_code_pages::no_value;
using posix_code_pages::tables;

constexpr std::uint16_t question_mark = 0x3F;

// The code page's info and built tables, or null for another code page.
const tables *tables_for(unsigned code_page, const code_page_info *&info) noexcept {
  const std::size_t page = posix_code_pages::page_of(code_page);
  if (page == posix_code_pages::code_pages.size())
    return nullptr;
  info = &posix_code_pages::code_pages[page];
  return &posix_code_pages::tables_at(page);
}

} // namespace

int multibyte_to_wide(unsigned code_page, const char *bytes, int length, std::uint16_t *units,
                      int capacity) noexcept {
  if (bytes == nullptr || length <= 0 || units == nullptr || capacity <= 0)
    return 0;
  const code_page_info *cp = nullptr;
  const tables *t = tables_for(code_page, cp);
  if (t == nullptr)
    return 0;
  int produced = 0;
  for (int i = 0; i < length;) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::uint16_t unit;
    if (posix_code_pages::is_lead(*cp, b)) {
      // A lead byte with its trail byte; alone at the end or before a zero
      // byte, it is a character the code page cannot decode.
      const bool paired = i + 1 < length && bytes[i + 1] != 0;
      unit = paired ? t->to_unit[b << 8 | static_cast<unsigned char>(bytes[i + 1])] : no_value;
      i += paired ? 2 : 1;
    } else {
      unit = t->to_unit[b];
      i += 1;
    }
    if (produced == capacity)
      return 0; // the buffer is too small, as Windows reports it
    units[produced++] = unit == no_value ? cp->default_unit : unit;
  }
  return produced;
}

int wide_to_multibyte(unsigned code_page, std::uint16_t unit, char *bytes, int capacity) noexcept {
  if (bytes == nullptr || capacity <= 0)
    return 0;
  const code_page_info *cp = nullptr;
  const tables *t = tables_for(code_page, cp);
  if (t == nullptr)
    return 0;
  const std::uint16_t code = t->to_code[unit] == no_value ? question_mark : t->to_code[unit];
  if (code < 0x100) {
    bytes[0] = static_cast<char>(code);
    return 1;
  }
  if (capacity < 2)
    return 0;
  bytes[0] = static_cast<char>(code >> 8);
  bytes[1] = static_cast<char>(code & 0xFF);
  return 2;
}

} // namespace ocrutil::os
