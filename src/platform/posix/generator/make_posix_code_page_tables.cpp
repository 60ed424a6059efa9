// make_posix_code_page_tables.cpp - run when the library is built: writes
// the C++ source of iconv's conversions of the code pages 950, 936, 932
// and 949 (posix_code_page_tables.hpp), as this machine's iconv gives them.
//
//   make_posix_code_page_tables OUTPUT.cpp
//
// Every character is converted on its own (iconv_characters.hpp); the
// decodings are written as runs in code order, the encodings as the
// choices that differ from the first code decoding to the unit.  A code
// page iconv cannot open stops the build: a library without it would give
// the default character for everything.

#include <gnu/libc-version.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/posix/generator/iconv_characters.hpp"
#include "platform/posix/posix_code_page_tables.hpp"

namespace {

using namespace ocrutil::os::posix_code_pages;

// The decodings as runs, and the encodings that differ from what the runs
// give when laid out as the library lays them out.
void compress(const iconv_characters &c, std::vector<decode_run> &runs,
              std::vector<encode_choice> &choices) {
  std::array<std::uint16_t, 65536> first_code;
  first_code.fill(no_value);
  for (unsigned code = 0; code < 65536; ++code) {
    const std::uint16_t unit = c.to_unit[code];
    if (unit == no_value)
      continue;
    if (first_code[unit] == no_value)
      first_code[unit] = static_cast<std::uint16_t>(code);
    if (!runs.empty()) {
      decode_run &last = runs.back();
      if (last.code + last.length == code && last.unit + last.length == unit &&
          last.length < UINT16_MAX) {
        ++last.length;
        continue;
      }
    }
    runs.push_back({static_cast<std::uint16_t>(code), unit, 1});
  }
  for (unsigned unit = 0; unit < 65536; ++unit)
    if (c.to_code[unit] != first_code[unit])
      choices.push_back({static_cast<std::uint16_t>(unit), c.to_code[unit]});
}

void write_page(std::FILE *out, const code_page_info &cp, const std::vector<decode_run> &runs,
                const std::vector<encode_choice> &choices) {
  std::fprintf(out, "\n// Code page %u (%s): %zu runs of decodings, %zu encoding choices.\n",
               cp.number, cp.iconv_name, runs.size(), choices.size());
  std::fprintf(out, "constexpr decode_run cp%u_decodings[] = {\n", cp.number);
  for (std::size_t i = 0; i < runs.size(); ++i)
    std::fprintf(out, "{0x%04X,0x%04X,%u},%s", unsigned{runs[i].code}, unsigned{runs[i].unit},
                 unsigned{runs[i].length}, i % 6 == 5 ? "\n" : "");
  std::fprintf(out, "};\n");
  if (choices.empty()) {
    std::fprintf(out, "constexpr std::span<const encode_choice> cp%u_encodings;\n", cp.number);
    return;
  }
  std::fprintf(out, "constexpr encode_choice cp%u_encodings[] = {\n", cp.number);
  for (std::size_t i = 0; i < choices.size(); ++i)
    std::fprintf(out, "{0x%04X,0x%04X},%s", unsigned{choices[i].unit}, unsigned{choices[i].code},
                 i % 8 == 7 ? "\n" : "");
  std::fprintf(out, "};\n");
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_posix_code_page_tables OUTPUT.cpp\n");
    return 2;
  }
  std::FILE *out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out,
               "// posix_code_page_tables.cpp - iconv's conversions of the code pages 950, 936,\n"
               "// 932 and 949, written by make_posix_code_page_tables from glibc %s's iconv\n"
               "// when the library was built: do not edit (posix_code_page_tables.hpp).\n\n"
               "#include \"platform/posix/posix_code_page_tables.hpp\"\n\n"
               "namespace ocrutil::os::posix_code_pages {\nnamespace {\n",
               gnu_get_libc_version());
  static iconv_characters c;
  for (const code_page_info &cp : code_pages) {
    if (!convert_every_character(cp, c)) {
      std::fprintf(stderr, "make_posix_code_page_tables: iconv cannot convert %s\n", cp.iconv_name);
      std::fclose(out);
      std::remove(argv[1]);
      return 1;
    }
    std::vector<decode_run> runs;
    std::vector<encode_choice> choices;
    compress(c, runs, choices);
    write_page(out, cp, runs, choices);
  }
  std::fprintf(out, "\n} // namespace\n\nconst std::array<iconv_page, code_pages.size()> "
                    "iconv_pages{{\n");
  for (const code_page_info &cp : code_pages)
    std::fprintf(out, "    {%u, cp%u_decodings, cp%u_encodings},\n", cp.number, cp.number,
                 cp.number);
  std::fprintf(out, "}};\n\n} // namespace ocrutil::os::posix_code_pages\n");
  if (std::ferror(out) != 0 || std::fclose(out) != 0) {
    std::perror(argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
