// page.cpp - `ocrutil page`: the whole life of one page through the
// library, with page.png (or .ppm) and report.txt in the output folder.
//
//   page_command   the subcommand
//
// The driver reads as the page's life, one step a function, the state they
// share in one page_run:
//   set_up           mem_init_bank, SetCodeParameter, init_code_converter,
//                    OCR_InitClassIIFilter
//   lay_over_bank    the image's rows as records of a special bank
//                    (TransferImageBufferToBank)
//   find_layout      components and lines: the tool's own image work
//   build_tree       block_alloc down to cpnt_alloc, one word a line with
//                    copies of its components (duplicate_cpnt_list)
//   correct_skew     get_sin_cos_parameter, rotate_single_component,
//                    update_geometric_information_by_component_list
//   measure          get_parameter_of_subblock: character size, pitch, gap
//   split_wide_chars binimg_profile (method 1, else 3) on every box too wide for
//                    the measured size, UpdateBoundaryBetweenCharacters at
//                    the cut nearest a character's width from its start, on a second node from
//                    char_alloc
//   recognise        candidate lists from the ground truth, or from
//                    Tesseract's choices on each box (Code_to_index under
//                    text code 4), with the accuracy against the truth
//                    before and after the filters
//   filter_results   OCR_AppendVANTOresult, OCR_RemoveHongKongCharacter,
//                    OCR_RemoveClassIICharacter
//   insert_blanks    find_max_tabline_space_num on every line, and the
//                    space's list (OCR_RecordSpaceInformation) on each blank
//   merge            merge_subblocks: the page as one block, one sub-block
//   read_back        Index_to_code back to text: BIG5, UTF-8 (text code 4)
//                    and GB; the touching pairs against the truth
//   match_words      match_wordlist on the Latin words
//   release          block_free, every close, the final tallies
// Each library call is timed apart from the tool's image work and the
// recogniser, and the report gives the three sums.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

#include "components.hpp"
#include "error.hpp"
#include "image_bank.hpp"
#include "ocrutil/codes.h"
#include "ocrutil/frame.h"
#include "ocrutil/layout.h"
#include "ocrutil/matching.h"
#include "ocrutil/page.h"
#include "ocrutil/profiles.h"
#include "ocrutil/results.h"
#include "output.hpp"
#include "picture.hpp"
#include "segment.hpp"
#include "stats.hpp"
#include "tesseract.hpp"
#include "text.hpp"
#include "tool.hpp"
#include "truth.hpp"

namespace ocrutil::tool {
namespace {

using clock_type = std::chrono::steady_clock;
using seconds = std::chrono::duration<double>;

constexpr const char *image_bank_name = "PAGE_IMAGE";
// A character this much wider than the measured character width (in
// twentieths) holds more than one character.
constexpr int wide_char_twentieths = 26;
// A touching pair counts as split where a cut lies this close to the
// column between the two inks.
constexpr int pair_tolerance = 3;
// The run threshold of the projection that cuts a too-wide box, in per
// cent of the profile's reference level.
constexpr int valley_threshold = 40;
// The Latin words the tool corrects the page's words against.
constexpr const char *word_list[] = {"OCR", "dpi", "Tesseract", "the", "end", "BIG5", "Unicode"};
constexpr int blank_type = 9;
// Class II characters of the demo's filter: two characters the sample does
// not hold (乂, 囗 in BIG5), so that the filter is loaded and consulted.
constexpr const char class_ii_codes[] = "\xC9\x40\xC9\x49";
// Tesseract's languages for the page: Traditional Chinese, and English for
// the Latin words and digits (on the sample 84 % of the characters right
// against 76 % with chi_tra alone).
constexpr const char *tesseract_languages = "chi_tra+eng";
// What Code_to_index gives a character the code page lacks: the class of
// its default character, '?' (single-byte classes are minus the byte).
constexpr int no_class = -'?';

struct node_counts {
  int blocks = 0, subblocks = 0, lines = 0, words = 0, chars = 0, cpnts = 0;
};

struct page_run {
  explicit page_run(session &s_) : s(s_) {}
  session &s;
  std::string method; // the recogniser: truth or tesseract
  std::string report;
  seconds library_time{}, image_time{}, recogniser_time{};
  int dropped_at_start = 0; // cut_arrays::dropped_pairs() at the set-up

  bitmap image;
  page_layout layout;
  page_truth truth;
  bool have_truth = false;
  IMAGE_INFO info{};

