// bitmap.cpp - bitmaps, whole-file reads and atomic writes.
//
//   bitmap::bitmap     a blank image of a given size
//   check_readable     a file that exists and is no directory, or why not
//   read_file          a file's bytes, or a one-line reason
//   atomic_output      write under a temporary name, rename on commit
//   write_file         the same in one call
//   read_image         PBM here, or every format through Leptonica
//
// Messages name the file and say what was wrong in words of their own, so
// they read the same on every platform.

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "bitmap.hpp"
#include "error.hpp"
#if OCRUTIL_TOOL_LEPTONICA
#include "leptonica.hpp"
#endif

namespace ocrutil::tool {

bitmap::bitmap(int width_pixels, int height_rows)
    : width(width_pixels), height(height_rows), stride((width_pixels + 7) / 8),
      bits(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height_rows)) {}

void check_readable(const std::string &path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status))
    throw tool_error("cannot read " + in_quotes(path) + ": no such file");
  if (std::filesystem::is_directory(status))
    throw tool_error("cannot read " + in_quotes(path) + ": it is a directory");
}

std::string read_file(const std::string &path) {
  check_readable(path);
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw tool_error("cannot read " + in_quotes(path) + ": it cannot be opened");
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad())
    throw tool_error("cannot read " + in_quotes(path) + ": read error");
  return bytes;
}

atomic_output::atomic_output(std::string path)
    : path_(std::move(path)), temporary_(path_ + ".tmp") {}

atomic_output::~atomic_output() {
  if (!committed_) {
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
  }
}

void atomic_output::write(std::string_view bytes) {
  std::ofstream out(temporary_, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out)
    throw tool_error("cannot write " + in_quotes(path_));
}

void atomic_output::commit() {
  std::error_code ec;
  std::filesystem::rename(temporary_, path_, ec);
  if (ec)
    throw tool_error("cannot write " + in_quotes(path_) + ": " + ec.message());
  committed_ = true;
}

void write_file(const std::string &path, std::string_view bytes) {
  atomic_output out(path);
  out.write(bytes);
  out.commit();
}

bool reads_all_formats() {
#if OCRUTIL_TOOL_LEPTONICA
  return true;
#else
  return false;
#endif
}

bitmap read_image(const std::string &path) {
  check_readable(path);
#if OCRUTIL_TOOL_LEPTONICA
  return leptonica::read_binarised(path);
#else
  return read_pbm(path);
#endif
}

} // namespace ocrutil::tool
