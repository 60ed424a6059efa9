// session.hpp - the library as one run of the tool sets it up and leaves
// it, and what a running subcommand shares with the driver.
//
//   library_state        the library's process-wide set-up, undone on every path
//   code_setting         a text code and a code type (SetCodeParameter's pair)
//   scoped_code_setting  a code setting for one phase, the old one given back
//   session              a running subcommand: its arguments, streams, library,
//                        the status it ends with
//   default_table_dir    the table directory compiled into the tool
//
// Every run clears the bank table first (mem_init_bank) and closes what the
// subcommand opened last, whether it succeeded or was refused: a pool or a
// loaded table left open would carry into the next run of the same process
// (the tests run many) and --stats would report it as a leak.

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/input_files.hpp"
#include "cli/options.hpp"
#include "ocrutil/types.h"

namespace ocrutil::tool {

struct tool_io;

// The library's process-wide state as one run leaves it: the bank table is
// cleared when the run starts, and whatever a subcommand opened (pools,
// the conversion tables, the Class II filter, banks) is closed and the code
// setting given back when the run ends, refused or not, so that the next
// run in the same process starts clean.
class library_state {
public:
  library_state();
  ~library_state();
  library_state(const library_state &) = delete;
  library_state &operator=(const library_state &) = delete;

  // init_code_converter on dir (a separator is added when missing);
  // throws tool_error naming the directory when the tables cannot be had.
  void open_converter(const std::string &dir);
  // Counts a Class II filter the subcommand loaded, so it is ended.
  void filter_loaded() { filter_loaded_ = true; }
  // Closes everything now, in the order of a tear-down (pools, converter,
  // filter, banks); the destructor then has nothing left to do.
  void close_all();

private:
  int converter_opens_ = 0;
  bool filter_loaded_ = false;
  // The code setting found at the start, given back at the end.
  unsigned char text_code_ = 0, code_type_ = 0;
  bool closed_ = false;
};

struct code_setting {
  unsigned char text_code = 0; // 0 BIG5, 1 GB, 2 Shift-JIS, 3 KSC, 4 Unicode
  unsigned char code_type = 0; // the layout of the class indices
};

// The settings the tool works under.
namespace code_settings {
inline constexpr code_setting big5{0, 0};
inline constexpr code_setting gb{1, 0}; // GB text of the BIG5 classes
inline constexpr code_setting unicode{4, 0};
} // namespace code_settings

// SetCodeParameter(wanted) for as long as the object lives; the setting it
// found is set again when it goes, so that whatever runs after a phase
// runs under the setting it had before.
class scoped_code_setting {
public:
  explicit scoped_code_setting(code_setting wanted);
  ~scoped_code_setting();
  scoped_code_setting(const scoped_code_setting &) = delete;
  scoped_code_setting &operator=(const scoped_code_setting &) = delete;

  // What SetCodeParameter answered (1, or 0 for a setting it refused).
  int result() const { return result_; }

private:
  unsigned char text_code_ = 0, code_type_ = 0;
  int result_ = 0;
};

struct session {
  const command_syntax &syntax;
  const arguments &args;
  tool_io &io;
  library_state &library;
  // The banks in use just before the tear-down, kept for --stats.
  std::optional<std::vector<BANK_INFO>> banks_at_end;
  // The exit status of a run that was not refused (batch sets 3 when a
  // page failed).
  int status = 0;

  // A subcommand that tears down on its own calls this just before, so
  // that --stats shows the banks its work used.
  void before_teardown();
  // Standard input, or the regular file named by --in when the syntax has
  // it, a piece at a time.
  std::unique_ptr<input_pieces> input();
  // Bytes onto standard output (or standard error) now: they stand even
  // when the subcommand is refused later.  Throws tool_error when
  // standard output cannot take them.
  void stream_out(std::string_view bytes);
  void stream_err(std::string_view bytes);
};

// The table directory compiled into the tool (the repository's data/).
std::string default_table_dir();

} // namespace ocrutil::tool
