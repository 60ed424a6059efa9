// options.hpp - the subcommand framework: what a subcommand takes, parsing its
// arguments, its help, and the values options carry.
//
//   option_syntax, command_syntax   a subcommand's options and arguments
//   arguments                   what was given, parsed against a syntax
//   parse_arguments             the parse, with --help and --stats on all
//   print_help                  a subcommand's help from its syntax
//   parse_int, parse_box, parse_choice   option values, checked
//
// Options are --name VALUE or --name=VALUE, flags --name, and where an
// option has a letter, -X VALUE or -XVALUE; anything else is a positional
// argument ("-" too, for standard input).  "--" ends the
// options: every argument after it is positional, so that one starting
// with '-' can be given (`ocrutil match -- -5 5`).  A parse error names
// the argument and points at the subcommand's --help.

#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ocrutil/types.h"

namespace ocrutil::tool {

struct option_syntax {
  std::string_view name;  // without the leading dashes
  std::string_view value; // the value's name in the help; empty for a flag
  std::string_view help;
  char short_name = 0; // a letter for -X VALUE or -XVALUE as well (batch's -j)
};

struct command_syntax {
  std::string_view name;
  std::string_view positionals; // e.g. "IMAGE", in the usage line
  int min_positionals = 0;
  int max_positionals = 0;
  std::string_view summary; // one line, in the tool's list of subcommands
  std::string_view details; // paragraphs after the options
  std::vector<option_syntax> options;
};

class arguments {
public:
  bool has(std::string_view option) const { return values_.count(std::string(option)) != 0; }
  // The value of an option, or nullopt when it was not given.
  std::optional<std::string> value(std::string_view option) const;
  std::string value_or(std::string_view option, std::string fallback) const;
  const std::vector<std::string> &positionals() const { return positionals_; }

  bool help = false;
  bool stats = false;

private:
  friend arguments parse_arguments(const command_syntax &, const std::vector<std::string> &);
  std::map<std::string, std::string> values_;
  std::vector<std::string> positionals_;
};

// Parses argv[2..] of a subcommand.  Throws tool_error for an unknown
// option, a missing value or the wrong number of positional arguments
// (these last are not checked when --help is given).
arguments parse_arguments(const command_syntax &syntax, const std::vector<std::string> &args);
void print_help(const command_syntax &syntax, std::string &out);

// A whole number from low to high, given to `what` (an option's name).
int parse_int(const std::string &text, std::string_view what, int low, int high);
// Four whole numbers "x0,y0,x1,y1" with x0 <= x1 and y0 <= y1.
BOX parse_box(const std::string &text, std::string_view what);
// The position of text among the choices.
std::size_t parse_choice(const std::string &text, std::string_view what,
                         const std::vector<std::string_view> &choices);

} // namespace ocrutil::tool
