// text_report.cpp - text_report, one function a section.

#include "report/text_report.hpp"
#include "cli/characters.hpp"
#include "cli/formatting.hpp"
#include "report/page_texts.hpp"
#include "report/reading_report.hpp"

namespace ocrutil::tool {
namespace {

const char *yes_no(bool b) { return b ? "yes" : "no"; }

// Left, top, right, bottom. Both ends belong to the box, so sizes in this report are worked out as
// x1 - x0 + 1.
void box_of(std::string &out, const rect &r) {
  appendf(out, "%d,%d,%d,%d", r.x0, r.y0, r.x1, r.y1);
}
void box_of(std::string &out, const BOX &b) { appendf(out, "%d,%d,%d,%d", b.x0, b.y0, b.x1, b.y1); }

// This section opens the report, so its heading has no blank line before it as the later ones do.
// The tallies printed here are the base against which release's closing tallies can be read.
void set_up(std::string &out, const page_figures &f) {
  const auto &s = f.set_up;
  appendf(out, "== set-up\ntallies at the start: banks %d, allocations %d\n", s.at_start.banks,
          s.at_start.allocations);
  const script_figures &p = f.script;
  appendf(out, "mem_init_bank: %d\nSetCodeParameter(text %d %s, type %d %s): %d\n", s.mem_init_bank,
          p.text_code, p.encoding.c_str(), p.code_type, p.encoding.c_str(), s.set_code_parameter);
  if (p.chinese_tables)
    appendf(out, "init_code_converter(%s): 1\n", s.tables.c_str());
  appendf(out, "OCR_InitClassIIFilter(%d codes): %d\n", s.class_ii_codes, s.class_ii_filter);
}

// How the image decided its direction, in words and figures.
std::string decided_why(const direction_decision &d) {
  using basis = direction_decision::basis;
  std::string why;
  // Adds one axis's figures to why, so it may only be called once why holds the opening words.
  const auto axis = [&](const char *name, const axis_figures &a) {
    appendf(why, "%s: %d runs, %.1f components a run, gaps %.2f of a run's thickness", name, a.runs,
            a.components_per_run, a.gap_ratio);
  };
  // Three of the bases return from inside the switch, because the run figures did not settle them.
  // Only the two that rest on lines break out and go on to print the figures of both axes.
  switch (d.why) {
  case basis::asked: return "as asked";
  case basis::no_ink: return "no ink: read across";
  case basis::shape:
    // The ink's corners are inclusive, hence the + 1: columns 10 to 109 are 100 pixels wide.
    appendf(why, "no lines either way: the ink is %d x %d pixels, so %s", d.ink.x1 - d.ink.x0 + 1,
            d.ink.y1 - d.ink.y0 + 1, d.direction == text_direction::vertical ? "down" : "across");
    return why;
  case basis::only_lines:
  case basis::line_gaps: break;
  }
  // This assigns rather than appends. Both axes follow even when only one showed lines, so the
  // reader can see what the choice was made between.
  why = d.why == basis::only_lines ? "one reading alone shows lines; " : "the wider gaps won; ";
  axis("rows", d.rows);
  why += "; ";
  axis("columns", d.columns);
  return why;
}

// The page's script and direction, and how each was chosen.
void script(std::string &out, const page_figures &f) {
  const script_figures &p = f.script;
  appendf(out, "\n== script and direction\n%s (%s): worked in %s", p.title.c_str(), p.name.c_str(),
          p.encoding.c_str());
  if (!p.other_chinese.empty())
    appendf(out, ", read back in %s too", p.other_chinese.c_str());
  out += '\n';
  const auto &d = p.direction;
  appendf(out, "direction %s: %s", d.asked.c_str(), d.vertical ? "vertical" : "horizontal");
  // The reason is held with the segmentation, not with the script, and is printed only when the
  // record says a decision was made.
  if (d.decided)
    appendf(out, " (%s)", decided_why(f.segmentation.decision).c_str());
  out += '\n';
  if (!p.languages.empty())
    appendf(out, "Tesseract's languages: %s (%s)\n", p.languages.c_str(),
            p.languages_given ? "--lang" : "the script's default");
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
  // size() is a std::size_t, while %d takes an int from a variable argument list, so the cast is
  // required. The same holds for the other sizes printed in this report.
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
  // The format ends in a space and without a newline: box_of completes the line and the newline
  // follows it.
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
  // When set, the boxes are cut across their rows: sizes are heights and cut positions are y.
  // Otherwise they are widths and x. The heading, sizes and totals must all follow this one flag.
  const bool rows = f.splits.rows;
  for (const auto &b : f.splits.boxes) {
    appendf(out, "line %d: box ", b.line);
    box_of(out, b.before);
    // The size is printed beside the cell it was measured against: rows 100 to 179 with a cell of
    // 40 give "(80 tall for 40)".
    appendf(out, " (%d %s for %d)",
            rows ? b.before.y1 - b.before.y0 + 1 : b.before.x1 - b.before.x0 + 1,
            rows ? "tall" : "wide", f.splits.cell);
    // A box without a cut ends its line here, so the position, method, kind and two halves are
    // printed only for boxes that were cut.
    if (!b.cut) {
      out += ": no cut, kept whole\n";
      continue;
    }
    appendf(out, " cut at %s %d (method %d, kind %d): ", rows ? "y" : "x", b.at, b.method, b.kind);
    box_of(out, b.first);
    out += " and ";
    box_of(out, b.second);
    out += '\n';
  }
  appendf(out, "%d boxes too %s, %d cuts made, %d kept whole\n",
          static_cast<int>(f.splits.boxes.size()), rows ? "tall" : "wide", f.splits.cuts(),
          f.splits.kept_whole());
}

void recognition(std::string &out, const page_figures &f) {
  const auto &r = f.recognition;
  appendf(out, "\n== recognition (%s)\n", r.description.c_str());
  // By the formula in this text a confidence of 93 becomes a score of 700, so among candidates the
  // lower score is the surer one.
  appendf(out,
          "%d characters read, %d with no choice; %d candidates in all (Code_to_index: the "
          "truth's codes under the page's setting, a recogniser's text under text code 4 for "
          "the Chinese scripts and through the tool's Shift-JIS or KSC for the others; score = "
          "(100 - confidence) x 100); %d readings skipped (not one BMP character, no class, a "
          "repeat, or the list full)\n",
          r.read, r.empty, r.candidates, r.skipped);
}

// Called once for each side of the result filters. It writes no heading of its own, so its line
// falls under whatever section was written last, and it writes nothing when the page was not
// scored.
void accuracy(std::string &out, const page_figures &f, const page_figures::accuracy &a,
              const char *when) {
  if (!f.scored)
    return;
  // A page with no characters to score shows 0.0 % rather than dividing by zero.
  appendf(out,
          "character accuracy against the ground truth %s the result filters: %d of %d "
          "(%.1f %%)",
          when, a.right, a.total, a.total > 0 ? 100.0 * a.right / a.total : 0.0);
  // The characters the layout read twice, or not at all, by name.
  appendf(out, "; %d doubled%s%s, %d lost%s%s\n", a.doubled, a.doubled > 0 ? ": " : "",
          a.doubled_chars.c_str(), a.lost, a.lost > 0 ? ": " : "", a.lost_chars.c_str());
}

// The origin is a y for vertical text and an x for horizontal, so its label is chosen by the same
// flag as the direction's name.
void blanks(std::string &out, const page_figures &f) {
  appendf(out,
          "\n== blanks\nfind_max_tabline_space_num (size %d, %s, lines start at %s %d): %d "
          "blanks, each given the space's list (OCR_RecordSpaceInformation)\n",
          f.blanks.size, f.blanks.vertical ? "vertical" : "horizontal",
          f.blanks.vertical ? "y" : "x", f.blanks.origin, f.blanks.blanks);
  const auto &s = f.script.spaces;
  // Without a comparison the counts would print as zeros that look like a result, so the line is
  // left out.
  if (s.compared)
    appendf(out,
            "against the truth's blanks (a run of blanks one place): %d places in the truth, %d "
            "in the text read back, %d in both, %d missed, %d extra\n",
            s.truth, s.found, s.matched, s.missed(), s.extra());
}

void merge(std::string &out, const page_figures &f) {
  const auto &m = f.merge;
  // Only the value 1 is named horizontal; every other value prints as vertical, with the number
  // beside it to check against.
  appendf(out,
          "\n== merge_subblocks\n%d: one block, one sub-block of %d lines, attribute 5 = %d "
          "(%s), box ",
          m.result, m.lines, m.direction, m.direction == 1 ? "horizontal" : "vertical");
  box_of(out, m.box);
  out += '\n';
}

// A character as the report names it: itself, or its code where it has
// no Unicode form.
std::string named(const lost_character &l, const page_snapshot &s) {
  std::string name;
  // Zero marks a character with no Unicode form. It is then named by its encoding's title and its
  // code in at least four hex digits. The title is printed by length with %.*s, so it need not end
  // in a null.
  if (l.unicode != 0)
    put_utf8(name, l.unicode);
  else
    appendf(name, "%.*s %04X", static_cast<int>(info_of(s.encoding).title.size()),
            info_of(s.encoding).title.data(), static_cast<unsigned>(l.code));
  appendf(name, " (line %d, character %d)", l.line, l.column);
  return name;
}

// Finishes a line its caller has begun: a colon before the first name, commas before the others,
// then the newline. An empty list would add only the newline.
void list_of(std::string &out, const std::vector<lost_character> &lost, const page_snapshot &s) {
  for (std::size_t i = 0; i < lost.size(); ++i)
    out += (i == 0 ? ": " : ", ") + named(lost[i], s);
  out += '\n';
}

// Every character an encoding cannot hold, with what stands in its place.
void losses(std::string &out, const page_figures &f) {
  const page_snapshot &s = f.snapshot;
  // Set by either kind of loss below, so the closing line that says nothing was lost appears only
  // when both checks came back empty.
  bool any = false;
  // The index, not the encoding, is what unconvertible takes, so i must keep step with s.written.
  for (std::size_t i = 0; i < s.written.size(); ++i) {
    const std::vector<lost_character> lost = unconvertible(s, i);
    if (lost.empty())
      continue;
    any = true;
    const encoding_info &t = info_of(s.written[i]);
    std::string mark;
    put_utf8(mark, mark_character);
    appendf(out, "-- %.*s cannot hold %d character%s, written as its mark %s (%04X) in %.*s",
            static_cast<int>(t.title.size()), t.title.data(), static_cast<int>(lost.size()),
            lost.size() == 1 ? "" : "s", mark.c_str(), static_cast<unsigned>(t.mark),
            static_cast<int>(t.file.size()), t.file.data());
    list_of(out, lost, s);
  }
  // Checked apart from the loop because UTF-8 fails for a different reason: the character has no
  // Unicode form, whatever the other encodings can hold.
  const std::vector<lost_character> lost = without_unicode(s);
  if (!lost.empty()) {
    any = true;
    appendf(out, "-- UTF-8: %d character%s with no Unicode form, written as U+FFFD in text.txt",
            static_cast<int>(lost.size()), lost.size() == 1 ? "" : "s");
    list_of(out, lost, s);
  }
  if (!any)
    out += "-- every character is held by every encoding written\n";
}

void text(std::string &out, const page_figures &f) {
  const auto &t = f.text;
  const script_figures &p = f.script;
  // Changes only the words of the heading, which say how the UTF-8 text was made. The text itself
  // is ready in the record.
  const bool unicode_by_library = p.code_type <= 1;
  appendf(out, "\n== text read back (Index_to_code)\n-- UTF-8 (%s, text.txt):\n",
          unicode_by_library ? "text code 4" : "the tool's own conversion of the page's codes");
  // The text goes in as it stands, with no newline added, so the next "--" line starts cleanly
  // only if the text ends its own last line.
  out += t.utf8;
  const page_snapshot &s = f.snapshot;
  // The other encodings and their losses are both read from the snapshot, so both are left out
  // when none was taken.
  if (s.taken) {
    for (std::size_t i = 0; i < s.written.size(); ++i) {
      const encoding_info &e = info_of(s.written[i]);
      appendf(out, "-- %.*s (%.*s), shown as UTF-8:\n", static_cast<int>(e.title.size()),
              e.title.data(), static_cast<int>(e.file.size()), e.file.data());
      out += shown_as_utf8(s, i);
    }
    losses(out, f);
  }
  if (!t.compared)
    return;
  // Three comparisons from strict to loose in what they make of blanks. The first follows the
  // script's own rule and its result is kept with the script's figures; the other two are kept
  // with the text's.
  appendf(out, "-- equal to the ground truth, %s (the script's rule): %s\n", p.blank_rule.c_str(),
          yes_no(p.text_equal));
  appendf(out, "-- equal to the ground truth, blanks aside: %s\n", yes_no(t.equal_blanks_aside));
  appendf(out, "-- equal to the ground truth, each run of blanks as one space: %s\n",
          yes_no(t.equal_blank_runs_as_one));
}

// Needs a scored page, since the boundaries come from the truth. A scored page without touching
// pairs still gets the heading and a total of "0 of 0".
void pairs(std::string &out, const page_figures &f) {
  if (!f.scored)
    return;
  out += "\n== touching pairs against the truth\n";
  for (const auto &p : f.pairs.pairs) {
    const char *axis = f.splits.rows ? "y" : "x";
    appendf(out, "line %d %s: boundary at %s %d, ", p.line, p.names.c_str(), axis, p.boundary);
    // The position and its distance from the boundary are printed only for a pair that was cut.
    if (p.cut)
      appendf(out, "cut at %s %d (%d px off)", axis, p.at, p.off);
    else
      out += "not split";
    // Inks that reach past each other leave no straight cut at the
    // boundary that parts them whole: the cut is a choice.
    if (p.overlap > f.pairs.tolerance)
      appendf(out, "; their inks overlap over %d %s, so no cut there parts them whole", p.overlap,
              f.splits.rows ? "rows" : "columns");
    out += '\n';
  }
  appendf(out, "touching pairs split within %d px of their boundary: %d of %d\n", f.pairs.tolerance,
          f.pairs.split(), static_cast<int>(f.pairs.pairs.size()));
}

void release(std::string &out, const page_figures &f) {
  const auto &r = f.release;
  out += "\n== release\n";
  // The tallies before and after the closes use the same two counts as set_up, so a bank or
  // allocation still held at the end shows as a difference from the start.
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

// Converts without rounding to whole milliseconds: 1,234,567 ns gives 1.234567, which time prints
// as 1.235.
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

// Each section appends to the same string, so the order of the calls is the order of the report.
// The two accuracy lines must stay after mapping_section, as they have no heading. The figures are
// only read, never changed.
std::string text_report(const page_figures &f) {
  std::string out;
  set_up(out, f);
  script(out, f);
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
