// statistics.cpp - typical character size, pitch and gap of a sub-block,
// and the typical size of its kanji.
//
// Every measure is the peak of a 200-bin histogram: the characters of the
// sub-block's lines cast weighted votes (sizes weigh most just above the
// sub-block's nominal char_size), the histogram is smoothed with the
// kernel 1 2 2 2 1, and the first greatest bin is the answer; the share of
// all votes that gathers around it gives a confidence of 1, 0 or -1.  The
// size measures count extents in bins of scale_divisor(char_size) pixels
// and scale the peak back; gaps and the refinement count single pixels.
// Extents are those of the characters' layout_box, both bounds included.
//
// The histograms are scratch blocks of the OS layer, all taken before the
// record is touched: when one cannot be had the record is left as it was.
//
//   scale_divisor, size_weight, is_regular_char, find_histogram_peak,
//   refine_char_size                       the shared steps
//   get_parameter_of_subblock              size, then gap statistics
//   get_average_chinese_size_of_subblock   size and pitch, line extent
//   get_average_gap_of_subblock            the blanks between characters
//   get_kanji_width_of_subblock, get_kanji_height_of_subblock

#include "layout/statistics.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "codes/codes.hpp"
#include "ocrutil/layout.h"
#include "ocrutil/page.h"
#include "platform/os.hpp"