  BLOCK_NODE *block = nullptr;
  SUBBLOCK_PARAMETER param{};
  std::vector<LINE_NODE *> lines;
  std::vector<std::vector<CHAR_NODE *>> chars; // per line, left to right
  struct split {
    int line;      // from 1
    rect before;   // the box that was cut
    int cut, kind; // binimg_profile's cut
  };
  std::vector<split> splits;
  node_counts taken;
  std::vector<annotation> picture;
  std::string text_big5;

  // Runs f as library work (timed apart from the tool's).
  template <class F> auto library(F f) {
    const auto start = clock_type::now();
    if constexpr (std::is_void_v<decltype(f())>) {
      f();
      library_time += clock_type::now() - start;
    } else {
      auto r = f();
      library_time += clock_type::now() - start;
      return r;
    }
  }
  template <class F> void tool_work(seconds &into, F f) {
    const auto start = clock_type::now();
    f();
    into += clock_type::now() - start;
  }
};

template <class Node> Node *checked(Node *node, const char *kind) {
  if (node == nullptr || node == reinterpret_cast<Node *>(OCR_ALLOC_FAILED))
    throw tool_error(std::string("the library has no free ") + kind + " node");
  return node;
}

void set_up(page_run &run) {
  // The tallies are the process's, never reset: the run's own figures are
  // the difference from these.
  const memory_tallies start = tallies();
  run.dropped_at_start = cut_arrays::dropped_pairs();
  appendf(run.report, "== set-up\ntallies at the start: banks %d, allocations %d\n", start.banks,
          start.allocations);
  const int banks = run.library([] { return mem_init_bank(); });
  const int code = run.library([] { return SetCodeParameter(0, 0); });
  appendf(run.report, "mem_init_bank: %d\nSetCodeParameter(text 0 BIG5, type 0 BIG5): %d\n", banks,
          code);
  const std::string tables = run.s.args.value_or("tables", default_table_dir());
  run.library([&] { run.s.library.open_converter(tables); });
  appendf(run.report, "init_code_converter(%s): 1\n", tables.c_str());
  const int filter = run.library([] { return OCR_InitClassIIFilter(class_ii_codes); });
  run.s.library.filter_loaded();
  appendf(run.report, "OCR_InitClassIIFilter(2 codes): %d\n", filter);
}

void read_page(page_run &run, const std::string &path) {
  run.tool_work(run.image_time, [&] { run.image = read_image(path); });
  check_fits_a_bank(run.image, path);
}

void lay_page_over_bank(page_run &run) {
  run.info = run.library([&] { return lay_over_bank(run.image, image_bank_name); });
  const int handle = run.info.bank;
  const BANK_INFO *bank = run.library([&] { return mem_bank_info(handle); });
  appendf(run.report,
          "\n== image\n%d x %d pixels, rows of %d bytes over special bank %d '%s': %d records, "
          "%d chunks of %d rows\n",
          run.image.width, run.image.height, run.image.stride, handle, image_bank_name,
          bank ? bank->record_count : 0, bank ? bank->chunk_count : 0,
          bank ? bank->records_per_chunk : 0);
}

void find_layout(page_run &run) {
  run.tool_work(run.image_time,
                [&] { run.layout = segment_page(run.image, find_components(run.image)); });
  int chars = 0;
  for (const text_line &l : run.layout.lines)
    chars += static_cast<int>(l.chars.size());
  appendf(run.report,
          "\n== layout (the tool's image work)\n%d components, %d lines, %d characters\n",
          static_cast<int>(run.layout.components.size()), static_cast<int>(run.layout.lines.size()),
          chars);
  for (const text_line &l : run.layout.lines) {
    run.picture.push_back(outline(l.box, palette::line));
    for (const rect &c : l.chars)
      run.picture.push_back(outline(c, palette::character));
  }
}

BOX box_of(const rect &r) { return BOX{r.x0, r.y0, r.x1, r.y1}; }

CPNT_NODE *component_list(page_run &run, const std::vector<rect> &parts) {
  CPNT_NODE *first = nullptr, **tail = &first;
  for (const rect &p : parts) {
    CPNT_NODE *c = checked(run.library([] { return cpnt_alloc(); }), "component");
    ++run.taken.cpnts;
    c->image_rect = SPAN_RECT{p.x0, p.x1, p.y0, p.y1};
    c->layout_rect = c->image_rect;
    *tail = c;
    tail = &c->next;
  }
  return first;
}

void build_tree(page_run &run) {
  run.block = checked(run.library([] { return block_alloc(); }), "block");
  ++run.taken.blocks;
  SUBBLOCK_NODE *sub = checked(run.library([] { return subblock_alloc(); }), "sub-block");
  ++run.taken.subblocks;
  run.block->subblock_list = sub;
  sub->direction = 104;
  LINE_NODE **line_tail = &sub->line_list;
  WORD_NODE **word_tail = &sub->word_list;
  for (const text_line &l : run.layout.lines) {
    LINE_NODE *line = checked(run.library([] { return line_alloc(); }), "line");
    ++run.taken.lines;
    line->x0 = l.box.x0, line->y0 = l.box.y0, line->direction = 104;
    line->char_size = l.height;
    line->length = l.box.x1 - l.box.x0 + 1;
    run.lines.push_back(line);
    *line_tail = line;
    line_tail = &line->next;
    WORD_NODE *word = checked(run.library([] { return word_alloc(); }), "word");
    ++run.taken.words;
    *word_tail = word;
    word_tail = &word->next;
    CPNT_NODE **word_cpnt_tail = &word->cpnt_list;
    std::vector<CHAR_NODE *> line_chars;
    CHAR_NODE **char_tail = &line->char_list;
    for (std::size_t i = 0; i < l.chars.size(); ++i) {
      CHAR_NODE *ch = checked(run.library([] { return char_alloc(); }), "character");
      ++run.taken.chars;
      ch->image_box = box_of(l.chars[i]);
      ch->layout_box = ch->image_box;
      ch->image_width = l.chars[i].x1 - l.chars[i].x0 + 1;
      ch->image_height = l.chars[i].y1 - l.chars[i].y0 + 1;
      ch->cpnt_list = component_list(run, l.char_components[i]);
      // The word keeps copies: a node is on one list only.
      CPNT_NODE *copy = run.library([&] { return duplicate_cpnt_list(ch->cpnt_list); });
      for (CPNT_NODE *c = copy; c != nullptr; c = c->next) {
        ++run.taken.cpnts;
        c->next2 = nullptr;
      }
      *word_cpnt_tail = copy;
      while (*word_cpnt_tail != nullptr)
        word_cpnt_tail = &(*word_cpnt_tail)->next;
      *char_tail = ch;
      char_tail = &ch->next;
      line_chars.push_back(ch);
    }
    run.chars.push_back(std::move(line_chars));
  }
  std::vector<int> heights;
  for (const text_line &l : run.layout.lines)
    heights.push_back(l.height);
  std::sort(heights.begin(), heights.end());
  sub->char_size = heights.empty() ? 0 : heights[heights.size() / 2];
  appendf(run.report,
          "\n== page tree\nblock_alloc 1, subblock_alloc 1, line_alloc %d, word_alloc %d, "
          "char_alloc %d, cpnt_alloc and duplicate_cpnt_list %d components\n",
          run.taken.lines, run.taken.words, run.taken.chars, run.taken.cpnts);
}

// The skew from the bottoms of each line's characters (least squares).
float measure_skew(const page_layout &layout) {
  double sum_slope = 0;
  int lines = 0;
  for (const text_line &l : layout.lines) {
    if (l.chars.size() < 3)
      continue;
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const rect &c : l.chars) {
      const double x = (c.x0 + c.x1) / 2.0, y = c.y1;
      n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const double d = n * sxx - sx * sx;
    if (d > 0) {
      sum_slope += (n * sxy - sx * sy) / d;
      ++lines;
    }
  }
  return lines > 0 ? static_cast<float>(std::atan(sum_slope / lines)) : 0.0f;
}

void correct_skew(page_run &run) {
  float angle = 0;
  run.tool_work(run.image_time, [&] { angle = measure_skew(run.layout); });
  const float measured = angle;
  float cos_a = 0, sin_a = 0, cos_abs = 0, sin_abs = 0, det = 0;
  run.library([&] { get_sin_cos_parameter(&angle, &cos_a, &sin_a, &cos_abs, &sin_abs, &det); });
  int turned = 0;
  run.library([&] {
    for (SUBBLOCK_NODE *sub = run.block->subblock_list; sub; sub = sub->next) {
      for (LINE_NODE *l = sub->line_list; l; l = l->next)
        for (CHAR_NODE *c = l->char_list; c; c = c->next)
          for (CPNT_NODE *p = c->cpnt_list; p; p = p->next, ++turned)
            rotate_single_component(p, &cos_a, &sin_a, &cos_abs, &sin_abs, &det);
      for (WORD_NODE *w = sub->word_list; w; w = w->next)
        for (CPNT_NODE *p = w->cpnt_list; p; p = p->next, ++turned)
          rotate_single_component(p, &cos_a, &sin_a, &cos_abs, &sin_abs, &det);
    }
    update_geometric_information_by_component_list(run.block);
  });
  const BOX &b = run.block->image_box;
  appendf(run.report,
          "\n== skew\nmeasured %.5f rad; get_sin_cos_parameter det %.5f; rotate_single_component "
          "on %d components; update_geometric_information_by_component_list: block image_box "
          "%d,%d,%d,%d\n",
          static_cast<double>(measured), static_cast<double>(det), turned, b.x0, b.y0, b.x1, b.y1);
}

void measure(page_run &run) {
  SUBBLOCK_NODE *sub = run.block->subblock_list;
  run.library([&] { get_parameter_of_subblock(sub, &run.param, 0); });
  const SUBBLOCK_PARAMETER &p = run.param;
  appendf(run.report,
          "\n== sub-block statistics (get_parameter_of_subblock)\n"
          "char_width %d (confidence %d), char_height %d (%d), char_pitch %d (%d), char_gap %d, "
          "line_extent %d\n",
          p.char_width, p.width_confidence, p.char_height, p.height_confidence, p.char_pitch,
          p.pitch_confidence, p.char_gap, p.line_extent);
}

// The lists of the lines as they stand, left to right.
void collect_chars(page_run &run) {
  run.chars.clear();
  for (LINE_NODE *l : run.lines) {
    std::vector<CHAR_NODE *> line;
    for (CHAR_NODE *c = l->char_list; c; c = c->next)
      line.push_back(c);
    run.chars.push_back(std::move(line));
  }
}

int width_of(const CHAR_NODE *c) { return c->image_box.x1 - c->image_box.x0 + 1; }

void split_wide_chars(page_run &run) {
  run.report += "\n== touching characters (binimg_profile, UpdateBoundaryBetweenCharacters)\n";
  const int cell =
      run.param.char_width > 0 ? run.param.char_width : run.block->subblock_list->char_size;
  int wide = 0, whole = 0;
  for (std::size_t li = 0; li < run.lines.size(); ++li) {
    for (CHAR_NODE *ch = run.lines[li]->char_list; ch; ch = ch->next) {
      while (width_of(ch) * 20 > cell * wide_char_twentieths) {
        ++wide;
        const BOX box = ch->image_box;
        const rect before{box.x0, box.y0, box.x1, box.y1};
        // The valleys of the projection (method 1), or failing them the one
        // best cut near the middle (method 3); the engine's choice is the
        // cut nearest where the box's first character should end.
        const int expected = box.x0 + cell - 1;
        int cut = -1, kind = 0, method = 0;
        for (const int m : {1, 3}) {
          cut_arrays cuts;
          const int param = m == 1 ? valley_threshold : cell;
          const int ok = run.library(
              [&] { return binimg_profile(&run.info, box, 118, m, &cuts.list, param); });
          for (int k = 0; ok == 1 && k < cuts.list.cut_count; ++k) {
            const int at = cuts.list.cut_pos[k];
            if (at > box.x0 && at < box.x1 &&
                (cut < 0 || std::abs(at - expected) < std::abs(cut - expected)))
              cut = at, kind = m == 1 ? 0 : cuts.list.cut_type[k], method = m;
          }
          if (cut >= 0)
            break;
        }
        if (cut < 0) {
          ++whole;
          run.picture.push_back(outline(before, palette::touching, 2));
          appendf(run.report, "line %d: box %d,%d,%d,%d (%d wide for %d): no cut, kept whole\n",
                  static_cast<int>(li + 1), box.x0, box.y0, box.x1, box.y1, width_of(ch), cell);
          break;
        }
        CHAR_NODE *second = checked(run.library([] { return char_alloc(); }), "character");
        ++run.taken.chars;
        second->next = ch->next;
        ch->next = second;
        run.library([&] { UpdateBoundaryBetweenCharacters(&run.info, ch, second, cut, 104); });
        run.splits.push_back({static_cast<int>(li + 1), before, cut, kind});
        run.picture.push_back(outline(before, palette::touching, 1));
        run.picture.push_back(straight_line(cut, box.y0, cut, box.y1, cut_colour(kind), 2));
        appendf(run.report,
                "line %d: box %d,%d,%d,%d (%d wide for %d) cut at x %d (method %d, kind %d): "
                "%d,%d,%d,%d and %d,%d,%d,%d\n",
                static_cast<int>(li + 1), box.x0, box.y0, box.x1, box.y1, before.x1 - before.x0 + 1,
                cell, cut, method, kind, ch->image_box.x0, ch->image_box.y0, ch->image_box.x1,
                ch->image_box.y1, second->image_box.x0, second->image_box.y0, second->image_box.x1,
                second->image_box.y1);
        if (width_of(ch) >= before.x1 - before.x0 + 1)
          break; // nothing moved: do not ask again
      }
    }
  }
  collect_chars(run);
  appendf(run.report, "%d boxes too wide, %d cuts made, %d kept whole\n", wide,
          static_cast<int>(run.splits.size()), whole);
}

bool is_blank_code(std::uint32_t code) { return code == ' ' || code == 0xA140; }

long overlap(const rect &a, const rect &b) {
  const long w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0) + 1;
  const long h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0) + 1;
  return w > 0 && h > 0 ? w * h : 0;
}

