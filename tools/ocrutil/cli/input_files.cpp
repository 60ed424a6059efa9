// input_files.cpp - bounded reads of regular files, inputs in pieces.
//
//   require_regular_file, read_input_file, open_input_file, stdin_pieces,
//   io_error_words

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "cli/input_files.hpp"
#include "cli/tool_error.hpp"

namespace ocrutil::tool {
namespace {

// Checks what a path names before opening it, then either reads the open file whole under a limit
// or hands it out as a reader of pieces. Standard input gets the same reader interface, whether
// its source gives pieces or one string. A path that cannot be read ends in refuse, which builds
// the tool_error from the path, a reason and, where given, a name for the kind of file.
[[noreturn]] void refuse(const std::string &path, const std::string &why,
                         std::string_view called = {}) {
  std::string what = "cannot read ";
  if (!called.empty())
    what.append(called).append(" ");
  throw tool_error(what + in_quotes(path) + ": " + why);
}

struct file_closer {
  void operator()(std::FILE *f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

void check_regular_file(const std::string &path, std::string_view called) {
  std::error_code ec;
  // This form reports a failure through ec instead of throwing, so the wording stays with refuse.
  // It follows links, so a link to a FIFO is judged as the FIFO.
  const auto status = std::filesystem::status(path, ec);
  // A name the system cannot look up at all (too long, a loop of links, a
  // folder it may not enter) is told as such, not as a missing file.
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
    refuse(path, io_error_words(ec.default_error_condition().value()), called);
  // The two errors let through above arrive here as a status that does not exist.
  if (!std::filesystem::exists(status))
    refuse(path, "no such file", called);
  if (std::filesystem::is_directory(status))
    refuse(path, "it is a directory", called);
  if (!std::filesystem::is_regular_file(status))
    refuse(path, "not a regular file (a pipe or a device is not read)", called);
}

file_ptr open_regular(const std::string &path, std::string_view called = {}) {
  // The check has to come first, since fopen on a FIFO could already block.
  check_regular_file(path, called);
  file_ptr f(std::fopen(path.c_str(), "rb"));
  if (!f)
    refuse(path, io_error_words(errno), called);
  return f;
}

class file_input final : public input_pieces {
public:
  file_input(std::string path, file_ptr file) : path_(std::move(path)), file_(std::move(file)) {}

  std::size_t read(char *to, std::size_t room) override {
    const std::size_t n = std::fread(to, 1, room, file_.get());
    // Bytes that arrived before an error are handed out first; the error is raised only when a
    // read yields nothing.
    if (n == 0 && std::ferror(file_.get()))
      refuse(path_, io_error_words(errno));
    return n;
  }

private:
  std::string path_;
  file_ptr file_;
};

class stdin_input final : public input_pieces {
public:
  stdin_input(const std::function<std::size_t(char *, std::size_t)> &read_some,
              const std::function<std::string()> &read_whole)
      : read_some_(read_some), read_whole_(read_whole) {}

  std::size_t read(char *to, std::size_t room) override {
    if (read_some_)
      return read_some_(to, room);
    if (!whole_read_) {
      // Set before the call, so the source is asked once, even if its text is empty.
      whole_read_ = true;
      if (read_whole_)
        whole_ = read_whole_();
    }
    // Copies at most what is left: ten bytes read with room for 4 come as 4, 4, 2 and then 0.
    // given_ never passes the size, which copy would answer with an exception.
    const std::size_t n = whole_.copy(to, room, given_);
    given_ += n;
    return n;
  }

private:
  std::function<std::size_t(char *, std::size_t)> read_some_;
  std::function<std::string()> read_whole_;
  bool whole_read_ = false;
  std::string whole_;
  std::size_t given_ = 0;
};

} // namespace

// Opened once, so that a file the tool may not read is refused in those
// words before a reader of its own (Leptonica's) calls it no image.
void require_regular_file(const std::string &path) { open_regular(path); }

std::string read_input_file(const std::string &path, std::size_t limit, std::string_view what,
                            std::string_view called) {
  const file_ptr f = open_regular(path, called);
  const auto too_large = [&] {
    refuse(path,
           "more than " + std::to_string(limit) + " bytes, the most a " + std::string(what) +
               " may hold",
           called);
  };
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // A size that cannot be looked up is passed over here, because the loop below enforces the limit
  // anyway.
  if (!ec && size > limit)
    too_large();
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
    if (n == 0) {
      if (std::ferror(f.get()))
        refuse(path, io_error_words(errno), called);
      return bytes;
    }
    // bytes never holds more than limit, so the subtraction cannot wrap. With a limit of 100000
    // and 65536 bytes held, a piece of 34465 is refused and one of 34464 still fits.
    if (n > limit - bytes.size())
      too_large();
    bytes.append(buffer, n);
  }
}

std::unique_ptr<input_pieces> open_input_file(const std::string &path) {
  file_ptr f = open_regular(path);
  return std::make_unique<file_input>(path, std::move(f));
}

std::unique_ptr<input_pieces>
stdin_pieces(const std::function<std::size_t(char *, std::size_t)> &read_some,
             const std::function<std::string()> &read_whole) {
  return std::make_unique<stdin_input>(read_some, read_whole);
}

std::string io_error_words(int error) {
  switch (error) {
  case EISDIR: return "it is a directory";
  case ENOSPC: return "no space left on the device";
  case EBADF: return "it is not open";
  case EPIPE: return "the reading end is closed";
  case EIO: return "an input/output error";
  case EACCES:
  case EPERM: return "permission denied";
  case ENAMETOOLONG: return "the name is too long";
#if defined(ELOOP)
  case ELOOP: return "too many levels of links";
#endif
#if defined(EFBIG)
  case EFBIG: return "the file is too large";
#endif
  default: return "a read or write error";
  }
}

} // namespace ocrutil::tool
