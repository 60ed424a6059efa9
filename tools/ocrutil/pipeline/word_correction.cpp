// word_correction.cpp - the Latin words of the page matched against a word
// list (match_wordlist) and corrected where the match is strong.
//
//   word_correction
//
// The list is Debian's wamerican (/usr/share/dict/american-english) where
// it is installed, else data/words/english.txt (the same source, words of
// letters only); a word a line.  match_wordlist takes at most 32767 words
// and gives the best one's position, not how good it is, so the list is
// cut into parts by word length and first letter, at most 32767 words
// each.  A page word is matched against the parts of its own length (a
// correction changes letters, not the number of characters, so that each
// node keeps its place) whose first letter is its own or one that
// match_two_string takes for it (a strong match needs the first letter
// aligned, below), and among the parts' best words the tool keeps the one
// that scores most, the score made again from match_two_string's map as
// match_wordlist makes it (the bytes aligned, one more when the first is).
//
// A word of the page is a run of Latin letters (digits among them, fewer
// than the letters: a recogniser reads l as 1 and O as 0) on a line.  It
// is corrected only where the match is strong: the word is at least four
// characters long, neither it nor it with a small first letter is in the
// list, and the best word aligns with every character of it, the first
// included (the score of its length plus one, the most there is), each
// equal or a look-alike the alignment forgives (0 and O, 1 l and I, 5 and
// S, ...).  A look-alike is what a recogniser's misreading of a word
// looks like; a word with a letter the list word does not have is more
// often one the list does not hold (a name, a brand, a file's "docx")
// than a misreading, and a short word is a look-alike of too many words.
// The word as read stays in the figures beside the correction.

#include <algorithm>
#include <map>
#include <unordered_set>

#include "cli/input_files.hpp"
#include "cli/tool_error.hpp"
#include "ocrutil/matching.h"
#include "pipeline/corrections.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {
namespace {

constexpr const char *system_word_list = "/usr/share/dict/american-english";
constexpr const char *own_word_list = "words/english.txt";
// The longest string match_two_string aligns, in bytes, and the most words
// match_wordlist takes.
constexpr std::size_t max_word_bytes = 64;
constexpr std::size_t max_part_words = 32767;
constexpr std::size_t min_corrected_length = 4;
// The largest word list read: wamerican's is some 1 MB (102 000 words),
// the largest of Debian's English lists (wamerican-insane) some 7 MB.
constexpr std::size_t max_list_bytes = std::size_t{8} << 20;

bool letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool digit(int c) { return c >= '0' && c <= '9'; }

// The byte of a single-byte class (minus the byte), or 0.
int byte_of(int index) { return index <= -32 && index >= -126 ? -index : 0; }

struct word_list {
  std::string source;
  std::unordered_set<std::string> words;
  // By length and first letter: the parts, each words joined with their
  // terminators, and how many.
  std::map<std::pair<std::size_t, char>, std::vector<std::pair<std::string, std::int16_t>>> parts;
};

word_list load_word_list(const page_run &run) {
  word_list list;
  std::string text;
  try {
    text = read_input_file(system_word_list, max_list_bytes, "word list");
    list.source = system_word_list;
  } catch (const tool_error &) {
    std::string dir = run.request.tables;
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
      dir += '/';
    list.source = dir + own_word_list;
    text = read_input_file(list.source, max_list_bytes, "word list");
  }
  std::map<std::pair<std::size_t, char>, std::vector<std::string>> by_start;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string w = text.substr(at, end - at);
    at = end + 1;
    if (w.empty() || w.size() >= max_word_bytes ||
        !std::all_of(w.begin(), w.end(), [](char c) { return letter(c); }))
      continue;
    if (list.words.insert(w).second)
      by_start[{w.size(), w[0]}].push_back(std::move(w));
  }
  for (auto &[start, words] : by_start)
    for (std::size_t first = 0; first < words.size(); first += max_part_words) {
      const std::size_t last = std::min(words.size(), first + max_part_words);
      std::string joined;
      for (std::size_t k = first; k < last; ++k)
        joined.append(words[k]).push_back('\0');
      list.parts[start].emplace_back(std::move(joined), static_cast<std::int16_t>(last - first));
    }
  return list;
}