// The truth character each box overlaps most, or null.
const truth_char *truth_under(const page_run &run, const rect &box) {
  const truth_char *best = nullptr;
  long best_area = 0;
  for (const truth_char &t : run.truth.chars) {
    const long a = overlap(box, t.box);
    if (a > best_area)
      best = &t, best_area = a;
  }
  return best;
}

rect rect_of(const CHAR_NODE *ch) {
  return {ch->image_box.x0, ch->image_box.y0, ch->image_box.x1, ch->image_box.y1};
}

void recognise_with_truth(page_run &run) {
  run.report += "\n== recognition (truth)\n";
  int matched = 0, unmatched = 0;
  run.tool_work(run.recogniser_time, [&] {
    for (std::size_t li = 0; li < run.chars.size(); ++li)
      for (CHAR_NODE *ch : run.chars[li]) {
        const truth_char *best = truth_under(run, rect_of(ch));
        if (!best) {
          ++unmatched;
          continue;
        }
        ++matched;
        const int index = run.library([&] { return Code_to_index(best->code); });
        ch->cand_count = 1;
        ch->cand_code[0] = index;
        ch->cand_score[0] = 0;
        ch->char_type = best->code >= 0x100 ? 1 : -1;
      }
  });
  appendf(run.report,
          "%d characters take the code of the truth box they overlap most (Code_to_index), %d "
          "match none\n",
          matched, unmatched);
}