namespace ocrutil {
namespace {

// Character kinds the statistics tell apart.
constexpr int double_byte_type = 1; // an ideograph: full-size whatever its shape
constexpr int narrow_type = 2;      // the blanks before and after it are measured apart
constexpr int full_size_type = 11;  // full-size whatever its shape

// A character is square enough to be full-size when 100 * height / width
// lies strictly between these.
constexpr int square_aspect_low = 66;
constexpr int square_aspect_high = 150;
// A character that is not full-size is half-width when 100 * width /
// height (in bins) lies strictly between these.
constexpr int half_width_low = 33;
constexpr int half_width_high = 66;

// A character the recognizer has graded this high, with a real first
// candidate, votes this many times over.
constexpr int verified_grade = 32;
constexpr int verified_votes = 3;
// A pair of ideographs votes twice for the pitch.
constexpr int ideograph_pair_votes = 2;

// Confidence bands: percent of the smoothed votes within two bins of the
// peak.
constexpr int sharp_share_percent = 75;
constexpr int fair_share_percent = 50;
// Where the running maximum of the peak search starts.
constexpr int peak_search_floor = -32767;

// Pixels of char_size that add one pixel to the size histograms' bins.
constexpr int pixels_per_scale_step = 64;

// The mode that skips the refinement along the line.
constexpr int skip_refinement_mode = 2;

// The lowest class that counts as a kanji: the first one after the symbol
// rows (and, in Shift-JIS, the kana) of the code type's layout.
constexpr int first_kanji_class_sjis = 281;
constexpr int first_kanji_class_ksc = 1411;
constexpr int first_kanji_class_other = 1;
// Attribute 9 of a character halves its vote in the kanji histograms.
constexpr int half_vote_attribute = 9;
constexpr int full_kanji_vote = 2;
constexpr int half_kanji_vote = 1;

constexpr std::size_t histogram_bytes = sizeof(std::int32_t) * histogram_bins;

// A sub-block of any direction but horizontal is taken as vertical.
bool is_horizontal(int direction) noexcept { return direction == OCR_DIRECTION_HORIZONTAL; }

// The extents of a box, both bounds included.
std::int64_t box_width(const BOX &box) noexcept { return std::int64_t{box.x1} - box.x0 + 1; }
std::int64_t box_height(const BOX &box) noexcept { return std::int64_t{box.y1} - box.y0 + 1; }

// Extents along the line (the width in a horizontal sub-block) and across.
std::int64_t along_line(const BOX &box, bool horizontal) noexcept {
  return horizontal ? box_width(box) : box_height(box);
}
std::int64_t across_line(const BOX &box, bool horizontal) noexcept {
  return horizontal ? box_height(box) : box_width(box);
}

// The blank from a to the next character b along the line.
std::int64_t gap_between(const BOX &a, const BOX &b, bool horizontal) noexcept {
  return horizontal ? std::int64_t{b.x0} - a.x1 : std::int64_t{b.y0} - a.y1;
}

// A 64-bit result stored in a 32-bit field of the record.
std::int32_t to_field(std::int64_t value) noexcept { return static_cast<std::int32_t>(value); }

bool in_histogram(std::int64_t bin) noexcept { return bin >= 0 && bin < histogram_bins; }

// Adds `amount` to the bin; a bin outside the histogram drops the vote.
void add_vote(histogram counts, std::int64_t bin, int amount) noexcept {
  if (in_histogram(bin))
    counts[static_cast<std::size_t>(bin)] += amount;
}

// A size vote: `times` the weight of the bin against the reference.
void add_size_vote(histogram counts, std::int64_t bin, std::int64_t reference, int times) noexcept {
  if (in_histogram(bin))
    add_vote(counts, bin, times * size_weight(bin, reference));
}

// The histograms of one call, taken together from the scratch service and
// given back together.  ready() is false when any could not be had.
template <std::size_t Count> class scratch_histograms {
public:
  scratch_histograms() noexcept {
    for (std::int32_t *&block : blocks_) {
      block = static_cast<std::int32_t *>(os::scratch_alloc(histogram_bytes));
      if (block == nullptr)
        return;
    }
    ready_ = true;
  }
  ~scratch_histograms() {
    for (std::int32_t *block : blocks_)
      os::scratch_free(block);
  }
  scratch_histograms(const scratch_histograms &) = delete;
  scratch_histograms &operator=(const scratch_histograms &) = delete;

  bool ready() const noexcept { return ready_; }
  histogram operator[](std::size_t i) const noexcept {
    return histogram(blocks_[i], histogram_bins);
  }

private:
  std::array<std::int32_t *, Count> blocks_{};
  bool ready_ = false;
};

// ---- Size statistics -----------------------------------------------------

struct size_histograms {
  histogram widths, heights, pitches;
};

// The weight of a full-size character's votes.
int votes_of(const CHAR_NODE &ch) noexcept {
  return ch.grade == verified_grade && ch.cand_code[0] > 0 ? verified_votes : 1;
}

// Twice the centre of a box along the line.
std::int64_t centre_sum(const BOX &box, bool horizontal) noexcept {
  return horizontal ? std::int64_t{box.x0} + box.x1 : std::int64_t{box.y0} + box.y1;
}

void vote_regular_char(const CHAR_NODE &ch, const CHAR_NODE *prev, int reference_size, int scale,
                       int reference, bool horizontal, const size_histograms &h) noexcept {
  const int votes = votes_of(ch);
  add_size_vote(h.widths, box_width(ch.layout_box) / scale, reference, votes);
  add_size_vote(h.heights, box_height(ch.layout_box) / scale, reference, votes);
  if (!is_regular_char(prev, reference_size))
    return;
  const std::int64_t pitch =
      (centre_sum(ch.layout_box, horizontal) - centre_sum(prev->layout_box, horizontal)) / 2 /
      scale;
  const bool ideograph_pair =
      ch.char_type == double_byte_type && prev->char_type == double_byte_type;
  add_size_vote(h.pitches, pitch, reference, ideograph_pair ? ideograph_pair_votes * votes : votes);
}

// A half-width character (horizontal sub-blocks only) votes for its width
// and for twice it, and for the pitch from the start of the character
// before it to its own end.
void vote_half_width_char(const CHAR_NODE &ch, const CHAR_NODE *prev, int scale, int reference,
                          const size_histograms &h) noexcept {
  const std::int64_t width = box_width(ch.layout_box) / scale;
  const std::int64_t height = box_height(ch.layout_box) / scale;
  const std::int64_t ratio = height > 0 ? 100 * width / height : 0;
  if (ratio <= half_width_low || ratio >= half_width_high)
    return;
  add_size_vote(h.widths, width, reference, 1);
  add_size_vote(h.widths, 2 * width, reference, 1);
  if (prev != nullptr)
    add_size_vote(h.pitches, (std::int64_t{ch.layout_box.x1} - prev->layout_box.x0) / scale,
                  reference, 1);
}

void vote_sizes(const SUBBLOCK_NODE &subblock, const size_histograms &h) noexcept {
  const bool horizontal = is_horizontal(subblock.direction);
  const int scale = scale_divisor(subblock.char_size);
  const int reference = subblock.char_size / scale;
  for (const LINE_NODE *line = subblock.line_list; line != nullptr; line = line->next) {
    const CHAR_NODE *prev = nullptr;
    for (const CHAR_NODE *ch = line->char_list; ch != nullptr; prev = ch, ch = ch->next) {
      if (is_regular_char(ch, subblock.char_size))
        vote_regular_char(*ch, prev, subblock.char_size, scale, reference, horizontal, h);
      else if (horizontal)
        vote_half_width_char(*ch, prev, scale, reference, h);
    }
  }
}

void store_size_peaks(const SUBBLOCK_NODE &subblock, const size_histograms &h,
                      SUBBLOCK_PARAMETER &param) noexcept {
  const std::int64_t scale = scale_divisor(subblock.char_size);
  const histogram_peak width = find_histogram_peak(h.widths);
  const histogram_peak height = find_histogram_peak(h.heights);
  const histogram_peak pitch = find_histogram_peak(h.pitches);
  param.char_width = to_field(width.peak * scale);
  param.width_confidence = width.confidence;
  param.char_height = to_field(height.peak * scale);
  param.height_confidence = height.confidence;
  param.char_pitch = to_field(pitch.peak * scale);
  param.pitch_confidence = pitch.confidence;
  param.direction = subblock.direction;
}

// A pitch below the size, less sure than the size itself, is the size.
void repair_pitch(bool horizontal, SUBBLOCK_PARAMETER &param) noexcept {
  const std::int32_t size = horizontal ? param.char_width : param.char_height;
  const std::int32_t confidence = horizontal ? param.width_confidence : param.height_confidence;
  if (param.char_pitch < size && param.pitch_confidence < 0 && param.pitch_confidence < confidence)
    param.char_pitch = size;
}

// The mean over the lines of the largest extent across the line.
std::int32_t mean_line_extent(const SUBBLOCK_NODE &subblock) noexcept {
  const bool horizontal = is_horizontal(subblock.direction);
  std::int64_t sum = 0;
  std::int64_t lines = 0;
  for (const LINE_NODE *line = subblock.line_list; line != nullptr; line = line->next) {
    std::int64_t largest = 0;
    for (const CHAR_NODE *ch = line->char_list; ch != nullptr; ch = ch->next)
      largest = std::max(largest, across_line(ch->layout_box, horizontal));
    sum += largest;
    ++lines;
  }
  return lines == 0 ? 0 : to_field(sum / lines);
}

void measure_char_size(const SUBBLOCK_NODE &subblock, SUBBLOCK_PARAMETER &param,
                       int mode) noexcept {
  // The refinement reuses the first histogram once its peak is taken.
  const scratch_histograms<3> scratch;
  if (!scratch.ready())
    return;
  const size_histograms h{scratch[0], scratch[1], scratch[2]};
  vote_sizes(subblock, h);
  store_size_peaks(subblock, h, param);
  if (mode != skip_refinement_mode)
    refine_char_size(subblock, param, scratch[0]);
  repair_pitch(is_horizontal(subblock.direction), param);
  param.line_extent = mean_line_extent(subblock);
  param.size_valid = 1;
}

// ---- Gap statistics -------------------------------------------------------

void measure_gaps(const SUBBLOCK_NODE &subblock, SUBBLOCK_PARAMETER &param) noexcept {
  const scratch_histograms<3> scratch;
  if (!scratch.ready())
    return;
  const histogram between = scratch[0]; // between two full-size characters
  const histogram before = scratch[1];  // before a narrow character
  const histogram after = scratch[2];   // after a narrow character
  const bool horizontal = is_horizontal(subblock.direction);
  const int reference = subblock.char_size;
  for (const LINE_NODE *line = subblock.line_list; line != nullptr; line = line->next) {
    const CHAR_NODE *prev = nullptr;
    for (const CHAR_NODE *ch = line->char_list; ch != nullptr; prev = ch, ch = ch->next) {
      const CHAR_NODE *following = ch->next;
      if (is_regular_char(ch, reference)) {
        if (is_regular_char(following, reference))
          add_vote(between, gap_between(ch->layout_box, following->layout_box, horizontal), 1);
      } else if (ch->char_type == narrow_type) {
        if (following != nullptr)
          add_vote(after, gap_between(ch->layout_box, following->layout_box, horizontal), 1);
        if (prev != nullptr)
          add_vote(before, gap_between(prev->layout_box, ch->layout_box, horizontal), 1);
      }
    }
  }
  param.char_gap = find_histogram_peak(between).peak;
  param.left_gap = find_histogram_peak(before).peak;
  // Blanks after a narrow character no wider than the usual gap count half.
  for (int bin = 0; bin <= param.char_gap; ++bin)
    after[static_cast<std::size_t>(bin)] >>= 1;
  param.right_gap = find_histogram_peak(after).peak;
  param.direction = subblock.direction;
  param.gap_valid = 1;
}

// ---- Kanji sizes ------------------------------------------------------------

int first_kanji_class(signed char code_type) noexcept {
  switch (code_type) {
  case static_cast<signed char>(code_type_sjis): return first_kanji_class_sjis;
  case static_cast<signed char>(code_type_ksc): return first_kanji_class_ksc;
  default: return first_kanji_class_other;
  }
}

int measure_kanji(const SUBBLOCK_NODE *subblock, int code_type, bool widths) noexcept {
  if (subblock == nullptr)
    return 0;
  const scratch_histograms<1> scratch;
  if (!scratch.ready())
    return 0;
  const auto type = static_cast<signed char>(static_cast<unsigned char>(code_type));
  const int min_class = first_kanji_class(type);
  const int scale = scale_divisor(subblock->char_size);
  for (const LINE_NODE *line = subblock->line_list; line != nullptr; line = line->next)
    for (const CHAR_NODE *ch = line->char_list; ch != nullptr; ch = ch->next) {
      if (is_kanji_char(ch, min_class, type) == 0)
        continue;
      const std::int64_t extent = widths ? box_width(ch->layout_box) : box_height(ch->layout_box);
      const bool half = get_attribute(half_vote_attribute, ch->attr, nullptr) == 1;
      add_vote(scratch[0], extent / scale, half ? half_kanji_vote : full_kanji_vote);
    }
  return to_field(std::int64_t{find_histogram_peak(scratch[0]).peak} * scale);
}

} // namespace

int scale_divisor(int char_size) noexcept {
  return std::max(char_size / pixels_per_scale_step, 0) + 1;
}

int size_weight(std::int64_t value, std::int64_t reference) noexcept {
  if (value < reference / 2)
    return 1;
  if (value < reference - 3)
    return 2;
  if (value < reference + 3)
    return 3;
  if (value < 3 * reference / 2)
    return 4;
  if (value < 2 * reference)
    return 2;
  return 1;
}

bool is_regular_char(const CHAR_NODE *ch, int reference) noexcept {
  if (ch == nullptr)
    return false;
  if (ch->char_type == double_byte_type || ch->char_type == full_size_type)
    return true;
  const std::int64_t width = box_width(ch->layout_box);
  const std::int64_t height = box_height(ch->layout_box);
  if (width < reference && height < reference)
    return false;
  const std::int64_t aspect = width > 0 ? 100 * height / width : 0;
  return aspect > square_aspect_low && aspect < square_aspect_high;
}

histogram_peak find_histogram_peak(const_histogram counts) noexcept {
  constexpr int last = histogram_bins - 1;
  // Beyond either end the bins mirror at the end bin: -1 reads 1, 200
  // reads 198.
  const auto at = [counts](int bin) -> std::int64_t {
    if (bin < 0)
      bin = -bin;
    else if (bin > last)
      bin = 2 * last - bin;
    return counts[static_cast<std::size_t>(bin)];
  };
  std::array<std::int64_t, histogram_bins> smooth{};
  for (int i = 0; i < histogram_bins; ++i)
    smooth[static_cast<std::size_t>(i)] =
        at(i - 2) + 2 * (at(i - 1) + at(i) + at(i + 1)) + at(i + 2);

  // The first greatest bin: ties go to the lowest.
  int peak = 0;
  std::int64_t best = peak_search_floor;
  std::int64_t total = 0;
  for (int i = 0; i < histogram_bins; ++i) {
    const std::int64_t s = smooth[static_cast<std::size_t>(i)];
    if (s > best) {
      best = s;
      peak = i;
    }
    total += s;
  }
  // Near an end the end bin counts more than once, so the share may pass
  // 100.
  std::int64_t window = 0;
  for (int i = peak - 2; i <= peak + 2; ++i)
    window += smooth[static_cast<std::size_t>(std::clamp(i, 0, last))];
  const std::int64_t share = total == 0 ? 0 : 100 * window / total;
  const int confidence = share > sharp_share_percent ? 1 : share > fair_share_percent ? 0 : -1;
  return {peak, confidence};
}

void refine_char_size(const SUBBLOCK_NODE &subblock, SUBBLOCK_PARAMETER &param,
                      histogram scratch) noexcept {
  const bool horizontal = is_horizontal(subblock.direction);
  const std::int64_t along = horizontal ? param.char_width : param.char_height;
  const std::int64_t across = horizontal ? param.char_height : param.char_width;
  // Only a size much narrower along the line than across it may be the
  // half of a character split in two...
  if (along >= 3 * across / 4)
    return;
  // ...and only when some character's image is clearly wider than it.
  std::int64_t widest = 0;
  for (const LINE_NODE *line = subblock.line_list; line != nullptr; line = line->next)
    for (const CHAR_NODE *ch = line->char_list; ch != nullptr; ch = ch->next)
      widest = std::max<std::int64_t>(widest, horizontal ? ch->image_width : ch->image_height);
  if (widest <= 6 * along / 5)
    return;

  const std::int64_t middle = (std::int64_t{param.char_width} + param.char_height) / 2;
  std::fill(scratch.begin(), scratch.end(), 0);
  for (const LINE_NODE *line = subblock.line_list; line != nullptr; line = line->next)
    for (const CHAR_NODE *ch = line->char_list; ch != nullptr && ch->next != nullptr;
         ch = ch->next) {
      const CHAR_NODE &next = *ch->next;
      const std::int64_t extent = along_line(ch->layout_box, horizontal);
      if (extent > middle) {
        add_size_vote(scratch, extent, middle, 1);
      } else if (along_line(next.layout_box, horizontal) < middle) {
        // Two narrow neighbours: the pair as one character.
        const std::int64_t joined = horizontal
                                        ? std::int64_t{next.layout_box.x1} - ch->layout_box.x0 + 1
                                        : std::int64_t{next.layout_box.y1} - ch->layout_box.y0 + 1;
        add_size_vote(scratch, joined, middle, 1);
      }
    }
  const histogram_peak refined = find_histogram_peak(scratch);
  if (horizontal) {
    param.char_width = refined.peak;
    param.width_confidence = refined.confidence;
  } else {
    param.char_height = refined.peak;
    param.height_confidence = refined.confidence;
  }
}

} // namespace ocrutil

using namespace ocrutil;

extern "C" void get_parameter_of_subblock(const SUBBLOCK_NODE *subblock, SUBBLOCK_PARAMETER *param,
                                          int mode) noexcept {
  get_average_chinese_size_of_subblock(subblock, param, mode);
  get_average_gap_of_subblock(subblock, param, mode);
}

extern "C" void get_average_chinese_size_of_subblock(const SUBBLOCK_NODE *subblock,
                                                     SUBBLOCK_PARAMETER *param, int mode) noexcept {
  if (subblock != nullptr && param != nullptr)
    measure_char_size(*subblock, *param, mode);
}

extern "C" void get_average_gap_of_subblock(const SUBBLOCK_NODE *subblock,
                                            SUBBLOCK_PARAMETER *param, int) noexcept {
  if (subblock != nullptr && param != nullptr)
    measure_gaps(*subblock, *param);
}

extern "C" int get_kanji_width_of_subblock(const SUBBLOCK_NODE *subblock, int code_type) noexcept {
  return measure_kanji(subblock, code_type, true);
}

extern "C" int get_kanji_height_of_subblock(const SUBBLOCK_NODE *subblock, int code_type) noexcept {
  return measure_kanji(subblock, code_type, false);
}
