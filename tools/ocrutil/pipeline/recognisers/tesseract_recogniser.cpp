// tesseract_recogniser.cpp - Tesseract as the page's recogniser, through
// its C++ API: whole text lines, or character boxes one at a time.
//
//   make_tesseract_recogniser, tesseract_built
//
// An image (a line's ink, or a character box) is copied out as a binary
// image (Tesseract then skips its thresholding) with a margin of paper
// round it.  A line across is read in the single-line page mode, a box
// in the single-character mode.  A column down the page is read with the
// vertical packs (an engine of their own) laid on its side, its top to the
// left, in the single-block mode: that is how the vertical block mode
// (--psm 5) reads a column within, but its symbols' boxes come back in no
// frame of the page (each the same sliver), where a column laid down by
// the tool gives boxes along it as a line's are, which the tool turns
// back.  Each symbol the result iterator gives at symbol level comes with
// its box and its
// alternatives: the symbol's own text at its own confidence first, then
// the choice iterator's other readings (lstm_choice_mode 2), surer first,
// none ranked above the symbol itself (the choices of a symbol are not
// always the symbol's own: on a line the LSTM's segmentation and the
// iterator's can differ).
//
// The alternatives cost the LSTM's decoding some 40 % more time, and on a
// line only the filters that demote a reading use them (the best reading
// is the same either way), so a line is read without them first, and
// again with them where it holds a reading the pipeline asked for
// (want_alternatives_of: the Class II filter's characters).  A box is
// always read with them: in the single-character mode with the packs
// across, and on a page read down its columns as a column of one, laid on
// its side, with the vertical packs (so that such a page loads those
// alone, as Tesseract reading the page itself does).
//
// The script's packs read Latin words inside CJK text as CJK characters
// where the Latin pack reads them right: Latin set sideways in a column
// (its letters turned with it), and on Korean lines across.  On a line
// whose characters include one as narrow across it as a Latin letter
// (line_image::latin_spans), the Latin pack reads the line across, only
// where the script's packs read an ASCII letter or a rare ASCII mark
// there too; down a column (laid on its side, where its sideways Latin
// stands upright) it reads only the stretches round its narrow
// characters, two characters either side, which is half to a quarter of
// its time on a whole column, and reads the same words there: a word
// that reaches a stretch's cut is not taken for whole.  Each word it
// reads surely, its letters narrower across the line than the CJK
// characters, is kept: the stretches between such words are read again
// by the script's packs alone (on the corpus: Traditional Chinese down
// the page from 87.8 to 93.2 %, Japanese down from 96.7 to 97.8 %, Korean
// from 97.9 to 98.2 %).
//
// Tesseract's diagnostics go to its debug_file, set to the null device
// before anything is loaded, so that nothing reaches the user's terminal.
// Each engine is loaded once for the run and serves every line: the one
// the page's direction reads with at once (so that missing data is told
// before anything is read), the other on its first use.  Only the native
// build links Tesseract, and only where pkg-config finds it at configure
// time; elsewhere the factory refuses it.

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "cli/characters.hpp"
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
// Latin words inside CJK lines: read with this pack, kept where its word
// confidence is at least latin_sure, with at least least_letters letters
// or digits, each no wider across the line than latin_across_share /
// latin_across_inverse of its characters' extent.
constexpr const char *latin_languages = "eng";
constexpr float latin_sure = 80;
constexpr int least_letters = 2;
// The full-width forms of ASCII: U+FF01 is '!' and so on.
constexpr std::uint32_t full_width_first = 0xFF01, full_width_last = 0xFF5E,
                        full_width_offset = 0xFEE0;
constexpr int latin_across_share = 7, latin_across_inverse = 8;
// A word read within a quarter of a character of where its stretch is cut
// may go on past the cut.
constexpr int cut_edge_inverse = 4;

// The pixels of a bitmap's rectangle as Tesseract takes a binary image
// (rows of packed bits, the first pixel the most significant, paper 1), so
// that it has nothing to threshold, with the margin round them; turned a
// quarter counter-clockwise for a column (its top to the left), as
// Tesseract's vertical packs read a column.
struct grey_image {
  int width = 0, height = 0;
  int stride = 0;      // bytes a row
  rect from;           // the bitmap's rectangle it shows
  bool turned = false; // a column laid on its side
  std::vector<unsigned char> pixels;

