// reading_report.cpp - mapping_section, corrections_section.

#include "report/reading_report.hpp"
#include "cli/formatting.hpp"

namespace ocrutil::tool {

// Appends to the text report what reading whole lines did to the page: how the symbols were laid
// on the nodes, then what the corrections changed. Both functions only format figures gathered
// earlier and add to the end of out, so the order of the calls is the order of the sections. The
// mapping section is left out entirely when no line was read whole, while the corrections section
// prints its heading even without stages.
void mapping_section(std::string &out, const page_figures &f) {
  const mapping_figures &m = f.reading.mapping;
  if (m.lines == 0)
    return;
  appendf(out,
          "\n== symbols on the nodes (%d lines read whole)\n"
          "a symbol over one node: %d\n"
          "two symbols over one node, the node cut (binimg_profile, "
          "UpdateBoundaryBetweenCharacters): %d\n"
          "one symbol over two nodes, the two joined: %d (%d nodes back to their pool)\n"
          "a node no symbol covers, read alone: %d, %d of them sure enough to keep\n"
          "a symbol over no node but over ink the segmentation lost, a node made for it: %d\n"
          "a symbol over no node and no lost ink, left out: %d\n",
          m.lines, m.one_to_one, m.pairs_cut, m.joined, m.nodes_freed, m.read_alone, m.alone_kept,
          m.made, static_cast<int>(m.dropped.size()));
  // The single cases follow the totals above: cuts, then nodes made, then symbols left out. An
  // empty list prints nothing.
  for (const auto &c : m.cuts)
    appendf(out, "line %d: cut at %d (%s), the symbols' boundary at %d\n", c.line, c.at,
            c.from_profile ? "binimg_profile's cut" : "no profile cut near, the boundary itself",
            c.boundary);
  for (const auto &n : m.made_nodes)
    appendf(out, "line %d: %s at %d,%d,%d,%d lay on lost ink, a node made\n", n.line,
            n.text.c_str(), n.box.x0, n.box.y0, n.box.x1, n.box.y1);
  for (const auto &n : m.dropped)
    appendf(out, "line %d: %s at %d,%d,%d,%d lay on nothing, left out\n", n.line, n.text.c_str(),
            n.box.x0, n.box.y0, n.box.x1, n.box.y1);
}

void corrections_section(std::string &out, const page_figures &f) {
  const correction_figures &c = f.reading.corrections;
  out += "\n== corrections, in the engine's order\n";
  for (const auto &s : c.stages) {
    appendf(out, "%s: ", s.name.c_str());
    // chosen is tested before applied, so a stage switched off is shown as off whatever applied
    // says, and a count is printed only for a stage that was both chosen and applied.
    if (!s.chosen)
      out += "off";
    else if (!s.applied)
      out += "not for this page";
    else
      appendf(out, "%d changed", s.changed);
    // Scores are fractions, so 0.985 is printed as 98.50 %. Without a truth the line ends after
    // the stage's result.
    if (c.scored)
      appendf(out, "; accuracy %.2f %% strict, %.2f %% normalised, %.2f %% with spaces",
              100 * s.score.strict(), 100 * s.score.normalised(), 100 * s.score.spaced());
    out += '\n';
  }
  if (!c.word_list.empty())
    appendf(out, "word list %s: %d words, %d parts matched\n", c.word_list.c_str(), c.listed_words,
            c.word_parts);
  for (const auto &w : c.words) {
    appendf(out, "line %d: %s", w.line, w.read.c_str());
    // Without a best match there is no score to set against the one needed, so neither is printed.
    if (w.best.empty())
      out += ": no word of its length matched\n";
    else
      appendf(out, ": best %s, score %d (%d needed): %s\n", w.best.c_str(), w.score, w.needed,
              w.corrected ? "corrected" : "kept as read");
  }
}

} // namespace ocrutil::tool