// The one UTF-16 unit a choice of Tesseract stands for, or 0 when it holds
// no character, more than one, or one outside the BMP.
std::uint32_t single_unit(const std::string &utf8) {
  try {
    const std::vector<character> chars = decode_utf8(utf8);
    return chars.size() == 1 ? chars[0].value : 0;
  } catch (const tool_error &) {
    return 0;
  }
}

void recognise_with_tesseract(page_run &run) {
  const std::string languages = tesseract_languages;
  std::optional<tesseract_reader> reader;
  run.tool_work(run.recogniser_time, [&] { reader.emplace(languages); });
  appendf(run.report, "\n== recognition (Tesseract %s, %s, one character a box)\n",
          tesseract_reader::version().c_str(), languages.c_str());
  int read = 0, empty = 0, skipped = 0, choices = 0;
  run.library([] { SetCodeParameter(4, 0); });
  for (auto &line : run.chars)
    for (CHAR_NODE *ch : line) {
      // The box as it stands: widened to its line's height it reads worse
      // (the sample: 76 % against 84 %).
      const rect box = rect_of(ch);
      std::vector<char_choice> found;
      run.tool_work(run.recogniser_time, [&] { found = reader->read(run.image, box); });
      int count = 0;
      for (const char_choice &c : found) {
        const std::uint32_t unit = single_unit(c.utf8);
        if (unit == 0) {
          ++skipped;
          continue;
        }
        const int index = run.library([&] { return Code_to_index(static_cast<int>(unit)); });
        if ((index == no_class && unit != '?') || count == OCR_MAX_CANDIDATES ||
            std::find(ch->cand_code, ch->cand_code + count, index) != ch->cand_code + count) {
          ++skipped;
          continue;
        }
        ch->cand_code[count] = index;
        // A smaller score is better: the confidence turned round, in
        // hundredths.
        ch->cand_score[count] = static_cast<std::int32_t>(
            std::lround((100.0 - std::clamp(c.confidence, 0.0, 100.0)) * 100));
        if (count == 0)
          ch->char_type = unit >= 0x80 ? 1 : -1;
        ++count;
      }
      ch->cand_count = static_cast<std::int16_t>(count);
      choices += count;
      ++(count > 0 ? read : empty);
    }
  run.library([] { SetCodeParameter(0, 0); });
  appendf(run.report,
          "%d characters read, %d with no choice; %d candidates in all (Code_to_index under text "
          "code 4, score = (100 - confidence) x 100); %d choices skipped (not one BMP character, "
          "no class, or a repeat)\n",
          read, empty, choices, skipped);
}

