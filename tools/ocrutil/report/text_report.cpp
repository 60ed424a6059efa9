// text_report.cpp - text_report, one function a section.

#include "report/text_report.hpp"
#include "cli/formatting.hpp"
#include "report/reading_report.hpp"

namespace ocrutil::tool {
namespace {

const char *yes_no(bool b) { return b ? "yes" : "no"; }

void box_of(std::string &out, const rect &r) {
  appendf(out, "%d,%d,%d,%d", r.x0, r.y0, r.x1, r.y1);
}
void box_of(std::string &out, const BOX &b) { appendf(out, "%d,%d,%d,%d", b.x0, b.y0, b.x1, b.y1); }

void set_up(std::string &out, const page_figures &f) {
  const auto &s = f.set_up;
  appendf(out, "== set-up\ntallies at the start: banks %d, allocations %d\n", s.at_start.banks,
          s.at_start.allocations);
  appendf(out, "mem_init_bank: %d\nSetCodeParameter(text 0 BIG5, type 0 BIG5): %d\n",
          s.mem_init_bank, s.set_code_parameter);
  appendf(out, "init_code_converter(%s): 1\n", s.tables.c_str());
  appendf(out, "OCR_InitClassIIFilter(%d codes): %d\n", s.class_ii_codes, s.class_ii_filter);
}

void image(std::string &out, const page_figures &f) {
  const auto &i = f.image;
  appendf(out,
          "\n== image\n%d x %d pixels, rows of %d bytes over special bank %d '%s': %d records, "
          "%d chunks of %d rows\n",
          i.width, i.height, i.stride, i.bank, i.bank_name.c_str(), i.records, i.chunks,
          i.records_per_chunk);
}

void layout(std::string &out, const page_figures &f) {
  appendf(out, "\n== layout (the tool's image work)\n%d components, %d lines, %d characters\n",
          f.layout.components, static_cast<int>(f.layout.lines.size()), f.layout.characters);
}

void tree(std::string &out, const page_figures &f) {
  appendf(out,
          "\n== page tree\nblock_alloc %d, subblock_alloc %d, line_alloc %d, word_alloc %d, "
          "char_alloc %d, cpnt_alloc and duplicate_cpnt_list %d components\n",
          f.tree.blocks, f.tree.subblocks, f.tree.lines, f.tree.words, f.tree.chars, f.tree.cpnts);
}

void skew(std::string &out, const page_figures &f) {
  appendf(out,
          "\n== skew\nmeasured %.5f rad; get_sin_cos_parameter det %.5f; rotate_single_component "
          "on %d components; update_geometric_information_by_component_list: block image_box ",
          static_cast<double>(f.skew.measured), static_cast<double>(f.skew.det), f.skew.rotated);
  box_of(out, f.skew.block_box);
  out += '\n';
}

void statistics(std::string &out, const page_figures &f) {
  const SUBBLOCK_PARAMETER &p = f.statistics;
  appendf(out,
          "\n== sub-block statistics (get_parameter_of_subblock)\n"
          "char_width %d (confidence %d), char_height %d (%d), char_pitch %d (%d), char_gap %d, "
          "line_extent %d\n",
          p.char_width, p.width_confidence, p.char_height, p.height_confidence, p.char_pitch,
          p.pitch_confidence, p.char_gap, p.line_extent);
}

void splits(std::string &out, const page_figures &f) {
  out += "\n== touching characters (binimg_profile, UpdateBoundaryBetweenCharacters)\n";
  for (const auto &b : f.splits.boxes) {
    appendf(out, "line %d: box ", b.line);
    box_of(out, b.before);
    appendf(out, " (%d wide for %d)", b.before.x1 - b.before.x0 + 1, f.splits.cell);
    if (!b.cut) {
      out += ": no cut, kept whole\n";
      continue;
    }
    appendf(out, " cut at x %d (method %d, kind %d): ", b.at, b.method, b.kind);
    box_of(out, b.first);
    out += " and ";
    box_of(out, b.second);
    out += '\n';
  }
  appendf(out, "%d boxes too wide, %d cuts made, %d kept whole\n",
          static_cast<int>(f.splits.boxes.size()), f.splits.cuts(), f.splits.kept_whole());
}

void recognition(std::string &out, const page_figures &f) {
  const auto &r = f.recognition;
  appendf(out, "\n== recognition (%s)\n", r.description.c_str());
  appendf(out,
          "%d characters read, %d with no choice; %d candidates in all (Code_to_index: the "
          "truth's codes under text code 0, a recogniser's text under text code 4; score = "
          "(100 - confidence) x 100); %d readings skipped (not one BMP character, no class, a "
          "repeat, or the list full)\n",
          r.read, r.empty, r.candidates, r.skipped);
}

void accuracy(std::string &out, const page_figures &f, const page_figures::accuracy &a,
              const char *when) {
  if (!f.scored)
    return;
  appendf(out,
          "character accuracy against the ground truth %s the result filters: %d of %d "
          "(%.1f %%)\n",
          when, a.right, a.total, a.total > 0 ? 100.0 * a.right / a.total : 0.0);
}

void blanks(std::string &out, const page_figures &f) {
  appendf(out,
          "\n== blanks\nfind_max_tabline_space_num (size %d, lines start at x %d): %d blanks, "
          "each given the space's list (OCR_RecordSpaceInformation)\n",
          f.blanks.size, f.blanks.origin, f.blanks.blanks);
}

void merge(std::string &out, const page_figures &f) {
  const auto &m = f.merge;
  appendf(out,
          "\n== merge_subblocks\n%d: one block, one sub-block of %d lines, attribute 5 = %d "
          "(%s), box ",
          m.result, m.lines, m.direction, m.direction == 1 ? "horizontal" : "vertical");
  box_of(out, m.box);
  out += '\n';
}

void text(std::string &out, const page_figures &f) {
  const auto &t = f.text;
  out += "\n== text read back (Index_to_code)\n-- UTF-8 (text code 4):\n" + t.utf8 +
         "-- GB (text code 1):\n" + t.gb;
  if (!t.compared)
    return;
  appendf(out, "-- equal to the ground truth, blanks aside: %s\n", yes_no(t.equal_blanks_aside));
  appendf(out, "-- equal to the ground truth, each run of blanks as one space: %s\n",
          yes_no(t.equal_blank_runs_as_one));
}

void pairs(std::string &out, const page_figures &f) {
  if (!f.scored)
    return;
  out += "\n== touching pairs against the truth\n";
  for (const auto &p : f.pairs.pairs) {
    appendf(out, "line %d %s: boundary at x %d, ", p.line, p.names.c_str(), p.boundary);
    if (p.cut)
      appendf(out, "cut at x %d (%d px off)\n", p.at, p.off);
    else
      out += "not split\n";
  }
  appendf(out, "touching pairs split within %d px of their boundary: %d of %d\n", f.pairs.tolerance,
          f.pairs.split(), static_cast<int>(f.pairs.pairs.size()));
}

void release(std::string &out, const page_figures &f) {
  const auto &r = f.release;
  out += "\n== release\n";
  appendf(out,
          "cut lists resized to nothing: %d pairs (released by the profile, still counted: "
          "2 each)\n",
          r.dropped_cut_pairs);
  appendf(out,
          "block_free: the whole tree back to the pools (%d nodes)\n"
          "before the closes: banks %d, allocations %d\n"
          "after every close_, close_code_converter, OCR_TermClassIIFilter, mem_close_bank: "
          "banks %d, allocations %d\n",
          r.nodes, r.before_close.banks, r.before_close.allocations, r.after_close.banks,
          r.after_close.allocations);
}

double milliseconds(std::chrono::nanoseconds t) {
  return std::chrono::duration<double, std::milli>(t).count();
}

void time(std::string &out, const page_figures &f) {
  appendf(out,
          "\n== time\nlibrary calls %.3f ms (%d calls), the tool's image work %.3f ms, the "
          "recogniser %.3f ms\n",
          milliseconds(f.time.library), f.time.library_calls, milliseconds(f.time.image),
          milliseconds(f.time.recogniser));
}

} // namespace

std::string text_report(const page_figures &f) {
  std::string out;
  set_up(out, f);
  image(out, f);
  layout(out, f);
  tree(out, f);
  skew(out, f);
  statistics(out, f);
  splits(out, f);
  recognition(out, f);
  mapping_section(out, f);
  accuracy(out, f, f.before_filters, "before");
  accuracy(out, f, f.after_filters, "after");
  blanks(out, f);
  merge(out, f);
  text(out, f);
  pairs(out, f);
  corrections_section(out, f);
  release(out, f);
  time(out, f);
  return out;
}

} // namespace ocrutil::tool
