// input_files.hpp - the files and streams the tool reads, each with a
// bound: whole files up to a stated size, streams in pieces.
//
//   require_regular_file   a path that names a regular file, or why not
//   read_input_file        a regular file read whole, refused past a limit
//   input_pieces           an input read a piece at a time
//   open_input_file        a regular file as input_pieces
//   stdin_pieces           standard input as input_pieces
//   io_error_words         what a failed read or write of a stream means
//
// A file the tool reads must be a regular file: a FIFO would block the
// open or the read for ever, and a device such as /dev/zero never ends, so
// both are refused before they are opened.  A file read whole has a limit
// that its caller states with its reason (a word list, a settings file,
// an image), checked against its size before the read and held during it,
// in case the file grows meanwhile.  Messages name the file and say what
// was wrong in words of their own, so they read the same on every
// platform.

#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ocrutil::tool {

// Throws tool_error unless path names a regular file (links followed)
// that the tool may open for reading.
void require_regular_file(const std::string &path);

// The whole of a regular file of at most limit bytes; `what` names the
// kind of file in the refusal ("word list": "cannot read 'w.txt': more
// than 4194304 bytes, the most a word list may hold").  A caller whose
// refusals name the file's kind before its path ("cannot read the truth
// file 't': no such file") gives that name as `called`.
std::string read_input_file(const std::string &path, std::size_t limit, std::string_view what,
                            std::string_view called = {});

class input_pieces {
public:
  virtual ~input_pieces() = default;
  // Up to room bytes into to; 0 once the input has ended.  Throws
  // tool_error when the input cannot be read.
  virtual std::size_t read(char *to, std::size_t room) = 0;
};

// A regular file, read from its start.
std::unique_ptr<input_pieces> open_input_file(const std::string &path);
// Standard input through a function that reads some of it (main's), or
// through one that gives it whole (a test's).
std::unique_ptr<input_pieces>
stdin_pieces(const std::function<std::size_t(char *, std::size_t)> &read_some,
             const std::function<std::string()> &read_whole);

// The words for an errno value of a failed read or write ("it is a
// directory", "no space left on the device", ...).
std::string io_error_words(int error);

} // namespace ocrutil::tool