void recognise(page_run &run) {
  if (run.method == "tesseract")
    recognise_with_tesseract(run);
  else
    recognise_with_truth(run);
}

// How many characters of the truth the page reads right: the first
// candidate of the box over each truth character, against its code.
void report_accuracy(page_run &run, const char *when) {
  if (!run.have_truth)
    return;
  int right = 0, total = 0;
  run.library([&] {
    SetCodeParameter(0, 0);
    for (const truth_char &t : run.truth.chars) {
      if (is_blank_code(t.code))
        continue;
      ++total;
      const CHAR_NODE *best = nullptr;
      long best_area = 0;
      for (auto &line : run.chars)
        for (const CHAR_NODE *ch : line) {
          const long a = overlap(rect_of(ch), t.box);
          if (a > best_area)
            best = ch, best_area = a;
        }
      right +=
          best != nullptr && best->cand_count > 0 && Index_to_code(best->cand_code[0]) == t.code;
    }
  });
  appendf(run.report,
          "character accuracy against the ground truth %s the result filters: %d of %d "
          "(%.1f %%)\n",
          when, right, total, total > 0 ? 100.0 * right / total : 0.0);
}

void filter_results(page_run &run) {
  int completed = 0, demoted = 0;
  run.library([&] {
    for (auto &line : run.chars)
      for (CHAR_NODE *ch : line) {
        const int count = ch->cand_count, first = ch->cand_code[0];
        OCR_AppendVANTOresult(ch);
        OCR_RemoveHongKongCharacter(ch);
        OCR_RemoveClassIICharacter(ch);
        completed += ch->cand_count != count;
        demoted += ch->cand_code[0] != first;
      }
  });
  appendf(run.report,
          "\n== result filters\nOCR_AppendVANTOresult completed %d look-alike lists; "
          "OCR_RemoveHongKongCharacter and OCR_RemoveClassIICharacter changed %d first "
          "candidates\n",
          completed, demoted);
}

