// output_files.cpp - writes that appear whole.
//
//   create_new_file, temporary_name,
//   output_set, write_file, make_output_folder
//
// A temporary file is opened with O_CREAT | O_EXCL (and O_NOFOLLOW where
// the system has it), as mkstemp does: the call fails when the name is
// taken, whatever took it, so a link planted at a temporary name is never
// followed; the set then tries another name.  The content goes out in
// write calls until every byte is taken (a short write is retried, a
// failed one is the end); the file's size is then asked of the system and
// must be the content's, and the close must succeed, before the file
// counts as written.  This is the one file of the tool that opens files
// for writing with the system's own calls.

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include "cli/output_files.hpp"
#include "cli/tool_error.hpp"

namespace ocrutil::tool {
namespace {

// Names tried for one temporary file before the folder is given up on:
// a name is taken only by a leftover or a planted file, so a handful of
// random names always find a free one.
constexpr int temporary_attempts = 100;
// The letters of a temporary name's random part.
constexpr std::string_view token_letters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int token_length = 6;

#if defined(_WIN32)
using io_size = unsigned int;
int open_exclusive(const char *path) {
  return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
               _S_IREAD | _S_IWRITE);
}
long long write_some(int fd, const char *bytes, io_size n) { return _write(fd, bytes, n); }
bool size_of(int fd, long long &size) {
  struct _stati64 st;
  if (_fstati64(fd, &st) != 0)
    return false;
  size = st.st_size;
  return true;
}
int close_file(int fd) { return _close(fd); }
std::uint64_t process_token() { return static_cast<std::uint64_t>(_getpid()); }
#else
using io_size = std::size_t;
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
int open_exclusive(const char *path) {
  // Read and write for everyone the umask lets through, as any new file.
  return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}
long long write_some(int fd, const char *bytes, io_size n) { return write(fd, bytes, n); }
bool size_of(int fd, long long &size) {
  struct stat st;
  if (fstat(fd, &st) != 0)
    return false;
  size = static_cast<long long>(st.st_size);
  return true;
}
int close_file(int fd) { return close(fd); }
std::uint64_t process_token() { return static_cast<std::uint64_t>(getpid()); }
#endif

// The largest piece handed to one write call (a 32-bit count on Windows).
constexpr std::size_t largest_write = std::size_t{1} << 30;

// What went wrong, in the tool's words.
std::string why(int error) {
  switch (error) {
  case ENOSPC: return "no space left on the device";
  case EFBIG: return "the file would pass the size limit for files";
#ifdef EDQUOT
  case EDQUOT: return "the disk quota is used up";
#endif
  case EIO: return "an input/output error";
  case EROFS: return "the file system is read-only";
  case EACCES:
  case EPERM: return "permission denied";
  case ENOENT:
  case ENOTDIR: return "no such folder";
  case EISDIR: return "a directory has that name";
  case ENAMETOOLONG: return "the name is too long";
  default: return "the system refused it";
  }
}

[[noreturn]] void refuse(const std::string &path, const std::string &reason) {
  throw tool_error("cannot write " + in_quotes(path) + ": " + reason);
}

std::uint64_t next_token() {
  static std::mt19937_64 random = [] {
    std::random_device seed;
    return std::mt19937_64(seed() ^ (std::uint64_t{seed()} << 32) ^ process_token());
  }();
  return random();
}

// Writes every byte to fd, checks the size and closes it; the reason it
// failed, or an empty string.
std::string write_whole(int fd, std::string_view bytes) {
  std::string failed;
  std::size_t done = 0;
  while (done < bytes.size() && failed.empty()) {
    const std::size_t piece = std::min(bytes.size() - done, largest_write);
    const long long n = write_some(fd, bytes.data() + done, static_cast<io_size>(piece));
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else if (n < 0 && errno == EINTR)
      continue;
    else
      failed = n < 0 ? why(errno) : "the system took no more bytes";
  }
  long long size = -1;
  if (failed.empty() && !size_of(fd, size))
    failed = "its size cannot be read back";
  if (failed.empty() && size != static_cast<long long>(bytes.size()))
    failed = "only " + std::to_string(size) + " of " + std::to_string(bytes.size()) +
             " bytes reached the file";
  if (close_file(fd) != 0 && failed.empty())
    failed = "it could not be closed (" + why(errno) + ")";
  return failed;
}

void remove_file(const std::string &path) noexcept {
  std::error_code ignored;
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored)))
    std::filesystem::remove(path, ignored);
}

} // namespace

new_file_status create_new_file(const std::string &path, int &fd) {
  fd = open_exclusive(path.c_str());
  if (fd >= 0)
    return new_file_status::created;
#ifdef ELOOP
  // O_NOFOLLOW makes some systems answer ELOOP for a link at the name.
  if (errno == ELOOP)
    return new_file_status::name_taken;
#endif
  return errno == EEXIST ? new_file_status::name_taken : new_file_status::failed;
}

std::string temporary_name(const std::string &target, std::uint64_t token) {
  std::string name = target + ".";
  const std::uint64_t base = token_letters.size();
  for (int i = 0; i < token_length; ++i, token /= base)
    name += token_letters[static_cast<std::size_t>(token % base)];
  return name + ".tmp";
}

output_set::~output_set() { discard(); }

void output_set::discard() noexcept {
  for (const staged &f : files_)
    remove_file(f.temporary);
  files_.clear();
}

void output_set::add(const std::string &path, std::string_view bytes) {
  for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
    const std::string temporary = temporary_name(path, next_token());
    int fd = -1;
    const new_file_status status = create_new_file(temporary, fd);
    if (status == new_file_status::name_taken)
      continue;
    if (status == new_file_status::failed)
      refuse(path, why(errno));
    files_.push_back({path, temporary});
    if (const std::string failed = write_whole(fd, bytes); !failed.empty()) {
      remove_file(temporary);
      files_.pop_back();
      refuse(path, failed);
    }
    return;
  }
  refuse(path, "no free temporary name beside it");
}

void output_set::commit() {
  std::vector<std::string> renamed;
  for (const staged &f : files_) {
    std::error_code ec;
    std::filesystem::rename(f.temporary, f.path, ec);
    if (!ec) {
      renamed.push_back(f.path);
      continue;
    }
    const std::string failed = f.path;
    const bool directory = std::filesystem::is_directory(failed, ec);
    for (const std::string &done : renamed)
      remove_file(done);
    discard();
    refuse(failed, directory ? "a directory has that name" : "it cannot be put in place");
  }
  files_.clear();
}

std::vector<std::string> make_output_folder(const std::string &dir) {
  // The folders missing on the way, deepest first, before any is made.
  std::vector<std::string> missing;
  std::error_code look_ec;
  for (std::filesystem::path p(dir); !p.empty() && !std::filesystem::exists(p, look_ec) && !look_ec;
       p = p.parent_path()) {
    missing.push_back(p.string());
    if (p == p.parent_path())
      break;
  }
  std::error_code made_ec, found_ec;
  std::filesystem::create_directories(dir, made_ec);
  if (std::filesystem::is_directory(dir, found_ec))
    return missing;
  const std::error_code &ec = made_ec ? made_ec : found_ec;
  const int error = ec.default_error_condition().value();
  // Something other than a folder at the name, or on the way to it.
  const bool not_folder = !ec || error == EEXIST || error == ENOTDIR;
  throw tool_error("cannot write into " + in_quotes(dir) + ": " +
                   (not_folder ? std::string("not a directory") : why(error)));
}

void write_file(const std::string &path, std::string_view bytes) {
  output_set out;
  out.add(path, bytes);
  out.commit();
}

} // namespace ocrutil::tool
