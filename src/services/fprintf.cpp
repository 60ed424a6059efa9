// fprintf.cpp - OCR_fprintf, formatted output written one conversion at a
// time.
//
// The format is cut into pieces, each running from the current point up to
// and including the conversion character of the next conversion
// directive (a doubled percent sign is literal text and ends no piece);
// the last piece runs to the end of the format.  Each piece is copied into a
// counted scratch buffer of the format's length plus 32 bytes and written
// with fprintf together with the one argument its conversion takes.  The
// result is what the write of the last piece returned.
//
// The argument of a piece is taken with the type its conversion and length
// modifier (hh h l ll j z t L, and on Windows I64 I32 I) give, as a single
// fprintf of the whole format takes it, so the text on the stream is the
// same: c d i o u x X take an int (long, long long, intmax_t, size_t,
// ptrdiff_t with l, ll/L/I64, j, z/I, t; a wint_t for %lc and %C), e E f F
// g G a A a double (long double with L), s S p n a pointer; m (the text of
// errno) and a percent sign with flags or width ("%5%") take none.  On
// 32-bit builds int, long, size_t and ptrdiff_t are all 32-bit; only ll, j,
// L and I64 take wider arguments there.
//
// On Windows the caller is an engine built with Microsoft's compiler, whose
// long double is a plain 8-byte double: %Lf and its siblings take a double
// from the argument list and hand it on widened, since the printf this DLL
// links (MinGW's) reads an 80-bit long double for them.  There I is the
// length modifier of Microsoft's printf; under glibc it is a flag (the
// locale's digits) and is parsed as one.
//
// What a piecewise write cannot do like a whole one, and how each is made
// harmless:
//   - %n stores the count of its own piece, not of the whole output;
//   - %m writes the text of errno as it was when OCR_fprintf was called,
//     whatever the earlier pieces did to errno;
//   - a directive with an asterisk width or precision is not
//     supported: it and the rest of the format are written as literal text
//     and no further argument is taken, since the arguments after it can no
//     longer be matched to their conversions;
//   - an unknown conversion character is written as literal text and takes
//     no argument, as glibc and MinGW's printf write it;
//   - a positional directive ("%1$d") is not supported (glibc would
//     take the arguments by position) and is written as literal text,
//     taking no argument, as MinGW's printf writes it;
//   - a directive cut off by the end of the format ("50%") is written
//     as literal text; a whole write would fail under glibc and drop it
//     under MinGW.
// Every percent sign of a directive written as text is doubled, so no
// lone percent sign reaches fprintf.  A null format writes nothing and
// gives -1.  When the scratch buffer cannot be had (OCR_malloc shows its
// message) nothing is written and the result is -1, as for a failed write.

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "ocrutil/frame.h"
#include "ocrutil/platform.h"

namespace ocrutil {
namespace {

// Room the scratch buffer has beyond the format's length: a piece is at
// most the whole format plus the percent signs doubled to write a
// directive literally (two at most).
constexpr int scratch_extra_bytes = 32;

// The type of the one argument a piece takes.
enum class argument {
  none,
  int_,
  long_,
  long_long,
  intmax,
  size,
  ptrdiff,
  wide_char, // wint_t, as passed through "..."
  double_,
  long_double,
  pointer,
};

// A wint_t travels through "..." promoted (it is unsigned short on Windows).
using promoted_wint = decltype(+std::wint_t{});

// I64, I32 and I are Microsoft's (Windows only).
enum class modifier { none, hh, h, l, ll, j, z, t, L, I64, I32, I };

// What the caller passes for %Lf and its siblings (Microsoft's long double
// is a double), and the flag characters of a directive (glibc's I asks
// for the locale's digits).
#ifdef _WIN32
using caller_long_double = double;
constexpr const char *flag_characters = "-+ #0'";
#else
using caller_long_double = long double;
constexpr const char *flag_characters = "-+ #0'I";
#endif

// The argument of conversion character c under length modifier m; false
// for a character that is no conversion.
bool argument_of(char c, modifier m, argument &out) noexcept {
  auto among = [c](const char *set) { return c != '\0' && std::strchr(set, c) != nullptr; };
  if (among("diouxX")) {
    switch (m) {
    case modifier::l: out = argument::long_; break;
    case modifier::ll:
    case modifier::L: // glibc reads %Ld as %lld
    case modifier::I64: out = argument::long_long; break;
    case modifier::j: out = argument::intmax; break;
    case modifier::z:
    case modifier::I: out = argument::size; break; // size_t and ptrdiff_t have one width
    case modifier::t: out = argument::ptrdiff; break;
    default: out = argument::int_; break; // hh and h arguments arrive as int
    }
  } else if (c == 'c') {
    out = m == modifier::l ? argument::wide_char : argument::int_;
  } else if (c == 'C') { // %lc
    out = argument::wide_char;
  } else if (among("eEfFgGaA")) {
    out = m == modifier::L ? argument::long_double : argument::double_;
  } else if (among("sSpn")) { // %S is %ls
    out = argument::pointer;
  } else if (c == 'm' || c == '%') { // errno's text; a percent sign with flags or width
    out = argument::none;
  } else {
    return false;
  }
  return true;
}

struct piece {
  std::size_t end = 0;             // one past the piece's last character
  argument takes = argument::none; // what its conversion takes
  bool literal = false;            // write its directive as text
  bool errno_text = false;         // a %m conversion: writes errno's text
  std::size_t percent = 0;         // where that directive starts
  bool stops_arguments = false;    // an asterisk: no argument after this
};

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// The piece that starts at `start`.  With `literal_only`, every
// directive is written as text.
piece next_piece(const char *format, std::size_t start, std::size_t length,
                 bool literal_only) noexcept {
  std::size_t i = start;
  while (i < length) {
    if (format[i] != '%') {
      ++i;
      continue;
    }
    if (format[i + 1] == '%') { // format[length] is the zero, so i + 1 is readable
      i += 2;
      continue;
    }
    piece p;
    p.percent = i;
    std::size_t j = i + 1;
    while (format[j] != '\0' && std::strchr(flag_characters, format[j]) != nullptr)
      ++j;
    bool asterisk = false;
    if (format[j] == '*') {
      asterisk = true;
      ++j;
    }
    while (is_digit(format[j]))
      ++j;
    if (format[j] == '.') {
      ++j;
      if (format[j] == '*') {
        asterisk = true;
        ++j;
      }
      while (is_digit(format[j]))
        ++j;
    }
    modifier m = modifier::none;
    switch (format[j]) {
    case 'h': m = format[j + 1] == 'h' ? modifier::hh : modifier::h; break;
    case 'l': m = format[j + 1] == 'l' ? modifier::ll : modifier::l; break;
    case 'j': m = modifier::j; break;
    case 'z': m = modifier::z; break;
    case 't': m = modifier::t; break;
    case 'L': m = modifier::L; break;
#ifdef _WIN32
    case 'I':
      if (format[j + 1] == '6' && format[j + 2] == '4')
        m = modifier::I64;
      else if (format[j + 1] == '3' && format[j + 2] == '2')
        m = modifier::I32;
      else
        m = modifier::I;
      break;
#endif
    default: break;
    }
    switch (m) {
    case modifier::none: break;
    case modifier::hh:
    case modifier::ll: j += 2; break;
    case modifier::I64:
    case modifier::I32: j += 3; break;
    default: j += 1; break;
    }
    if (format[j] == '\0') { // cut off by the end of the format
      p.end = length;
      p.literal = true;
      return p;
    }
    p.end = j + 1;
    if (literal_only || asterisk) {
      p.literal = true;
      p.stops_arguments = asterisk;
    } else if (!argument_of(format[j], m, p.takes)) {
      p.literal = true;
    } else {
      p.errno_text = format[j] == 'm';
    }
    return p;
  }
  piece text_only;
  text_only.end = length;
  return text_only;
}

} // namespace
} // namespace ocrutil