void insert_blanks(page_run &run) {
  const int size =
      run.param.char_width > 0 ? run.param.char_width : run.block->subblock_list->char_size;
  int origin = 32767;
  for (LINE_NODE *l : run.lines)
    origin = std::min(origin, l->x0);
  int blanks = 0;
  run.library([&] {
    for (LINE_NODE *l : run.lines) {
      find_max_tabline_space_num(l, size, 0, origin);
      for (CHAR_NODE *c = l->char_list; c; c = c->next)
        if (c->char_type == blank_type) {
          OCR_RecordSpaceInformation(c);
          ++blanks;
        }
    }
  });
  run.taken.chars += blanks;
  collect_chars(run);
  appendf(run.report,
          "\n== blanks\nfind_max_tabline_space_num (size %d, lines start at x %d): %d blanks, "
          "each given the space's list (OCR_RecordSpaceInformation)\n",
          size, origin, blanks);
}

void merge(page_run &run) {
  const int ok = run.library([&] { return merge_subblocks(&run.block); });
  if (ok != 1)
    throw tool_error("merge_subblocks refused the page");
  // The old block and sub-block went back to their pools, the new ones
  // came from them; the lines moved over.
  run.taken.blocks += 1;
  run.taken.subblocks += 1;
  SUBBLOCK_NODE *sub = run.block->subblock_list;
  run.lines.clear();
  for (LINE_NODE *l = sub ? sub->line_list : nullptr; l; l = l->next)
    run.lines.push_back(l);
  collect_chars(run);
  int direction = 0;
  get_attribute(5, sub ? sub->attr : run.block->attr, &direction);
  const BOX &b = run.block->image_box;
  appendf(run.report,
          "\n== merge_subblocks\n%d: one block, one sub-block of %d lines, attribute 5 = %d "
          "(%s), box %d,%d,%d,%d\n",
          ok, static_cast<int>(run.lines.size()), direction,
          direction == 1 ? "horizontal" : "vertical", b.x0, b.y0, b.x1, b.y1);
}

