// tesseract_recogniser.cpp - Tesseract as the page's recogniser, through
// its C++ API: whole text lines, or character boxes one at a time.
//
//   make_tesseract_recogniser, tesseract_built
//
// An image (a line's ink, or a character box) is copied out as an 8-bit
// grey image (ink 0, paper 255) with a margin of paper round it.  A line
// across is read in the single-line page mode, a column down the page in
// the vertical block mode with the vertical packs (a second engine, loaded
// on the first column), a box in the single-character mode.  Each symbol
// the result iterator gives at symbol level comes with its box and its
// alternatives: the symbol's own text at its own confidence first, then
// the choice iterator's other readings (lstm_choice_mode 2), surer first,
// none ranked above the symbol itself (the choices of a symbol are not
// always the symbol's own: on a line the LSTM's segmentation and the
// iterator's can differ).
//
// Tesseract's diagnostics go to its debug_file, set to the null device
// before anything is loaded, so that nothing reaches the user's terminal.
// Each engine is loaded once for the run and serves every line.  Only the
// native build links Tesseract, and only where pkg-config finds it at
// configure time; elsewhere the factory refuses it.

#include <algorithm>
#include <optional>

#include "cli/tool_error.hpp"
#include "pipeline/recognisers/recogniser.hpp"

#ifdef OCRUTIL_TOOL_TESSERACT
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>
#endif

namespace ocrutil::tool {

#ifdef OCRUTIL_TOOL_TESSERACT

namespace {

// Paper round the image: Tesseract reads a glyph that touches the image's
// edge poorly.
constexpr int margin = 12;
constexpr const char *null_device = "/dev/null";

// The pixels of a bitmap's rectangle as grey, with the margin round them.
struct grey_image {
  int width = 0, height = 0;
  int x0 = 0, y0 = 0; // the bitmap position of the rectangle's first pixel
  std::vector<unsigned char> pixels;
};

grey_image grey_of(const bitmap &image, const rect &box) {
  grey_image g;
  const int x0 = std::max(box.x0, 0), y0 = std::max(box.y0, 0);
  const int x1 = std::min(box.x1, image.width - 1), y1 = std::min(box.y1, image.height - 1);
  if (x1 < x0 || y1 < y0)
    return g;
  g.x0 = x0, g.y0 = y0;
  g.width = x1 - x0 + 1 + 2 * margin, g.height = y1 - y0 + 1 + 2 * margin;
  g.pixels.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 255);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (image.ink(x, y))
        g.pixels[static_cast<std::size_t>(y - y0 + margin) * static_cast<std::size_t>(g.width) +
                 static_cast<std::size_t>(x - x0 + margin)] = 0;
  return g;
}

// One loaded language set.
class tesseract_engine {
public:
  tesseract_engine(const std::string &languages, int dpi) : dpi_(dpi) {
    // Before Init, so that loading says nothing either.
    api_.SetVariable("debug_file", null_device);
    if (api_.Init(nullptr, languages.c_str()) != 0)
      throw tool_error("cannot load Tesseract's data for " + in_quotes(languages) +
                       " (scripts/deps.sh demo installs it)");
    // The alternatives of each symbol, not only the best reading.
    api_.SetVariable("lstm_choice_mode", "2");
  }
  ~tesseract_engine() { api_.End(); }
  tesseract_engine(const tesseract_engine &) = delete;
  tesseract_engine &operator=(const tesseract_engine &) = delete;

