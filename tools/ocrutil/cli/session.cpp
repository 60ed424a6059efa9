// session.cpp - the library's set-up and tear-down around a run, scoped
// code settings and a subcommand's input.
//
//   library_state, scoped_code_setting, session::before_teardown,
//   session::input, session::stream_out, session::stream_err,
//   default_table_dir

#include "cli/session.hpp"
#include "cli/bank_stats.hpp"
#include "cli/tool.hpp"
#include "cli/tool_error.hpp"
#include "ocrutil/codes.h"
#include "ocrutil/frame.h"
#include "ocrutil/page.h"
#include "ocrutil/results.h"

#ifndef OCRUTIL_TOOL_TABLE_DIR
#define OCRUTIL_TOOL_TABLE_DIR "data/"
#endif

namespace ocrutil::tool {

std::string default_table_dir() { return OCRUTIL_TOOL_TABLE_DIR; }

library_state::library_state() {
  // Read before the subcommand can change the setting, since close_all gives this pair back as its
  // last step.
  GetCodeParameter(&text_code_, &code_type_);
  mem_init_bank();
}

library_state::~library_state() { close_all(); }

void library_state::open_converter(const std::string &dir) {
  // An empty dir becomes "./", which keeps path.back() valid and stops the added separator from
  // naming the root; "data" becomes "data/".
  std::string path = dir.empty() ? std::string("./") : dir;
  if (path.back() != '/' && path.back() != '\\')
    path += '/';
  // Counted before the call, so an open that fails and throws is still matched by one
  // close_code_converter in close_all.
  ++converter_opens_;
  if (init_code_converter(path.c_str()) != 1)
    throw tool_error("cannot load the conversion tables big5gb.tbx and gbbig5.tbx from " +
                     in_quotes(dir));
}

void library_state::close_all() {
  if (closed_)
    return;
  // The driver calls close_all and the destructor calls it again; the flag makes the second call
  // return before any pool is closed twice.
  closed_ = true;
  // Pools before banks: a pool releases its banks by handle.
  close_block();
  close_subblock();
  close_line();
  close_word();
  close_char();
  close_cpnt();
  close_record();
  close_rtf_record();
  close_sblk_record();
  for (; converter_opens_ > 0; --converter_opens_)
    close_code_converter();
  if (filter_loaded_)
    OCR_TermClassIIFilter();
  mem_close_bank();
  SetCodeParameter(text_code_, code_type_);
}

scoped_code_setting::scoped_code_setting(code_setting wanted) {
  GetCodeParameter(&text_code_, &code_type_);
  result_ = SetCodeParameter(wanted.text_code, wanted.code_type);
}

// Nested settings unwind in reverse order, so each scope gives back what the one around it had
// set.
scoped_code_setting::~scoped_code_setting() { SetCodeParameter(text_code_, code_type_); }

void session::before_teardown() {
  if (args.stats)
    banks_at_end = banks_in_use();
  else
    banks_at_end.emplace();
}

std::unique_ptr<input_pieces> session::input() {
  if (const auto path = args.value("in"); path && *path != "-")
    return open_input_file(*path);
  return stdin_pieces(io.read_stdin_some, io.read_stdin);
}

void session::stream_out(std::string_view bytes) {
  if (bytes.empty())
    return;
  // Under run_command write_out is set and leads to the caller's stream or text, bypassing the
  // scratch out that a refusal drops.
  if (io.write_out)
    io.write_out(bytes);
  else
    io.out.append(bytes);
}

void session::stream_err(std::string_view bytes) {
  if (bytes.empty())
    return;
  if (io.write_err)
    io.write_err(bytes);
  else
    io.err.append(bytes);
}

} // namespace ocrutil::tool