// A text with each run of blanks (the space, the full-width space) made
// one space, for comparing where blanks stand rather than how many.
std::string blank_runs_as_one(const std::string &big5) {
  std::string out;
  bool blank = false;
  for (const character &c : decode_double_byte(big5, double_byte::big5)) {
    if (is_blank_code(c.value)) {
      if (!blank)
        out += ' ';
      blank = true;
      continue;
    }
    blank = false;
    put_code(out, c.value);
  }
  return out;
}

std::string without_blanks(const std::string &big5) {
  std::string out;
  for (const character &c : decode_double_byte(big5, double_byte::big5))
    if (!is_blank_code(c.value))
      put_code(out, c.value);
  return out;
}

void read_back(page_run &run) {
  std::string big5, utf8, gb;
  run.library([&] {
    for (auto &line : run.chars) {
      for (CHAR_NODE *ch : line) {
        if (ch->cand_count < 1)
          continue;
        SetCodeParameter(0, 0);
        put_code(big5, Index_to_code(ch->cand_code[0]));
        SetCodeParameter(4, 0);
        put_utf8(utf8, Index_to_code(ch->cand_code[0]));
        SetCodeParameter(1, 0);
        put_code(gb, Index_to_code(ch->cand_code[0]));
      }
      big5 += '\n', utf8 += '\n', gb += '\n';
    }
    SetCodeParameter(0, 0);
  });
  run.text_big5 = big5;
  run.report += "\n== text read back (Index_to_code)\n-- UTF-8 (text code 4):\n" + utf8 +
                "-- GB (text code 1):\n" + gb;
  if (run.have_truth) {
    std::string expected;
    int line = 0;
    for (const truth_char &t : run.truth.chars) {
      for (; line < t.line; ++line)
        if (line > 0)
          expected += '\n';
      put_code(expected, t.code);
    }
    expected += '\n';
    appendf(run.report, "-- equal to the ground truth, blanks aside: %s\n",
            without_blanks(expected) == without_blanks(big5) ? "yes" : "no");
    appendf(run.report, "-- equal to the ground truth, each run of blanks as one space: %s\n",
            blank_runs_as_one(expected) == blank_runs_as_one(big5) ? "yes" : "no");
  }
}

void report_pairs(page_run &run) {
  if (!run.have_truth)
    return;
  run.report += "\n== touching pairs against the truth\n";
  int pairs = 0, split = 0;
  const auto &truth = run.truth.chars;
  for (std::size_t i = 0; i + 1 < truth.size(); ++i) {
    const truth_char &t = truth[i];
    if (t.boundary < 0)
      continue;
    ++pairs;
    const truth_char &u = truth[i + 1];
    const page_run::split *best = nullptr;
    for (const page_run::split &c : run.splits)
      if (c.line == t.line && c.cut >= t.box.x0 && c.cut <= u.box.x1 &&
          (!best || std::abs(c.cut - t.boundary) < std::abs(best->cut - t.boundary)))
        best = &c;
    std::string names;
    SetCodeParameter(0, 0);
    const int first = Code_to_index(t.code), second = Code_to_index(u.code);
    SetCodeParameter(4, 0);
    put_utf8(names, Index_to_code(first));
    put_utf8(names, Index_to_code(second));
    SetCodeParameter(0, 0);
    if (!best) {
      appendf(run.report, "line %d %s: boundary at x %d, not split\n", t.line, names.c_str(),
              t.boundary);
      continue;
    }
    const int off = std::abs(best->cut - t.boundary);
    split += off <= pair_tolerance;
    appendf(run.report, "line %d %s: boundary at x %d, cut at x %d (%d px off)\n", t.line,
            names.c_str(), t.boundary, best->cut, off);
  }
  appendf(run.report, "touching pairs split within %d px of their boundary: %d of %d\n",
          pair_tolerance, split, pairs);
}

bool latin(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void match_words(page_run &run) {
  std::string list;
  for (const char *w : word_list)
    list.append(w).push_back('\0');
  constexpr auto count = static_cast<std::int16_t>(std::size(word_list));
  run.report += "\n== Latin words (match_wordlist against";
  for (const char *w : word_list)
    run.report += std::string(" ") + w;
  run.report += ")\n";
  const std::string &text = run.text_big5;
  int words = 0, exact = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) {
      i += 2;
      continue;
    }
    if (!latin(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && latin(text[end]))
      ++end;
    const std::string word = text.substr(i, end - i);
    i = end;
    if (word.size() > 64)
      continue;
    ++words;
    char buffer[66] = {};
    word.copy(buffer, word.size());
    std::int16_t map[64] = {};
    const int chosen = run.library([&] { return match_wordlist(buffer, list.data(), count, map); });
    if (chosen < 0) {
      appendf(run.report, "%s: no word of the list\n", word.c_str());
      continue;
    }
    exact += word == buffer;
    appendf(run.report, "%s: %s (word %d)%s\n", word.c_str(), buffer, chosen + 1,
            word == buffer ? "" : ", a correction");
  }
  appendf(run.report, "%d Latin words, %d as in the list\n", words, exact);
}

