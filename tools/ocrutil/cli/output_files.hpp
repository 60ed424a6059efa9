// output_files.hpp - the files the tool reads whole and writes whole.
//
//   check_readable   a file that exists and is no directory, or why not
//   read_file        a file's bytes, or a one-line reason
//   atomic_output    a file that appears whole or not at all
//   write_file       bytes written through an atomic_output in one call
//
// Every output of the tool (pictures, report.txt, converted files) is
// written under a temporary name beside its target and renamed into place
// once it is whole, so a refused or interrupted run never leaves half a
// file under the real name.  Messages name the file and say what was wrong
// in words of their own, so they read the same on every platform.

#pragma once

#include <string>
#include <string_view>

namespace ocrutil::tool {

// Throws tool_error unless path names a file that exists.
void check_readable(const std::string &path);
// Reads a whole file; throws tool_error when it cannot be read.
std::string read_file(const std::string &path);

// Writes to path + ".tmp" and renames it to path on commit(); a file never
// committed is removed when the object goes, so no half-written output is
// left behind.
class atomic_output {
public:
  explicit atomic_output(std::string path);
  ~atomic_output();
  atomic_output(const atomic_output &) = delete;
  atomic_output &operator=(const atomic_output &) = delete;

  // The name to write to.
  const std::string &temporary() const { return temporary_; }
  // Writes the whole content to the temporary name.
  void write(std::string_view bytes);
  // Moves the temporary file into place.
  void commit();

private:
  std::string path_;
  std::string temporary_;
  bool committed_ = false;
};

// Writes bytes to path atomically.
void write_file(const std::string &path, std::string_view bytes);

} // namespace ocrutil::tool
