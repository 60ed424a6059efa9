// score_main.cpp - accuracy_score: how well each reading of a page matches
// its truth text, one row a reading, for `make accuracy`.
//
//   accuracy_score TRUTH.txt READING.txt...
//
// Prints a header and then, tab-separated for each reading: its path, the
// truth's length and the reading's distance from it in the strict and
// normalised forms (whitespace removed), the length and distance in the
// spaced form, the three accuracies, and a digit per truth character of
// the strict form, 1 where an optimal alignment matches the reading's
// character to it (so that what two readings both get right can be
// counted).  A file that cannot be read, or a truth with no character,
// is refused with one line and exit status 1.

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "scoring.hpp"

namespace {

using namespace ocrutil::accuracy;

struct refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::u32string read_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  try {
    if (in.is_open())
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception &) {
    in.setstate(std::ios::badbit); // libstdc++ throws on a directory
  }
  if (!in.is_open() || in.bad())
    throw refusal("cannot read '" + path + "'");
  return decode_utf8(bytes);
}

std::string score(const std::u32string &truth, const std::string &path) {
  const std::u32string text = read_text(path);
  const std::u32string strict_truth = prepare(truth, form::strict);
  const std::u32string normal_truth = prepare(truth, form::normalised);
  const std::u32string spaced_truth = prepare(truth, form::spaced);
  const alignment strict = align(strict_truth, prepare(text, form::strict));
  const std::size_t normal = edit_distance(normal_truth, prepare(text, form::normalised));
  const std::size_t spaced = edit_distance(spaced_truth, prepare(text, form::spaced));
  std::string right(strict.matched.size(), '0');
  for (std::size_t i = 0; i < right.size(); ++i)
    if (strict.matched[i] != unmatched)
      right[i] = '1';
  std::string row = path;
  for (const std::size_t count :
       {strict_truth.size(), strict.distance, normal, spaced_truth.size(), spaced})
    row += "\t" + std::to_string(count);
  for (const double share : {character_accuracy(strict.distance, strict_truth.size()),
                             character_accuracy(normal, normal_truth.size()),
                             character_accuracy(spaced, spaced_truth.size())}) {
    char figure[32];
    std::snprintf(figure, sizeof figure, "\t%.6f", share);
    row += figure;
  }
  return row + "\t" + right + "\n";
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::puts("usage: accuracy_score TRUTH READING...\n\n"
              "Scores each reading of a page against its truth text (UTF-8): character\n"
              "accuracy = 1 - edit distance / truth length, strict and width-normalised\n"
              "with whitespace removed, and normalised with each run of whitespace one\n"
              "space.  One tab-separated row a reading after a header.");
    return 0;
  }
  if (argc < 3) {
    std::fputs("accuracy_score: a truth and at least one reading are needed (see --help)\n",
               stderr);
    return 1;
  }
  try {
    const std::u32string truth = read_text(argv[1]);
    if (prepare(truth, form::strict).empty())
      throw refusal("'" + std::string(argv[1]) + "' holds no character");
    // Every reading is scored before anything is printed: a refusal leaves
    // no partial table behind.
    std::string rows = "reading\tchars\tstrict_errors\tnormalised_errors\tspaced_chars\t"
                       "spaced_errors\tstrict\tnormalised\tspaced\tright\n";
    for (int i = 2; i < argc; ++i)
      rows += score(truth, argv[i]);
    std::fputs(rows.c_str(), stdout);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "accuracy_score: %s\n", e.what());
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
