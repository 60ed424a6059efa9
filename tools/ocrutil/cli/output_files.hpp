// output_files.hpp - the files the tool writes whole (it reads through
// cli/input_files.hpp).
//
//   create_new_file  a file made anew, exclusively, never through a link
//   output_set       files that appear together, each whole, or not at all
//   write_file       one file written whole through an output_set
//   make_output_folder  the folder outputs go into, made when missing
//
// Every output of the tool (pictures, report.txt, the page's texts,
// converted files) is first written to a temporary file of its own beside
// its target: a fresh name (the target's name, a random part and ".tmp")
// created exclusively, so that nothing already there (a file, a link to
// another file) is opened or followed.  Every write, the file's size and
// the close are checked; only then is the temporary renamed into place.
// An output_set writes all its files before it renames the first, so a
// page's outputs appear together: a failure (a full disk, a file-size
// limit, a name taken by a directory) removes the temporaries and whatever
// of the set was already renamed, and the message names the file that
// failed.  Messages say what was wrong in words of their own, so they read
// the same on every platform.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ocrutil::tool {

// What create_new_file found at the name.
enum class new_file_status { created, name_taken, failed };

// Creates path as a new, empty file open for writing and stores its
// descriptor in fd: never when anything (a file, a directory, a symbolic
// link, dangling or not) already has the name.
new_file_status create_new_file(const std::string &path, int &fd);

// The name of a temporary file for target, told apart by token: the
// target's name, ".", six letters or digits from token, ".tmp".
std::string temporary_name(const std::string &target, std::uint64_t token);

class output_set {
public:
  output_set() = default;
  // Removes every temporary file the set still holds.
  ~output_set();
  output_set(const output_set &) = delete;
  output_set &operator=(const output_set &) = delete;

  // Writes bytes to a new temporary file beside path, checked; throws
  // tool_error naming path when it cannot (the set is left as it was).
  void add(const std::string &path, std::string_view bytes);
  // Renames every temporary file into place, in the order they were added.
  // When one cannot be, every file of the set renamed so far is removed,
  // with the temporaries, and tool_error names the one that failed.
  void commit();

private:
  struct staged {
    std::string path, temporary;
  };
  void discard() noexcept;
  std::vector<staged> files_;
};

// Writes bytes to path atomically.
void write_file(const std::string &path, std::string_view bytes);

// Makes dir, with its parents, unless it is a folder already, and gives
// the folders this call made, deepest first (none when dir was there), so
// that a caller whose outputs fail can take them away again.  Throws
// tool_error ("cannot write into 'D': why") when something else has the
// name or the system refuses.
std::vector<std::string> make_output_folder(const std::string &dir);

} // namespace ocrutil::tool
