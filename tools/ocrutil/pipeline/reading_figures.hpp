// reading_figures.hpp - what the reading of a page measured: how a line
// reader's symbols met the character nodes, and what each correction
// after recognition changed and was worth (part of page_figures).
//
//   mapping_figures     the five ways a symbol and a node meet, counted
//   text_score          a text's accuracy against the truth, three ways
//   correction_figures  each correction in the engine's order: whether it
//                       ran, what it changed, the accuracy after it; the
//                       words corrected, with what they were

#pragma once

#include <string>
#include <vector>

#include "image/bitmap.hpp"

namespace ocrutil::tool {

struct mapping_figures {
  int lines = 0;       // lines read whole
  int one_to_one = 0;  // a symbol over one node: the node took its choices
  int pairs_cut = 0;   // two symbols over one node: the node cut in two
  int joined = 0;      // one symbol over two nodes (or more): made one
  int read_alone = 0;  // nodes no symbol covered, read alone
  int alone_kept = 0;  // of those, readings sure enough to keep
  int made = 0;        // symbols over lost ink: a node made for each
  int nodes_freed = 0; // nodes given back to their pool by the joins
  // Where a node was made for a symbol, for the report: the line (from
  // 1), the symbol and its box.
  struct made_node {
    int line = 0;
    std::string text;
    rect box;
  };
  std::vector<made_node> made_nodes;
  // Symbols over no node and no lost ink, left out.
  std::vector<made_node> dropped;
  // Where a node was cut for two symbols: the line, the position of the
  // cut (a column across, a row down) and the symbols' boundary.
  struct pair_cut {
    int line = 0;
    int at = 0, boundary = 0;
    bool from_profile = false; // binimg_profile's cut, or the boundary itself
  };
  std::vector<pair_cut> cuts;
};

// Character accuracy of the page's text against the truth's, as `make
// accuracy` measures it: 1 - edit distance / truth length, with whitespace
// removed (strict), with full-width ASCII forms as ASCII too
// (normalised), and with each run of whitespace and each line end as one
// space (spaced).
struct text_score {
  int chars = 0, strict_errors = 0, normalised_errors = 0;
  int spaced_chars = 0, spaced_errors = 0;
  double strict() const;
  double normalised() const;
  double spaced() const;
};

struct correction_figures {
  struct stage {
    std::string name;    // "recognition", then each correction
    bool chosen = true;  // asked for (by default or by --corrections)
    bool applied = true; // and run: chosen, and for this page
    int changed = 0;     // first candidates (or nodes) it changed
    text_score score;
  };
  bool scored = false; // against a truth
  std::vector<stage> stages;
  // The Latin words matched against the word list.
  std::string word_list; // where it came from
  int listed_words = 0;  // its words of a length a page word can match
  int word_parts = 0;    // the parts match_wordlist was given
  struct word {
    int line = 0;
    std::string read, best;    // as read, and the list's best word (empty: none)
    int score = 0, needed = 0; // the match's score and the least one applied
    bool corrected = false;
  };
  std::vector<word> words;
};

struct reading_figures {
  mapping_figures mapping;
  correction_figures corrections;
};

} // namespace ocrutil::tool