using namespace ocrutil;

// Each piece is a format made at run time; its argument is checked above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

extern "C" int OCR_fprintf(FILE *stream, const char *format, ...) noexcept {
  if (format == nullptr)
    return -1;
  // What %m writes: errno now, before the scratch buffer and the earlier
  // pieces have had a chance to change it.
  const int caller_errno = errno;
  const std::size_t length = std::strlen(format);
  if (length > static_cast<std::size_t>(INT_MAX - scratch_extra_bytes))
    return -1;
  const int scratch_bytes = static_cast<int>(length) + scratch_extra_bytes;
  auto *scratch = static_cast<char *>(OCR_malloc(scratch_bytes));
  if (scratch == nullptr)
    return -1;

  std::va_list args;
  va_start(args, format);
  int result = 0;
  bool literal_only = false;
  for (std::size_t start = 0; start < length;) {
    const piece p = next_piece(format, start, length, literal_only);
    std::memset(scratch, 0, static_cast<std::size_t>(scratch_bytes));
    char *to = scratch;
    for (std::size_t i = start; i < p.end; ++i) {
      // Written as text, each percent sign of the directive (its
      // first, and the conversion character of "%5%") is doubled.  The text
      // before the directive holds doubled percent signs only.
      if (p.literal && i >= p.percent && format[i] == '%')
        *to++ = '%';
      *to++ = format[i];
    }
    literal_only = literal_only || p.stops_arguments;
    if (p.errno_text)
      errno = caller_errno;
    switch (p.literal ? argument::none : p.takes) {
    case argument::none: result = std::fprintf(stream, scratch); break;
    case argument::int_: result = std::fprintf(stream, scratch, va_arg(args, int)); break;
    case argument::long_: result = std::fprintf(stream, scratch, va_arg(args, long)); break;
    case argument::long_long:
      result = std::fprintf(stream, scratch, va_arg(args, long long));
      break;
    case argument::intmax:
      result = std::fprintf(stream, scratch, va_arg(args, std::intmax_t));
      break;
    case argument::size: result = std::fprintf(stream, scratch, va_arg(args, std::size_t)); break;
    case argument::ptrdiff:
      result = std::fprintf(stream, scratch, va_arg(args, std::ptrdiff_t));
      break;
    case argument::wide_char:
      result = std::fprintf(stream, scratch, va_arg(args, promoted_wint));
      break;
    case argument::double_: result = std::fprintf(stream, scratch, va_arg(args, double)); break;
    case argument::long_double:
      result =
          std::fprintf(stream, scratch, static_cast<long double>(va_arg(args, caller_long_double)));
      break;
    case argument::pointer: result = std::fprintf(stream, scratch, va_arg(args, void *)); break;
    }
    start = p.end;
  }
  va_end(args);
  OCR_free(scratch);
  return result;
}

#pragma GCC diagnostic pop
