// recogniser.hpp - what reads characters off the page for the pipeline:
// an image of a character box or of a whole text line in, symbols out.
//
//   alternative, symbol     a reading: its text (or code) and its scores
//   line_image              a text line cut out of the page
//   recogniser              the interface every recogniser implements
//   recogniser_options      what the factory hands a recogniser
//   make_recogniser         a recogniser by name: truth, tesseract,
//                           tesseract-char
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
#include <utility>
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
  rect box;         // where it lies on the page
  float confidence = 0;
  std::vector<alternative> alternatives; // best first, the best included
};

// A text line as the recogniser sees it: the ink of the line's characters
// alone on white (a neighbouring line's ink that reaches into the box is
// left out), where two of its characters touch (a pair the library cut)
// pulled apart by a few pixels of paper, and how its positions map back
// onto the page.
struct line_image {
  bitmap pixels;
  int x0 = 0, y0 = 0; // the page position of pixel (0, 0), seams aside
  rect box;           // the line's box on the page
  bool vertical = false;
  // The median extent across the line of its characters (a CJK
  // character's size where they are most), and the stretches of the image
  // along the line (first and last pixel, ascending, apart) that hold the
  // characters narrower across than that as Latin letters and digits are
  // (a capital some three quarters of a CJK character), however long,
  // each with char_across of the line more on either side.
  int char_across = 0;
  std::vector<std::pair<int, int>> latin_spans;
  // The page positions along the line (columns across, rows down) from
  // which the image lies seam_gap further on, one seam each, ascending.
  std::vector<int> seams;
  int seam_gap = 0;

  // A rectangle of the image as a rectangle of the page.
  rect to_page(const rect &in_image) const;
};

class recogniser {
public:
  virtual ~recogniser() = default;
  virtual std::string_view name() const = 0;
  // What it is, for the report (its version, languages, manner of reading).
  virtual std::string description() const = 0;
  // Whether it wants read_line (whole text lines) besides read_box.
  virtual bool reads_lines() const = 0;
  // One character box of the page, read alone.
  virtual std::vector<symbol> read_box(const bitmap &page, const rect &box) = 0;
  // One text line; the symbols' boxes are page positions.
  virtual std::vector<symbol> read_line(const line_image &line) = 0;
  // The readings (UTF-8) whose alternatives the pipeline uses: a line
  // reader that leaves alternatives out for speed gives them on a line
  // that holds one of these.  By default, nothing changes.
  virtual void want_alternatives_of(std::vector<std::string>) {}
};

struct recogniser_options {
  // The ground truth, for the truth recogniser (null without one).
  const page_truth *truth = nullptr;
  // Tesseract's languages as --lang gives them ("chi_tra+eng"); empty for
  // the script's defaults (tesseract_languages).
  std::string languages;
  page_script script = page_script::tc;
  bool vertical = false; // the page's lines are columns
  int dpi = 300;         // the page's resolution, as Tesseract is told it
};

// Tesseract's languages for text that runs one way: the options' own for
// either, else the script's default (page_scripts.hpp).  A character box
// read alone is read as text across whatever the page's direction: the
// vertical packs, trained on whole columns, read a lone character as
// nothing (1 % on the corpus).
std::string tesseract_languages(const recogniser_options &options, text_direction d);
// The languages the named recogniser reads the page's lines (or boxes)
// with, for the report; empty for the truth.
std::string recogniser_languages(std::string_view name, const recogniser_options &options);

// The recognisers by name, in the order of the help.
inline constexpr std::string_view recogniser_names[] = {"truth", "tesseract", "tesseract-char"};

// Throws tool_error for a name it does not know, for the truth without a
// truth, and for Tesseract when the build lacks it or its data is missing.
std::unique_ptr<recogniser> make_recogniser(std::string_view name,
                                            const recogniser_options &options);

std::unique_ptr<recogniser> make_truth_recogniser(const page_truth &truth);
// Tesseract reading whole lines (and single characters where asked), or
// only character boxes one at a time.
enum class tesseract_reading { lines, boxes };
std::unique_ptr<recogniser> make_tesseract_recogniser(tesseract_reading how,
                                                      const recogniser_options &options);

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