// match_wordlist's score of a map: the bytes aligned, one more when the
// first is.
int score_of(const std::int16_t *map, std::size_t length) {
  int score = 0;
  for (std::size_t i = 0; i < length; ++i)
    score += map[i] != -1;
  return score + (length > 0 && map[0] != -1);
}

struct page_word {
  int line = 0;
  std::vector<CHAR_NODE *> nodes;
  std::string text;
};

std::vector<page_word> words_of(page_run &run) {
  std::vector<page_word> found;
  int line = 0;
  for_each_line(run.block, [&](LINE_NODE *l) {
    ++line;
    page_word w;
    auto flush = [&] {
      const auto letters = std::count_if(w.text.begin(), w.text.end(), letter);
      if (letters * 2 > static_cast<std::ptrdiff_t>(w.text.size()))
        found.push_back(w);
      w = page_word{};
    };
    for (CHAR_NODE *c = l->char_list; c != nullptr; c = c->next) {
      const int b = c->cand_count > 0 ? byte_of(c->cand_code[0]) : 0;
      if (letter(b) || (digit(b) && !w.text.empty())) {
        w.line = line;
        w.nodes.push_back(c);
        w.text += static_cast<char>(b);
        continue;
      }
      flush();
    }
    flush();
  });
  return found;
}

// The letters match_two_string aligns with c (c itself among them): the
// first letters a strong match of a word starting with c can have.
std::vector<char> first_letters(page_run &run, char c) {
  std::vector<char> found;
  for (int b = 'A'; b <= 'z'; ++b) {
    if (!letter(b))
      continue;
    char s[2] = {c, '\0'};
    const char t[2] = {static_cast<char>(b), '\0'};
    std::int16_t map[1] = {-1};
    run.library_call([&] { return match_two_string(s, t, map); });
    if (map[0] != -1)
      found.push_back(static_cast<char>(b));
  }
  return found;
}

} // namespace

int word_correction(page_run &run) {
  correction_figures &f = run.figures.reading.corrections;
  std::vector<page_word> words = words_of(run);
  words.erase(std::remove_if(words.begin(), words.end(),
                             [](const page_word &w) {
                               return w.text.size() < min_corrected_length ||
                                      w.text.size() >= max_word_bytes;
                             }),
              words.end());
  if (words.empty())
    return 0;
  const word_list list = load_word_list(run);
  f.word_list = list.source;
  f.listed_words = static_cast<int>(list.words.size());
  int changed = 0;
  for (page_word &w : words) {
    std::string small_first = w.text;
    small_first[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(small_first[0])));
    if (list.words.count(w.text) != 0 || list.words.count(small_first) != 0)
      continue;
    correction_figures::word figure;
    figure.line = w.line;
    figure.read = w.text;
    figure.needed = static_cast<int>(w.text.size()) + 1;
    for (const char start : first_letters(run, w.text[0])) {
      const auto parts = list.parts.find({w.text.size(), start});
      if (parts == list.parts.end())
        continue;
      for (const auto &[joined, count] : parts->second) {
        ++f.word_parts;
        char buffer[max_word_bytes + 1] = {};
        w.text.copy(buffer, w.text.size());
        std::int16_t map[max_word_bytes] = {};
        const int chosen =
            run.library_call([&] { return match_wordlist(buffer, joined.data(), count, map); });
        const int score = chosen < 0 ? 0 : score_of(map, w.text.size());
        if (chosen >= 0 && score > figure.score) {
          figure.score = score;
          figure.best = buffer;
        }
      }
    }
    figure.corrected = figure.score >= figure.needed && figure.best.size() == w.text.size() &&
                       figure.best != w.text;
    if (figure.corrected)
      for (std::size_t i = 0; i < w.nodes.size(); ++i)
        if (figure.best[i] != w.text[i]) {
          w.nodes[i]->cand_code[0] = -static_cast<unsigned char>(figure.best[i]);
          ++changed;
        }
    f.words.push_back(figure);
  }
  return changed;
}

} // namespace ocrutil::tool
