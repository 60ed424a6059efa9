// recogniser.hpp - what reads characters off the page for the pipeline:
// an image of a character box or of a whole text line in, symbols out.
//
//   alternative, symbol     a reading: its text (or code) and its scores
//   recogniser              the interface every recogniser implements
//   recogniser_options      what the factory hands a recogniser
//   make_recogniser         a recogniser by name: truth, tesseract
//   tesseract_built         whether this build reads with Tesseract
//
// A recogniser never touches the page tree and never calls the library:
// it looks at pixels (or at the ground truth) and says what it saw.
// Turning its symbols into candidate lists of the character nodes is the
// pipeline's map_symbols step, so that a new recogniser is one file here
// and one line in the factory.

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "image/bitmap.hpp"
#include "pipeline/page_scripts.hpp"

namespace ocrutil::tool {

struct page_truth;

struct alternative {
  std::string text;     // UTF-8; empty where the reading is a code alone
  float confidence = 0; // 0 .. 100, higher is surer
  // The character's code in the page's encoding (BIG5, GB, Shift-JIS or
  // KSC), where the recogniser knows it (the truth does); 0 where it gives
  // text.
  std::uint32_t code = 0;
};

struct symbol {
  std::string text; // UTF-8, the recogniser's own best reading
  rect box;         // where it lies; a box reader gives the box it read
  float confidence = 0;
  std::vector<alternative> alternatives; // best first, the best included
};

class recogniser {
public:
  virtual ~recogniser() = default;
  virtual std::string_view name() const = 0;
  // What it is, for the report (its version, languages, manner of reading).
  virtual std::string description() const = 0;
  // Whether it wants read_line (whole text lines) or read_box (one box).
  virtual bool reads_lines() const = 0;
  virtual std::vector<symbol> read_box(const bitmap &page, const rect &box) = 0;
  virtual std::vector<symbol> read_line(const bitmap &page, const rect &line_box,
                                        bool vertical) = 0;
};

struct recogniser_options {
  // The ground truth, for the truth recogniser (null without one).
  const page_truth *truth = nullptr;
  // Tesseract's languages ("chi_tra+eng"); empty for the default of the
  // script and of the recogniser's way of reading (recogniser_languages).
  std::string languages;
  page_script script = page_script::tc;
  bool vertical = false; // the page's lines are columns
};

// The languages the named recogniser reads with: the options' own, else
// the script's default for its way of reading.  One character a box, the
// horizontal packs serve both directions (the vertical ones, trained on
// whole columns, read a lone character as nothing: 1 % on the corpus).
std::string recogniser_languages(std::string_view name, const recogniser_options &options);

// The recognisers by name, in the order of the help.
inline constexpr std::string_view recogniser_names[] = {"truth", "tesseract"};

// Throws tool_error for a name it does not know, for the truth without a
// truth, and for Tesseract when the build lacks it or its data is missing.
std::unique_ptr<recogniser> make_recogniser(std::string_view name,
                                            const recogniser_options &options);

std::unique_ptr<recogniser> make_truth_recogniser(const page_truth &truth);
std::unique_ptr<recogniser> make_tesseract_box_recogniser(const std::string &languages);

bool tesseract_built() noexcept;

// Recognisers a program adds to the built-in ones by name, looked up
// before them: the stand-ins of the tests (one that never returns, one
// that crashes), which the batch's worker processes see because they are
// forks of the program that added them.
using recogniser_maker = std::unique_ptr<recogniser> (*)(const recogniser_options &);
void add_recogniser(std::string_view name, recogniser_maker make);
// The maker added under a name, or null.
recogniser_maker added_recogniser(std::string_view name);
// A recogniser built in or added.
bool recogniser_known(std::string_view name);

} // namespace ocrutil::tool