  // Tesseract's box (right and bottom exclusive, the margin in) as the
  // bitmap's rectangle.
  rect to_bitmap(int left, int top, int right, int bottom) const {
    const int u0 = left - margin, u1 = right - 1 - margin;
    const int v0 = top - margin, v1 = bottom - 1 - margin;
    if (turned)
      return {from.x1 - v1, from.y0 + u0, from.x1 - v0, from.y0 + u1};
    return {from.x0 + u0, from.y0 + v0, from.x0 + u1, from.y0 + v1};
  }
};

grey_image grey_of(const bitmap &image, const rect &box, bool turned) {
  grey_image g;
  g.from = {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, image.width - 1),
            std::min(box.y1, image.height - 1)};
  const rect &r = g.from;
  if (r.x1 < r.x0 || r.y1 < r.y0)
    return g;
  g.turned = turned;
  const int across = r.x1 - r.x0 + 1 + 2 * margin, down = r.y1 - r.y0 + 1 + 2 * margin;
  g.width = turned ? down : across;
  g.height = turned ? across : down;
  g.stride = (g.width + 7) / 8;
  g.pixels.assign(static_cast<std::size_t>(g.stride) * static_cast<std::size_t>(g.height), 0xFF);
  for (int y = r.y0; y <= r.y1; ++y)
    for (int x = r.x0; x <= r.x1; ++x)
      if (image.ink(x, y)) {
        const int u = turned ? y - r.y0 + margin : x - r.x0 + margin;
        const int v = turned ? r.x1 - x + margin : y - r.y0 + margin;
        unsigned char &byte =
            g.pixels[static_cast<std::size_t>(v) * static_cast<std::size_t>(g.stride) +
                     static_cast<std::size_t>(u >> 3)];
        byte = static_cast<unsigned char>(byte & ~(0x80u >> (u & 7)));
      }
  return g;
}

struct word_reading {
  float confidence = 0;
  std::vector<symbol> symbols;
  // Whether the image read ended inside the word, the line going on.
  bool cut = false;
};

// One loaded language set.
class tesseract_engine {
public:
  tesseract_engine(const std::string &languages, int dpi) : dpi_(dpi) {
    // Before Init, so that loading says nothing either.
    api_.SetVariable("debug_file", null_device);
    if (api_.Init(nullptr, languages.c_str()) != 0)
      throw tool_error("cannot load Tesseract's data for " + in_quotes(languages) +
                       " (scripts/deps.sh demo installs it)");
  }
  ~tesseract_engine() { api_.End(); }
  void set(const char *name, const char *value) { api_.SetVariable(name, value); }
  tesseract_engine(const tesseract_engine &) = delete;
  tesseract_engine &operator=(const tesseract_engine &) = delete;

  // The symbols of an image, their boxes in the image's own pixels (the
  // margin taken off), with their alternatives or without.  At most
  // `most` symbols.
  std::vector<symbol> read(const grey_image &g, tesseract::PageSegMode mode, bool alternatives,
                           std::size_t most);
  // The words of an image, each with its confidence and its symbols (no
  // alternatives), their boxes as read's.
  std::vector<word_reading> read_words(const grey_image &g, tesseract::PageSegMode mode);

private:
  // Sets the image and recognises it; false (the engine cleared) for an
  // empty image or a failed recognition.
  bool recognise(const grey_image &g, tesseract::PageSegMode mode, bool alternatives);

  tesseract::TessBaseAPI api_;
  int dpi_;
};

bool tesseract_engine::recognise(const grey_image &g, tesseract::PageSegMode mode,
                                 bool alternatives) {
  if (g.pixels.empty())
    return false;
  api_.SetPageSegMode(mode);
  // The LSTM's best choices a character beside its reading, or none.
  api_.SetVariable("lstm_choice_mode", alternatives ? "2" : "0");
  api_.SetImage(g.pixels.data(), g.width, g.height, 0, g.stride);
  api_.SetSourceResolution(dpi_);
  if (api_.Recognize(nullptr) != 0) {
    api_.Clear();
    return false;
  }
  return true;
}

