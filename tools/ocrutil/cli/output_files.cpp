// output_files.cpp - whole-file reads and atomic writes.
//
//   check_readable, read_file, atomic_output, write_file

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "cli/output_files.hpp"
#include "cli/tool_error.hpp"

namespace ocrutil::tool {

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

} // namespace ocrutil::tool
