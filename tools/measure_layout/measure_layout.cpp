// measure_layout.cpp - the layout of rendered pages against their truth:
// one row a page, then the totals.
//
//   measure_layout [--detail] MANIFEST.tsv...
//
// A manifest is what tools/make_corpus (and tools/measure_layout_pages)
// write: a header naming the columns name, script, direction, font, face,
// size, dpi, skew, noise, scan, then a row a page; each page is NAME.pbm
// and NAME.truth beside the manifest.  Each page runs through `ocrutil
// page`'s steps up to the split, direction decided from the page and no
// truth given (run_layout), and its character boxes are scored
// (score_layout).  A lost or doubled character counts as noted when the
// figures name it: a guess of the cells step, a mark set aside, a wide box
// the split kept whole.  --detail lists those characters, code and box.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "layout_scoring.hpp"

namespace {

using namespace ocrutil;

// An empty field between two tabs is kept, so later columns hold their place, but a tab at the end
// adds no field: "a", tab, tab, "b" gives three fields, "a", tab gives one.
std::vector<std::string> split_tabs(const std::string &line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string f; std::getline(in, f, '\t');)
    out.push_back(f);
  return out;
}

// The least positive overlap is enough; no share of the box is asked for.
bool overlaps_any(const tool::rect &r, const std::vector<tool::rect> &boxes) {
  for (const tool::rect &b : boxes)
    if (tool::overlap(r, b) > 0)
      return true;
  return false;
}

// One instance is filled across all the manifests. noted covers lost and doubled characters
// together, so it is to be read against their sum.
struct totals {
  int pages = 0, chars = 0, right = 0, doubled = 0, lost = 0, noted = 0, out_of_turn = 0, extra = 0,
      direction_wrong = 0;
};