std::vector<symbol> tesseract_engine::read(const grey_image &g, tesseract::PageSegMode mode,
                                           bool alternatives, std::size_t most) {
  std::vector<symbol> found;
  if (!recognise(g, mode, alternatives))
    return found;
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
      s.box = g.to_bitmap(left, top, right, bottom);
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

std::vector<word_reading> tesseract_engine::read_words(const grey_image &g,
                                                       tesseract::PageSegMode mode) {
  std::vector<word_reading> words;
  if (!recognise(g, mode, false))
    return words;
  const std::unique_ptr<tesseract::ResultIterator> it(api_.GetIterator());
  constexpr auto level = tesseract::RIL_SYMBOL;
  if (it != nullptr && !it->Empty(level)) {
    do {
      if (words.empty() || it->IsAtBeginningOf(tesseract::RIL_WORD))
        words.push_back({std::clamp(it->Confidence(tesseract::RIL_WORD), 0.0f, 100.0f), {}, false});
      const std::unique_ptr<char[]> text(it->GetUTF8Text(level));
      int left = 0, top = 0, right = 0, bottom = 0;
      if (text == nullptr || text[0] == '\0' ||
          !it->BoundingBox(level, &left, &top, &right, &bottom))
        continue;
      symbol s;
      s.text = text.get();
      s.confidence = std::clamp(it->Confidence(level), 0.0f, 100.0f);
      s.box = g.to_bitmap(left, top, right, bottom);
      s.alternatives.push_back({s.text, s.confidence});
      words.back().symbols.push_back(std::move(s));
    } while (it->Next(level));
  }
  api_.Clear();
  return words;
}

// A word the Latin pack reads as Latin: printable ASCII, at least
// `least_letters` letters or digits, and no blank.
bool latin_word(const word_reading &w) {
  int alnum = 0;
  for (const symbol &s : w.symbols)
    for (const char c : s.text) {
      const auto u = static_cast<unsigned char>(c);
      if (u <= ' ' || u > '~')
        return false;
      alnum += std::isalnum(u) != 0 ? 1 : 0;
    }
  return alnum >= least_letters;
}

// A reading of the script's packs that may be a Latin word misread (on a
// line across, where Latin stands upright, the Latin pack reads the line
// only where one is): an ASCII letter, or ASCII punctuation a CJK or
// Korean line sets rarely.
bool maybe_latin(const std::string &text) {
  std::vector<character> chars;
  try {
    chars = decode_utf8(text);
  } catch (const tool_error &) {
    return false; // beyond U+FFFF: no ASCII form
  }
  return std::any_of(chars.begin(), chars.end(), [](const character &c) {
    // The full-width forms of ASCII (U+FF01 to U+FF5E) as ASCII.
    const std::uint32_t u = c.value >= full_width_first && c.value <= full_width_last
                                ? c.value - full_width_offset
                                : c.value;
    return (u > ' ' && u <= '~' && (u < '0' || u > '9') &&
            std::string_view(",.!?:;%'\"-").find(static_cast<char>(u)) == std::string_view::npos);
  });
}

// A symbol's extent across its line and where it lies along it: a
// column's symbols (laid on its side to be read) run down the page.
int across_of(const rect &r, bool column) { return column ? r.x1 - r.x0 + 1 : r.y1 - r.y0 + 1; }
std::pair<int, int> along_of(const rect &r, bool column) {
  return column ? std::pair{r.y0, r.y1} : std::pair{r.x0, r.x1};
}

// Latin words in CJK text that the script's packs read as CJK characters
// (Latin set sideways in a column, its letters turned with it as "LINE"
// or "7-Eleven" run down the page, stands upright in the column laid on
// its side): the runs of symbols the Latin pack reads there as Latin,
// each letter narrower across the line than its CJK characters (a capital
// stands some three quarters of one; a syllable or a kanji the Latin pack
// reads as a letter ends the run), in order along the line, each with its
// word's confidence and whether it is the whole word.
struct latin_run {
  word_reading word;
  bool whole = false;
};

bool narrow_letter(const symbol &s, int line_across, bool column) {
  return across_of(s.box, column) * latin_across_inverse <= line_across * latin_across_share;
}

std::vector<latin_run> latin_runs(const std::vector<word_reading> &words, int line_across,
                                  bool column) {
  std::vector<latin_run> kept;
  for (const word_reading &w : words) {
    latin_run run{{w.confidence, {}, false}, false};
    auto close = [&] {
      run.whole = !w.cut && run.word.symbols.size() == w.symbols.size();
      if (!run.word.symbols.empty() && latin_word(run.word))
        kept.push_back(run);
      run.word.symbols.clear();
    };
    for (const symbol &s : w.symbols) {
      if (!narrow_letter(s, line_across, column))
        close();
      else
        run.word.symbols.push_back(s);
    }
    close();
  }
  std::sort(kept.begin(), kept.end(), [&](const latin_run &x, const latin_run &y) {
    return along_of(x.word.symbols.front().box, column) <
           along_of(y.word.symbols.front().box, column);
  });
  return kept;
}

// Where a run of symbols lies along its line: its first and last pixels.
std::pair<int, int> along_run(const word_reading &w, bool column) {
  auto [from, to] = along_of(w.symbols.front().box, column);
  for (const symbol &s : w.symbols) {
    const auto [a, b] = along_of(s.box, column);
    from = std::min(from, a), to = std::max(to, b);
  }
  return {from, to};
}

class tesseract_recogniser final : public recogniser {
public:
  tesseract_recogniser(tesseract_reading how, const recogniser_options &options)
      : how_(how), dpi_(options.dpi),
        across_languages_(tesseract_languages(options, text_direction::horizontal)),
        down_languages_(tesseract_languages(options, text_direction::vertical)),
        columns_(how == tesseract_reading::lines && options.vertical),
        upright_latin_weak_(options.script == page_script::ko) {
    if (columns_)
      down();
    else
      across();
  }

  std::string_view name() const override {
    return how_ == tesseract_reading::lines ? "tesseract" : "tesseract-char";
  }
  std::string description() const override {
    const std::string version = "Tesseract " + std::string(tesseract::TessBaseAPI::Version());
    if (how_ == tesseract_reading::boxes)
      return version + ", " + across_languages_ + ", one character a box (--psm 10)";
    return version + ", whole lines: across with " + across_languages_ + " (--psm 7), down with " +
           down_languages_ +
           " (each column laid on its side, --psm 6); Latin words inside them with " +
           latin_languages +
           " (--psm 7, a column laid on its side); a box no symbol covers alone (--psm 10 "
           "across, laid on its side and --psm 7 down)";
  }
  bool reads_lines() const override { return how_ == tesseract_reading::lines; }
  void want_alternatives_of(std::vector<std::string> readings) override {
    wanted_ = {readings.begin(), readings.end()};
  }

  std::vector<symbol> read_box(const bitmap &page, const rect &box) override {
    std::vector<symbol> found;
    if (columns_) {
      // A box of a page read down its columns: a column of one character
      // laid on its side, read by the vertical packs as its column is
      // (in the single-character mode they read nothing).
      const grey_image g = grey_of(page, box, true);
      found = down().read(g, tesseract::PSM_SINGLE_LINE, true, 1);
    } else {
      const grey_image g = grey_of(page, box, false);
      found = across().read(g, tesseract::PSM_SINGLE_CHAR, true, 1);
    }
    // The box asked about is where the character is.
    for (symbol &s : found)
      s.box = box;
    return found;
  }

  std::vector<symbol> read_line(const line_image &line) override {
    const rect whole{0, 0, line.pixels.width - 1, line.pixels.height - 1};
    const grey_image g = grey_of(line.pixels, whole, line.vertical);
    const bool column = line.vertical;
    const bool may_hold_latin =
        !line.latin_spans.empty() && line.char_across > 0 && (column || upright_latin_weak_);
    // Down a column the Latin pack reads the stretches round its narrow
    // characters first (line_image::latin_spans): where it finds no word
    // there the script's packs read the whole column, else the stretches
    // between its words.  Across it reads the whole line, where the
    // script's packs read a Latin mark.  It is loaded for the first line
    // it reads.
    const bool latin_first = may_hold_latin && column && latin() != nullptr;
    std::vector<symbol> found;
    if (!latin_first) {
      found = read_part(line, g);
      if (!may_hold_latin || column ||
          std::none_of(found.begin(), found.end(),
                       [](const symbol &s) { return maybe_latin(s.text); }) ||
          latin() == nullptr)
        return to_page(line, std::move(found));
    }
    const int last = column ? whole.y1 : whole.x1;
    const std::vector<std::pair<int, int>> spans =
        column ? line.latin_spans : std::vector<std::pair<int, int>>{{0, last}};
    // The stretches of the line between its Latin words read by the
    // script's packs, the words by the Latin pack.
    // A column's characters stand centred in it, the column as wide as
    // its widest; a line across can be taller than its characters (a
    // skewed one, a bracket).
    const int line_across = column ? line.box.x1 - line.box.x0 + 1
                                   : std::min(line.char_across, line.box.y1 - line.box.y0 + 1);
    auto part_of = [&](int from, int to) {
      return column ? rect{0, from, whole.x1, to} : rect{from, 0, to, whole.y1};
    };
    // A word the stretch ends within (its first or last symbol some
    // pixels from a cut, not the line's end) may go on past it: it is
    // not taken for a whole word.
    const int edge = line_across / cut_edge_inverse;
    std::vector<word_reading> words;
    for (const auto &[from, to] : spans) {
      std::vector<word_reading> read = latin()->read_words(
          grey_of(line.pixels, part_of(from, to), column), tesseract::PSM_SINGLE_LINE);
      for (word_reading &w : read)
        if (!w.symbols.empty()) {
          const auto [start, end] = along_run(w, column);
          w.cut = (from > 0 && start <= from + edge) || (to < last && end >= to - edge);
        }
      std::move(read.begin(), read.end(), std::back_inserter(words));
    }
    std::vector<word_reading> runs;
    for (latin_run &r : latin_runs(words, line_across, column)) {
      if (!r.whole) {
        // Part of a word, its confidence the rest's too: read alone, on a
        // line across (Korean sets its particles close after a Latin
        // word, "Podcast를").  Down a column a word that runs into a CJK
        // character is a misreading (alone, eng reads 中 as "ME").
        if (column)
          continue;
        const auto [start, end] = along_run(r.word, column);
        const std::vector<word_reading> again = latin()->read_words(
            grey_of(line.pixels, part_of(start, end), column), tesseract::PSM_SINGLE_WORD);
        if (again.size() != 1 || !latin_word(again.front()) ||
            !std::all_of(again.front().symbols.begin(), again.front().symbols.end(),
                         [&](const symbol &s) { return narrow_letter(s, line_across, column); }))
          continue;
        r.word = again.front();
      }
      if (r.word.confidence >= latin_sure)
        runs.push_back(std::move(r.word));
    }
    if (runs.empty()) {
      if (column)
        found = read_part(line, g);
      return to_page(line, std::move(found));
    }
    found.clear();
    int from = 0;
    auto stretch = [&](int to) {
      if (to < from)
        return;
      const std::vector<symbol> read =
          read_part(line, grey_of(line.pixels, part_of(from, to), column));
      found.insert(found.end(), read.begin(), read.end());
    };
    for (const word_reading &w : runs) {
      const auto [start, end] = along_run(w, column);
      if (start < from)
        continue;
      stretch(start - 1);
      found.insert(found.end(), w.symbols.begin(), w.symbols.end());
      from = end + 1;
    }
    stretch(column ? whole.y1 : whole.x1);
    return to_page(line, std::move(found));
  }

private:
  static std::vector<symbol> to_page(const line_image &line, std::vector<symbol> found) {
    for (symbol &s : found)
      s.box = line.to_page(s.box);
    return found;
  }
  // The symbols of a line or a stretch of a column, read again with
  // their alternatives where they hold a reading the pipeline wants.
  std::vector<symbol> read_part(const line_image &line, const grey_image &g) {
    const std::size_t all = static_cast<std::size_t>(-1);
    tesseract_engine &engine = line.vertical ? down() : across();
    // A column on its side reads better in the block mode, which finds the
    // line in it itself (the corpus down the page: Traditional Chinese
    // 87.5 to 87.8 %, Japanese 96.6 to 96.8 %; across it reads worse).
    const auto mode = line.vertical ? tesseract::PSM_SINGLE_BLOCK : tesseract::PSM_SINGLE_LINE;
    std::vector<symbol> found = engine.read(g, mode, false, all);
    if (std::any_of(found.begin(), found.end(),
                    [&](const symbol &s) { return wanted_.count(s.text) != 0; }))
      found = engine.read(g, mode, true, all);
    return found;
  }

  // Each engine loaded on its first use.
  tesseract_engine &across() {
    if (!across_)
      across_.emplace(across_languages_, dpi_);
    return *across_;
  }
  tesseract_engine &down() {
    if (!down_)
      down_.emplace(down_languages_, dpi_);
    return *down_;
  }

  // The Latin pack, loaded on its first use; none where its data is
  // missing (the columns are then read by the vertical packs alone).
  tesseract_engine *latin() {
    if (!latin_tried_) {
      latin_tried_ = true;
      try {
        latin_.emplace(latin_languages, dpi_);
        // A line it is unsure of (CJK characters, as it reads most) is
        // not read again inverted, white on black: that is half its time.
        latin_->set("tessedit_do_invert", "0");
      } catch (const tool_error &) {
        latin_.reset();
      }
    }
    return latin_ ? &*latin_ : nullptr;
  }

  tesseract_reading how_;
  int dpi_;
  bool latin_tried_ = false;
  std::optional<tesseract_engine> latin_;
  std::string across_languages_, down_languages_;
  bool columns_; // reading a page's columns
  // Whether the pack across reads upright Latin words poorly: kor does
  // (the Korean corpus's "Podcast", "Wi-Fi"); chi_tra, chi_sim and jpn read
  // them right, and with the Latin pack beside them read the corpus worse
  // (Traditional Chinese across 98.6 to 98.4 %).
  bool upright_latin_weak_ = false;
  std::unordered_set<std::string> wanted_;
  std::optional<tesseract_engine> across_, down_;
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