void release(page_run &run) {
  run.s.before_teardown();
  run.report += "\n== release\n";
  run.library([&] { block_free(run.block); });
  run.block = nullptr;
  memory_tallies before_close = tallies();
  run.library([&] { run.s.library.close_all(); });
  const memory_tallies after = tallies();
  appendf(run.report,
          "cut lists resized to nothing: %d pairs (released by the profile, still counted: "
          "2 each)\n",
          cut_arrays::dropped_pairs() - run.dropped_at_start);
  appendf(run.report,
          "block_free: the whole tree back to the pools (%d nodes)\n"
          "before the closes: banks %d, allocations %d\n"
          "after every close_, close_code_converter, OCR_TermClassIIFilter, mem_close_bank: "
          "banks %d, allocations %d\n",
          run.taken.blocks + run.taken.subblocks + run.taken.lines + run.taken.words +
              run.taken.chars + run.taken.cpnts,
          before_close.banks, before_close.allocations, after.banks, after.allocations);
}

void write_outputs(page_run &run, const std::string &dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir))
    throw tool_error("cannot write into " + in_quotes(dir) + ": not a directory");
  const std::string picture = dir + "/page." + picture_extension();
  run.tool_work(run.image_time, [&] { write_picture(picture, run.image, run.picture); });
  appendf(
      run.report,
      "\n== time\nlibrary calls %.3f ms, the tool's image work %.3f ms, the recogniser %.3f ms\n",
      run.library_time.count() * 1000, run.image_time.count() * 1000,
      run.recogniser_time.count() * 1000);
  write_file(dir + "/report.txt", run.report);
  appendf(run.s.io.out, "wrote %s and %s/report.txt\n", picture.c_str(), dir.c_str());
}

void run_page(session &s) {
  const std::string method = s.args.value_or("recognize", "truth");
  if (method != "truth" && method != "tesseract")
    throw tool_error("bad --recognize " + in_quotes(method) + ": truth or tesseract");
  if (method == "tesseract" && !tesseract_built())
    throw tool_error("--recognize tesseract: this build has no Tesseract (configure with "
                     "libtesseract-dev installed)");
  const auto truth_path = s.args.value("truth");
  if (!truth_path && method == "truth")
    throw tool_error("--recognize truth needs --truth FILE");
  page_run run(s);
  run.method = method;
  if (truth_path) {
    run.truth = read_truth(*truth_path);
    run.have_truth = true;
  }
  read_page(run, s.args.positionals()[0]);
  set_up(run);
  lay_page_over_bank(run);
  find_layout(run);
  build_tree(run);
  correct_skew(run);
  measure(run);
  split_wide_chars(run);
  recognise(run);
  report_accuracy(run, "before");
  filter_results(run);
  report_accuracy(run, "after");
  insert_blanks(run);
  merge(run);
  read_back(run);
  report_pairs(run);
  match_words(run);
  release(run);
  write_outputs(run, s.args.value_or("out", "."));
}

const command_syntax page_syntax{
    "page",
    "IMAGE",
    1,
    1,
    "the whole life of one page through the library, with a picture and a report",
    "Reads a one-bit (or binarised) page, lays it over a special bank, builds the\n"
    "page tree from its components, measures and corrects the skew, fills the\n"
    "candidate lists from the recogniser, runs the result filters, reads the text\n"
    "back as BIG5, UTF-8 and GB, releases everything and checks the tallies.\n"
    "Writes page.png (page.ppm without Leptonica) and report.txt into --out.",
    {
        {"recognize", "WHO", "where candidate lists come from: truth (the default) or tesseract"},
        {"truth", "FILE",
         "the ground truth: each character's code and box (needed by truth; with tesseract "
         "the report gives the accuracy against it)"},
        {"out", "DIR", "the folder for page.png and report.txt (default: .)"},
        {"tables", "DIR", "the directory of big5gb.tbx and gbbig5.tbx"},
    }};

} // namespace

const command page_command{&page_syntax, run_page};

} // namespace ocrutil::tool
