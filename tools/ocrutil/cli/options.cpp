// options.cpp - argument parsing, help texts and option values.
//
//   parse_arguments, print_help, parse_int, parse_box, parse_choice,
//   arguments::value, arguments::value_or
//
// --help and --stats belong to every subcommand and are handled here, so a
// subcommand's syntax lists only its own options.

#include <algorithm>
#include <charconv>
#include <cstring>

#include "cli/formatting.hpp"
#include "cli/options.hpp"
#include "cli/tool_error.hpp"

namespace ocrutil::tool {
namespace {

// Turns a subcommand's argument list into an arguments object by walking it once against a
// command_syntax, then leaves the subcommand to fetch option values as strings and check them with
// the parse_ functions. Values are stored under the option's long name, so its letter and its long
// form fill the same entry. The help is printed from the same tables that the parse searches. Bad
// input ends in a tool_error that quotes the argument or value at fault where there is one.
const option_syntax common_options[] = {
    {"help", "", "show this help and exit"},
    {"stats", "", "at exit, print the banks in use and the memory tallies to standard error"},
};

// The subcommand's own options are searched before the common ones. The pointer refers into syntax
// or the static table, so it is good only as long as syntax lives; null means the name is unknown.
const option_syntax *find_option(const command_syntax &syntax, std::string_view name) {
  for (const option_syntax &o : syntax.options)
    if (o.name == name)
      return &o;
  for (const option_syntax &o : common_options)
    if (o.name == name)
      return &o;
  return nullptr;
}

// An option with a value that also goes by a letter.
const option_syntax *find_short_option(const command_syntax &syntax, char letter) {
  for (const option_syntax &o : syntax.options)
    if (o.short_name != 0 && o.short_name == letter && !o.value.empty())
      return &o;
  return nullptr;
}

std::string see_help(const command_syntax &syntax) {
  return " (see 'ocrutil " + std::string(syntax.name) + " --help')";
}

} // namespace

// A flag that was given yields an empty string, which is different from nullopt.
std::optional<std::string> arguments::value(std::string_view option) const {
  const auto found = values_.find(std::string(option));
  if (found == values_.end())
    return std::nullopt;
  return found->second;
}

std::string arguments::value_or(std::string_view option, std::string fallback) const {
  auto v = value(option);
  return v ? *v : fallback;
}

arguments parse_arguments(const command_syntax &syntax, const std::vector<std::string> &args) {
  arguments parsed;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    if (options_ended) {
      parsed.positionals_.push_back(arg);
      continue;
    }
    // Only the first "--" is dropped; a later one is caught by the branch above and kept as a
    // positional.
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // Takes everything that is not a long option. An empty argument and a lone "-" fall through to
    // the positionals, while "-5" is looked up as the letter 5, so a negative number has to follow
    // "--".
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      if (arg.size() > 1 && arg[0] == '-') {
        const option_syntax *option = find_short_option(syntax, arg[1]);
        if (!option)
          throw tool_error("unknown option " + in_quotes(arg) + see_help(syntax));
        // The rest of the argument is the value: "-j4" stores "4" under the long name.
        if (arg.size() > 2) {
          parsed.values_[std::string(option->name)] = arg.substr(2);
        } else {
          if (i + 1 >= args.size())
            throw tool_error("option " + in_quotes(arg) + " needs a value (" +
                             std::string(option->value) + ")");
          // The next argument is taken whatever it looks like, even "--" or another option, and
          // advancing i keeps it from being parsed again.
          parsed.values_[std::string(option->name)] = args[++i];
        }
        continue;
      }
      parsed.positionals_.push_back(arg);
      continue;
    }
    std::string name = arg.substr(2);
    std::optional<std::string> inline_value;
    // Splits at the first '=', so "--a=b=c" gives the name "a" and the value "b=c". "--a=" gives
    // an empty value that still counts as given, so the next argument is not consumed.
    if (const auto eq = name.find('='); eq != std::string::npos) {
      inline_value = name.substr(eq + 1);
      name.resize(eq);
    }
    const option_syntax *option = find_option(syntax, name);
    if (!option)
      throw tool_error("unknown option " + in_quotes("--" + name) + see_help(syntax));
    if (option->value.empty()) {
      if (inline_value)
        throw tool_error("option " + in_quotes("--" + name) + " takes no value");
      if (name == "help")
        parsed.help = true;
      else if (name == "stats")
        parsed.stats = true;
      else
        parsed.values_[name] = "";
      continue;
    }
    if (!inline_value) {
      if (i + 1 >= args.size())
        throw tool_error("option " + in_quotes("--" + name) + " needs a value (" +
                         std::string(option->value) + ")");
      inline_value = args[++i];
    }
    // Assignment makes the last occurrence win when an option is repeated.
    parsed.values_[name] = *inline_value;
  }
  // Option errors have been thrown by now even with --help; only the count of positionals is
  // waived.
  if (parsed.help)
    return parsed;
  const auto given = static_cast<int>(parsed.positionals_.size());
  if (given < syntax.min_positionals)
    throw tool_error("missing " + std::string(syntax.positionals) + see_help(syntax));
  // The index max_positionals is the first argument too many: with a maximum of 1 and three given,
  // the second is named.
  if (given > syntax.max_positionals)
    throw tool_error(
        "unexpected argument " +
        in_quotes(parsed.positionals_[static_cast<std::size_t>(syntax.max_positionals)]) +
        see_help(syntax));
  return parsed;
}