// A manifest that cannot be opened is reported and passed over, and the next one is still
// measured. An exception from a page's truth or its run is not caught here: it leaves for main and
// ends the whole measurement. The totals take a page in only after its row is printed.
void measure_manifest(const std::string &manifest, bool detail, totals &t) {
  std::ifstream in(manifest);
  if (!in) {
    std::fprintf(stderr, "measure_layout: cannot read %s\n", manifest.c_str());
    return;
  }
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the folder is empty:
  // "out/list.tsv" gives "out/", "list.tsv" gives "".
  const std::string dir = manifest.substr(0, manifest.find_last_of('/') + 1);
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> header = split_tabs(line);
  while (std::getline(in, line)) {
    const std::vector<std::string> f = split_tabs(line);
    std::map<std::string, std::string> row;
    // Fields are found by the header's names, so the columns may stand in any order. A short row
    // leaves its missing columns out, and row[...] then gives them as empty text; fields beyond
    // the header are dropped.
    for (std::size_t i = 0; i < f.size() && i < header.size(); ++i)
      row[header[i]] = f[i];
    const std::string stem = dir + row["name"];
    const measure::layout_truth truth = measure::read_layout_truth(stem + ".truth");
    // The clock covers run_layout alone: the truth is read before it starts and the scoring comes
    // after it stops.
    const auto start = std::chrono::steady_clock::now();
    const measure::layout_run run = measure::run_layout(stem + ".pbm");
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const measure::layout_score s = measure::score_layout(run.boxes, truth);
    const tool::page_figures &fig = run.figures;
    // Gathers the places the figures admit doubt about: guessed cells, marks set aside, and the
    // boxes the split left uncut.
    std::vector<tool::rect> notes = fig.segmentation.cells.guesses;
    notes.insert(notes.end(), fig.segmentation.set_aside.begin(), fig.segmentation.set_aside.end());
    for (const auto &w : fig.splits.boxes)
      if (!w.cut)
        notes.push_back(w.before);
    int noted = 0;
    // The truth's own box is tested, since a lost character has no box of its own among those
    // read. Adding the bool counts one for each character, however many notes it touches.
    for (int i : s.lost_chars)
      noted += overlaps_any(truth.chars[static_cast<std::size_t>(i)].box, notes);
    for (int i : s.doubled_chars)
      noted += overlaps_any(truth.chars[static_cast<std::size_t>(i)].box, notes);
    const bool vertical = fig.segmentation.decision.direction == tool::text_direction::vertical;
    const std::string decided = vertical ? "vertical" : "horizontal";
    std::string font = row["font"];
    // The same wrap to 0 as for the folder keeps a font name without a slash whole.
    font = font.substr(font.find_last_of('/') + 1);
    // The values must keep the order of the heading row that main prints. The direction shown is
    // the truth file's, marked when the page was decided otherwise, and the skew column gives the
    // manifest's value with the measured one in brackets.
    std::printf("| %s | %s | %s%s | %s:%s | %s | %s | %s (%.2f) | %s | %s | %d | %d | %d | %d | %d "
                "| %d | %d | %.0f | %.1f | %.1f |\n",
                row["name"].c_str(), row["script"].c_str(), truth.direction.c_str(),
                decided == truth.direction ? "" : " (read wrong)", font.c_str(),
                row["face"].c_str(), row["size"].c_str(), row["dpi"].c_str(), row["skew"].c_str(),
                fig.segmentation.skew_degrees, row["noise"].c_str(), row["scan"].c_str(), s.chars,
                s.right, s.doubled, s.lost, noted, s.out_of_turn, s.extra, ms,
                std::chrono::duration<double, std::milli>(fig.time.image).count(),
                std::chrono::duration<double, std::milli>(fig.time.library).count());
    if (detail) {
      const auto &cf = fig.segmentation.cells;
      const SUBBLOCK_PARAMETER &m = cf.pieces_measured;
      std::printf("    pieces %d, measured width %d height %d pitch %d, cells pitch %.2f along %d "
                  "across %d; joined %d full, %d by the pitch, %d wide, %d upright; char_size %d\n",
                  fig.segmentation.pieces, m.char_width, m.char_height, m.char_pitch, cf.pitch,
                  cf.full_along, cf.full_across, cf.joined_full, cf.joined_pitch, cf.wide,
                  cf.upright, fig.segmentation.nominal_size);
      // Takes indices into the truth, so the line, code and box listed are the truth's and not
      // those of a box that was read.
      auto show = [&](const char *what, const std::vector<int> &which) {
        for (int i : which) {
          const measure::truth_box &c = truth.chars[static_cast<std::size_t>(i)];
          std::printf("    %s: line %d code %04X box %d,%d,%d,%d%s\n", what, c.line, c.code,
                      c.box.x0, c.box.y0, c.box.x1, c.box.y1,
                      overlaps_any(c.box, notes) ? " (noted)" : "");
        }
      };
      // Writes the boxes that were read, in reading order and one a line, to NAME.boxes beside the
      // page, replacing the file of an earlier run.
      std::ofstream boxes(stem + ".boxes");
      for (const tool::rect &b : run.boxes)
        boxes << b.x0 << ' ' << b.y0 << ' ' << b.x1 << ' ' << b.y1 << '\n';
      show("lost", s.lost_chars);
      show("doubled", s.doubled_chars);
      show("out of turn", s.out_of_turn_chars);
    }
    ++t.pages;
    t.chars += s.chars, t.right += s.right, t.doubled += s.doubled, t.lost += s.lost;
    t.noted += noted, t.out_of_turn += s.out_of_turn, t.extra += s.extra;
    // The comparison adds 1 for a page decided against its truth and 0 otherwise.
    t.direction_wrong += decided != truth.direction;
  }
}

} // namespace

int main(int argc, char **argv) {
  bool detail = false;
  std::vector<std::string> manifests;
  // --detail may stand anywhere among the arguments and holds for every manifest, because the
  // manifests are only measured after this loop.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--detail")
      detail = true;
    else
      manifests.push_back(a);
  }
  if (manifests.empty()) {
    std::fprintf(stderr, "usage: measure_layout [--detail] MANIFEST.tsv...\n");
    return 2;
  }
  std::printf("| page | script | direction | font | size | dpi | skew (measured) | noise | scan | "
              "chars | right | doubled | lost | noted | out of turn | extra | ms | image ms | "
              "library ms |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  totals t;
  // After an exception the rows already printed stand, but the totals line is not reached and the
  // exit status is 1.
  try {
    for (const std::string &m : manifests)
      measure_manifest(m, detail, t);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "measure_layout: %s\n", e.what());
    return 1;
  }
  // The percentage is taken over all characters, not averaged over pages, so long pages weigh
  // more: 950 right of 1000 prints 95.00 %. With no characters it prints 0.00 instead of dividing
  // by zero.
  std::printf("\n%d pages, %d characters: %d right (%.2f %%), %d doubled, %d lost (%d of the lost "
              "and doubled noted), %d out of turn, %d extra boxes; direction read wrong on %d\n",
              t.pages, t.chars, t.right, t.chars ? 100.0 * t.right / t.chars : 0.0, t.doubled,
              t.lost, t.noted, t.out_of_turn, t.extra, t.direction_wrong);
  return 0;
}
