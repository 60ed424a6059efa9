// render_options.cpp - parse_options and the usage text.

#include "render_options.hpp"

#include <charconv>
#include <set>

#include "failure.hpp"
#include "font.hpp"

namespace ocrutil::render {

// Turns the argument list into a checked page_options, or throws failure with a message for the
// first problem met. parse_options walks the arguments once, passing numeric values through
// decimal or whole, which convert and range-check them; rules that involve several options wait
// until the walk is over. The bounds come from the header's constants but are spelled out again in
// the usage text and in the error phrases, so a changed bound has to be changed in all of them.
const char usage[] =
    "usage: render_page --in TEXT --image PAGE.pbm --truth PAGE.truth --font FILE[:FACE]\n"
    "                   [--encoding utf8|big5] [--script tc|sc|ja|ko] [--size PT] [--dpi N]\n"
    "                   [--vertical] [--skew DEG] [--noise P [--seed N]] [--scan SEED]\n"
    "\n"
    "Sets a text as a printed page: a one-bit PBM image and its truth file.\n"
    "  --in TEXT          the text, one page line a line; {XY} sets X and Y touching\n"
    "  --encoding E       utf8 (default) or big5\n"
    "  --script S         the page's character set: tc BIG5 (default), sc GB 2312,\n"
    "                     ja JIS X 0208 (Shift-JIS), ko KS X 1001 (KSC)\n"
    "  --font FILE[:FACE] a TrueType or OpenType font, FACE the index in a collection\n"
    "  --size PT          points, 8 to 36 (default 12; 10.5 is a size too)\n"
    "  --dpi N            150 to 600 (default 300)\n"
    "  --vertical         columns top to bottom, right to left\n"
    "  --skew DEG         the page turned, -5 to 5 degrees, positive counter-clockwise\n"
    "  --noise P          a fraction P (0 to 0.5) of the pixels flipped, drawn from --seed N\n"
    "  --scan SEED        a scanner's marks: grey, blurred, uneven paper, thresholded again\n";

namespace {

// Converts the whole of value or throws; both bounds are allowed. The character test also keeps
// out "nan", which would pass the range test because every comparison with it is false.
double decimal(const std::string &option, const std::string &value, double least, double most,
               const char *what) {
  // Plain decimals only: no exponent, no hex, no "inf".
  const bool plain = !value.empty() &&
                     value.find_first_not_of("+-0123456789.") == std::string::npos &&
                     value.find_first_of("0123456789") != std::string::npos;
  double v = 0;
  // from_chars takes a minus sign but no plus, so a leading plus is stepped over: "+1.5" is read
  // from the "1". For an empty value, value[0] is the terminating null and nothing is skipped.
  const char *first = value.data() + (value[0] == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(first, value.data() + value.size(), v);
  // The end test refuses trailing characters: "1.2.3" passes the character test, but parsing stops
  // after "1.2".
  if (!plain || error != std::errc() || end != value.data() + value.size() || v < least || v > most)
    throw failure(option + " must be " + what + ", not " + quoted(value));
  return v;
}

// The unsigned parse accepts digits only, so "-1" and "+1" are both refused, and a number past 64
// bits comes back as an error instead of wrapping round.
std::uint64_t whole(const std::string &option, const std::string &value, std::uint64_t least,
                    std::uint64_t most, const char *what) {
  std::uint64_t v = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), v);
  if (value.empty() || error != std::errc() || end != value.data() + value.size() || v < least ||
      v > most)
    throw failure(option + " must be " + what + ", not " + quoted(value));
  return v;
}

} // namespace

page_options parse_options(const std::vector<std::string> &args) {
  page_options o;
  // Options seen so far, so that a later check can tell one left out from one given its default
  // value.
  std::set<std::string> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &option = args[i];
    if (option == "--help" || option == "-h") {
      // Returns before the checks for required options, so --help works alone; a wrong argument
      // ahead of it still throws first.
      o.help = true;
      return o;
    }
    if (option == "--vertical") {
      o.vertical = true;
      given.insert(option);
      continue;
    }
    // An option listed here needs its own branch below, since the final else takes whatever is
    // left as --scan.
    static const std::set<std::string> valued{"--in",       "--image",  "--truth", "--font",
                                              "--encoding", "--script", "--size",  "--dpi",
                                              "--skew",     "--noise",  "--seed",  "--scan"};
    if (!valued.count(option)) {
      if (option.rfind("-", 0) == 0)
        throw failure("unknown option " + quoted(option) + " (see render_page --help)");
      throw failure("unexpected argument " + quoted(option) + " (see render_page --help)");
    }
    if (i + 1 >= args.size())
      throw failure(option + " needs a value");
    // The next argument is the value whatever it looks like, which lets "--skew -3" through. A
    // repeated option overwrites the earlier value.
    const std::string &value = args[++i];
    given.insert(option);
    if (option == "--in")
      o.in = value;
    else if (option == "--image")
      o.image = value;
    else if (option == "--truth")
      o.truth = value;
    else if (option == "--font")
      split_font_argument(value, o.font_file, o.face);
    else if (option == "--encoding") {
      if (value != "utf8" && value != "big5")
        throw failure("unknown --encoding " + quoted(value) + " (utf8 or big5)");
      o.encoding = value == "utf8" ? text_encoding::utf8 : text_encoding::big5;
    } else if (option == "--script")
      o.script = &script_named(value);
    else if (option == "--size")
      o.points =
          decimal(option, value, least_points, most_points, "a number of points from 8 to 36");
    else if (option == "--dpi")
      o.dpi = static_cast<int>(
          whole(option, value, least_dpi, most_dpi, "a whole number from 150 to 600"));
    else if (option == "--skew")
      o.skew_degrees = decimal(option, value, -most_skew_degrees, most_skew_degrees,
                               "a number of degrees from -5 to 5");
    else if (option == "--noise")
      o.noise = decimal(option, value, 0, most_noise, "a fraction from 0 to 0.5");
    else if (option == "--seed")
      o.seed = whole(option, value, 0, UINT64_MAX, "a whole number from 0 up");
    else
      o.scan_seed = whole(option, value, 0, UINT64_MAX, "a whole number from 0 up (the seed)");
  }
  for (const char *required : {"--in", "--image", "--truth", "--font"})
    if (!given.count(required))
      throw failure(std::string("missing ") + required + " (see render_page --help)");
  if (o.image == o.truth)
    throw failure("--image and --truth name the same file");
  // Tested after the loop because --seed may come before --noise. An explicit "--noise 0" with
  // --seed is refused too.
  if (given.count("--seed") && o.noise == 0)
    throw failure("--seed draws the --noise, and there is none");
  return o;
}

} // namespace ocrutil::render