void print_help(const command_syntax &syntax, std::string &out) {
  out += "usage: ocrutil " + std::string(syntax.name) + " [options]";
  if (!syntax.positionals.empty())
    out += " " + std::string(syntax.positionals);
  out += "\n\n" + std::string(syntax.summary) + "\n\noptions:\n";
  auto print_option = [&out](const option_syntax &o) {
    std::string left = o.short_name != 0 ? std::string{'-', o.short_name, ',', ' '} : "";
    left += "--" + std::string(o.name);
    if (!o.value.empty())
      left += " " + std::string(o.value);
    // The left column is padded to 22 characters, and a longer one pushes its help text to the
    // right. The help is a string_view without a promised terminator, so its length is passed as
    // the precision.
    appendf(out, "  %-22s %.*s\n", left.c_str(), static_cast<int>(o.help.size()), o.help.data());
  };
  for (const option_syntax &o : syntax.options)
    print_option(o);
  for (const option_syntax &o : common_options)
    print_option(o);
  if (!syntax.details.empty())
    out += "\n" + std::string(syntax.details) + "\n";
}

int parse_int(const std::string &text, std::string_view what, int low, int high) {
  int value = 0;
  const char *end = text.data() + text.size();
  // from_chars accepts a minus sign but no plus sign or leading space, and reports overflow in ec.
  // It stops at the first character that does not fit, so "12x" is refused because stop falls
  // short of end.
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc{} || stop != end || value < low || value > high)
    throw tool_error("bad " + std::string(what) + " " + in_quotes(text) +
                     ": expected a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high));
  return value;
}

BOX parse_box(const std::string &text, std::string_view what) {
  // Coordinates a BOX can hold and a page can have.
  constexpr int coordinate_limit = 1 << 20;
  int v[4] = {};
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = text.find(',', start);
    const bool last = i == 3;
    // The first three parts must be followed by a comma and the fourth must not. "1,2,3" fails at
    // i = 2, where no comma is left, and "1,2,3,4,5" at i = 3, where one still is.
    if (last != (comma == std::string::npos))
      throw tool_error("bad " + std::string(what) + " " + in_quotes(text) +
                       ": expected x0,y0,x1,y1");
    const std::string part = text.substr(start, last ? std::string::npos : comma - start);
    int value = 0;
    const char *end = part.data() + part.size();
    const auto [stop, ec] = std::from_chars(part.data(), end, value);
    if (part.empty() || ec != std::errc{} || stop != end || value < -coordinate_limit ||
        value > coordinate_limit)
      throw tool_error("bad " + std::string(what) + " " + in_quotes(text) +
                       ": expected x0,y0,x1,y1");
    v[i] = value;
    // After the last part comma is npos and this wraps to 0, but the loop ends before start is
    // used again.
    start = comma + 1;
  }
  // Equal corners pass, so "5,5,5,5" is accepted.
  if (v[0] > v[2] || v[1] > v[3])
    throw tool_error("bad " + std::string(what) + " " + in_quotes(text) +
                     ": x0 must not exceed x1, nor y0 y1");
  return BOX{v[0], v[1], v[2], v[3]};
}

std::size_t parse_choice(const std::string &text, std::string_view what,
                         const std::vector<std::string_view> &choices) {
  // The match is exact and case counts; the index follows the caller's order of choices, so
  // reordering them changes what the result means.
  const auto found = std::find(choices.begin(), choices.end(), text);
  if (found != choices.end())
    return static_cast<std::size_t>(found - choices.begin());
  std::string list;
  for (std::string_view c : choices)
    list += (list.empty() ? "" : ", ") + std::string(c);
  throw tool_error("bad " + std::string(what) + " " + in_quotes(text) + ": expected one of " +
                   list);
}

} // namespace ocrutil::tool