  // The symbols of an image, their boxes in the image's own pixels (the
  // margin taken off).  At most `most` symbols.
  std::vector<symbol> read(const grey_image &g, tesseract::PageSegMode mode, std::size_t most);

private:
  tesseract::TessBaseAPI api_;
  int dpi_;
};

std::vector<symbol> tesseract_engine::read(const grey_image &g, tesseract::PageSegMode mode,
                                           std::size_t most) {
  std::vector<symbol> found;
  if (g.pixels.empty())
    return found;
  api_.SetPageSegMode(mode);
  api_.SetImage(g.pixels.data(), g.width, g.height, 1, g.width);
  api_.SetSourceResolution(dpi_);
  if (api_.Recognize(nullptr) != 0) {
    api_.Clear();
    return found;
  }
  const std::unique_ptr<tesseract::ResultIterator> it(api_.GetIterator());
  constexpr auto level = tesseract::RIL_SYMBOL;
  if (it != nullptr && !it->Empty(level)) {
    do {
      const std::unique_ptr<char[]> text(it->GetUTF8Text(level));
      int left = 0, top = 0, right = 0, bottom = 0;
      if (text == nullptr || text[0] == '\0' ||
          !it->BoundingBox(level, &left, &top, &right, &bottom))
        continue;
      symbol s;
      s.text = text.get();
      s.confidence = std::clamp(it->Confidence(level), 0.0f, 100.0f);
      // Tesseract's right and bottom edges are exclusive; the margin is
      // paper of our own.
      s.box = {left - margin + g.x0, top - margin + g.y0, right - 1 - margin + g.x0,
               bottom - 1 - margin + g.y0};
      s.alternatives.push_back({s.text, s.confidence});
      std::vector<alternative> others;
      tesseract::ChoiceIterator choices(*it);
      do {
        const char *alt = choices.GetUTF8Text();
        if (alt == nullptr || alt[0] == '\0' || alt == s.text ||
            std::any_of(others.begin(), others.end(),
                        [&](const alternative &a) { return a.text == alt; }))
          continue;
        others.push_back(
            {alt, std::min(std::clamp(choices.Confidence(), 0.0f, 100.0f), s.confidence)});
      } while (choices.Next());
      std::stable_sort(
          others.begin(), others.end(),
          [](const alternative &a, const alternative &b) { return a.confidence > b.confidence; });
      s.alternatives.insert(s.alternatives.end(), others.begin(), others.end());
      found.push_back(std::move(s));
    } while (found.size() < most && it->Next(level));
  }
  api_.Clear();
  return found;
}

class tesseract_recogniser final : public recogniser {
public:
  tesseract_recogniser(tesseract_reading how, const recogniser_options &options)
      : how_(how), options_(options), across_(options.languages, options.dpi) {}

  std::string_view name() const override {
    return how_ == tesseract_reading::lines ? "tesseract" : "tesseract-char";
  }
  std::string description() const override {
    const std::string version = "Tesseract " + std::string(tesseract::TessBaseAPI::Version());
    if (how_ == tesseract_reading::boxes)
      return version + ", " + options_.languages + ", one character a box (--psm 10)";
    return version + ", whole lines: across with " + options_.languages + " (--psm 7), down with " +
           options_.vertical_languages + " (--psm 5); a box no symbol covers alone (--psm 10)";
  }
  bool reads_lines() const override { return how_ == tesseract_reading::lines; }

  std::vector<symbol> read_box(const bitmap &page, const rect &box) override {
    const grey_image g = grey_of(page, box);
    std::vector<symbol> found = across_.read(g, tesseract::PSM_SINGLE_CHAR, 1);
    // The box asked about is where the character is.
    for (symbol &s : found)
      s.box = box;
    return found;
  }

  std::vector<symbol> read_line(const line_image &line) override {
    const rect whole{0, 0, line.pixels.width - 1, line.pixels.height - 1};
    const grey_image g = grey_of(line.pixels, whole);
    const std::size_t all = static_cast<std::size_t>(-1);
    if (line.vertical && !down_)
      down_.emplace(options_.vertical_languages, options_.dpi);
    std::vector<symbol> found = line.vertical
                                    ? down_->read(g, tesseract::PSM_SINGLE_BLOCK_VERT_TEXT, all)
                                    : across_.read(g, tesseract::PSM_SINGLE_LINE, all);
    for (symbol &s : found)
      s.box = line.to_page(s.box);
    return found;
  }

private:
  tesseract_reading how_;
  recogniser_options options_;
  tesseract_engine across_;
  std::optional<tesseract_engine> down_;
};

} // namespace

bool tesseract_built() noexcept { return true; }

std::unique_ptr<recogniser> make_tesseract_recogniser(tesseract_reading how,
                                                      const recogniser_options &options) {
  return std::make_unique<tesseract_recogniser>(how, options);
}

#else

bool tesseract_built() noexcept { return false; }

std::unique_ptr<recogniser> make_tesseract_recogniser(tesseract_reading,
                                                      const recogniser_options &) {
  throw tool_error("this build has no Tesseract");
}

#endif

} // namespace ocrutil::tool
