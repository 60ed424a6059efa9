// render_run.hpp - runs the render_page program (native builds that have
// it; the tests skip elsewhere) and reads back what it wrote: the page as
// a bitmap and the truth as its records.

#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#ifdef OCRUTIL_RENDER_PAGE
#include <sys/wait.h>
#endif

#include "support/scratch_dir.hpp"

namespace ocrutil::test {

#ifdef OCRUTIL_RENDER_PAGE
inline constexpr bool have_render_page = true;
#else
inline constexpr bool have_render_page = false;
#endif

struct render_result {
  int status = -1;
  std::string out, err;
};

inline std::string file_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_text(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The program with these arguments; its streams go through files of dir.
inline render_result run_render_page(const std::vector<std::string> &args, const scratch_dir &dir) {
  render_result r;
#ifdef OCRUTIL_RENDER_PAGE
  auto quote = [](const std::string &s) {
    std::string q = "'";
    for (char c : s)
      q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  std::string command = quote(OCRUTIL_RENDER_PAGE);
  for (const std::string &a : args)
    command += " " + quote(a);
  command += " >" + quote(dir.file("stdout")) + " 2>" + quote(dir.file("stderr"));
  const int status = std::system(command.c_str());
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = file_text(dir.file("stdout"));
  r.err = file_text(dir.file("stderr"));
#else
  (void)args, (void)dir;
#endif
  return r;
}

// A P4 file's pixels.
struct page_bits {
  int width = 0, height = 0;
  std::vector<unsigned char> bits;
  bool ink(int x, int y) const {
    const int stride = (width + 7) / 8;
    return (bits[static_cast<std::size_t>(y * stride + x / 8)] >> (7 - (x & 7))) & 1;
  }
};

inline page_bits read_p4(const std::string &path) {
  const std::string bytes = file_text(path);
  page_bits page;
  std::istringstream header(bytes);
  std::string magic;
  header >> magic >> page.width >> page.height;
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  if (magic != "P4" || start > bytes.size())
    return {};
  page.bits.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  if (page.bits.size() != static_cast<std::size_t>((page.width + 7) / 8 * page.height))
    return {};
  return page;
}

// A truth file's records, comments and empty lines left out.
using truth_record = std::vector<std::string>;

inline std::vector<truth_record> read_records(const std::string &path) {
  std::vector<truth_record> records;
  std::istringstream lines(file_text(path));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    truth_record r;
    for (std::string f; fields >> f;)
      r.push_back(f);
    if (!r.empty() && r[0][0] != '#')
      records.push_back(r);
  }
  return records;
}

} // namespace ocrutil::test
