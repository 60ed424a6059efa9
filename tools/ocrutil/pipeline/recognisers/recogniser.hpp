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
#include <vector>

#include "image/bitmap.hpp"

namespace ocrutil::tool {

struct page_truth;

struct alternative {
  std::string text;     // UTF-8; empty where the reading is a code alone
  float confidence = 0; // 0 .. 100, higher is surer
  // The character's code in the page's encoding (BIG5), where the
  // recogniser knows it (the truth does); 0 where it gives text.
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
  // Tesseract's languages for lines across (and single characters), and
  // for columns down the page (its packs for vertical text).  Traditional
  // Chinese alone: with English beside it Tesseract reads the corpus's
  // pages no better, line by line (the Latin words come out the same) or
  // whole (a point lower), and takes some 60 % longer.
  std::string languages = "chi_tra";
  std::string vertical_languages = "chi_tra_vert";
  int dpi = 300; // the page's resolution, as Tesseract is told it
};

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

} // namespace ocrutil::tool
