// page_json.cpp - page_json: the figures, section by section, as an
// ordered JSON object (keys in the order the schema lists them).

#include "report/page_json.hpp"
#include "cli/tool_error.hpp"

#if OCRUTIL_TOOL_JSON
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/characters.hpp"
#include "report/page_texts.hpp"
#endif

namespace ocrutil::tool {

#if OCRUTIL_TOOL_JSON
namespace {

using json = nlohmann::ordered_json;

// The document's layout; a reader checks it before anything else.
constexpr int schema_version = 2;

// An empty rect becomes null, so that a reader can tell a missing box from a real one. Four plain
// numbers in braces make a JSON array; nlohmann-json makes an object only when every element is a
// pair that begins with a string.
json box_of(const rect &r) { return is_empty(r) ? json(nullptr) : json{r.x0, r.y0, r.x1, r.y1}; }
// Goes through rect so that both box types share one test for emptiness and one layout.
json box_of(const BOX &b) { return box_of(rect{b.x0, b.y0, b.x1, b.y1}); }

// Pads to four digits and keeps the low 16 bits: 0xA4 gives 00A4, and 0x1A440 would give A440. The
// mask bounds the result to four digits and the nul, which fit the buffer.
std::string hex_code(std::uint32_t code) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(code & 0xFFFF));
  return text;
}

// Callers test for 0 first and write null, since 0 stands for a character without a Unicode form.
std::string utf8_of(std::uint32_t unit) {
  std::string text;
  put_utf8(text, unit);
  return text;
}

// Keeps the snapshot's order, which matters to a reader: the first entry is the one that the
// character's own text and the text files are made from. A character without a reading gives an
// empty array, not null.
json candidates_of(const page_snapshot::character &c) {
  json list = json::array();
  for (const auto &k : c.candidates)
    list.push_back({{"class", k.index},
                    {"code", hex_code(k.code)},
                    {"text", k.unicode == 0 ? json(nullptr) : json(utf8_of(k.unicode))},
                    {"score", k.score}});
  return list;
}

// The forms run parallel to s.written: form i belongs to encoding i, so a character must not have
// more forms than there are written encodings.
json character_of(const page_snapshot &s, const page_snapshot::character &c) {
  json forms = json::array();
  for (std::size_t i = 0; i < c.forms.size(); ++i)
    forms.push_back({{"encoding", info_of(s.written[i]).name},
                     {"code", hex_code(c.forms[i].code)},
                     {"held", c.forms[i].held}});
  // Guards the access to candidates[0] below. The text is null both for a character without a
  // reading and for one whose first candidate has no Unicode form; the candidates array, empty or
  // not, tells the two apart.
  const bool read = !c.candidates.empty();
  return {{"box", box_of(c.box)},
          {"type", c.type},
          {"blank", c.blank()},
          {"text", read && c.candidates[0].unicode != 0 ? json(utf8_of(c.candidates[0].unicode))
                                                        : json(nullptr)},
          {"candidates", candidates_of(c)},
          {"forms", forms}};
}

// Copies the tree level by level, building each array before the object that holds it. Characters
// without a reading are kept here, while the columns in the lost lists count only characters read.
// In a line of two unread characters and then A, A is at index 2 of characters but has column 1 in
// a lost list.
json tree_of(const page_snapshot &s) {
  json blocks = json::array();
  for (const auto &b : s.blocks) {
    json subs = json::array();
    for (const auto &sb : b.subblocks) {
      json lines = json::array();
      for (const auto &l : sb.lines) {
        json chars = json::array();
        for (const auto &c : l.chars)
          chars.push_back(character_of(s, c));
        lines.push_back({{"x0", l.x0},
                         {"y0", l.y0},
                         {"direction", l.direction},
                         {"char_size", l.char_size},
                         {"characters", chars}});
      }
      subs.push_back({{"box", box_of(sb.box)},
                      {"direction", sb.direction},
                      {"char_size", sb.char_size},
                      {"lines", lines}});
    }
    blocks.push_back({{"box", box_of(b.box)}, {"subblocks", subs}});
  }
  return blocks;
}

// Shared by the characters an encoding cannot hold and those without Unicode. For the latter the
// text is null and the code is what identifies the character.
json lost_of(const std::vector<lost_character> &lost) {
  json list = json::array();
  for (const lost_character &l : lost)
    list.push_back({{"line", l.line},
                    {"column", l.column},
                    {"text", l.unicode == 0 ? json(nullptr) : json(utf8_of(l.unicode))},
                    {"code", hex_code(l.code)}});
  return list;
}

// The characters without Unicode stand beside the encodings, not inside them, because they depend
// on the first candidate alone and are the same whichever encoding is written.
json texts_of(const page_figures &f) {
  const page_snapshot &s = f.snapshot;
  json files = json::array();
  // The position, not the encoding, is what unconvertible takes, so the index has to come from
  // s.written itself.
  for (std::size_t i = 0; i < s.written.size(); ++i) {
    const encoding_info &t = info_of(s.written[i]);
    files.push_back({{"encoding", t.name},
                     {"file", t.file},
                     {"mark", hex_code(t.mark)},
                     {"unconvertible", lost_of(unconvertible(s, i))}});
  }
  return {{"utf8", f.text.utf8},
          {"without_unicode", lost_of(without_unicode(s))},
          {"encodings", files}};
}

json tallies_of(const memory_tallies &t) {
  // Every inner pair begins with a string, so the braces build an object. The other functions here
  // that return nested braces rely on the same rule.
  return {{"banks", t.banks}, {"allocations", t.allocations}};
}

json counts_of(const page_figures::node_counts &n) {
  return {{"blocks", n.blocks}, {"subblocks", n.subblocks}, {"lines", n.lines},
          {"words", n.words},   {"chars", n.chars},         {"cpnts", n.cpnts}};
}

json cuts_of(const page_figures::split_figures &s) {
  json boxes = json::array();
  for (const auto &b : s.boxes) {
    json box = {{"line", b.line}, {"box", box_of(b.before)}, {"cut", b.cut}};
    // The position, method, kind and halves exist only for a box that was cut. For a box kept
    // whole the keys are absent, not null, so a reader has to look at cut first.
    if (b.cut) {
      box["at"] = b.at;
      box["method"] = b.method;
      box["kind"] = b.kind;
      box["first"] = box_of(b.first);
      box["second"] = box_of(b.second);
    }
    boxes.push_back(box);
  }
  return {{"cell", s.cell}, {"boxes", boxes}, {"cuts", s.cuts()}, {"kept_whole", s.kept_whole()}};
}

// Null when nothing was scored, so that a page without a truth is not mistaken for one with 0
// right out of 0. The key itself stays in the document.
json accuracy_of(const page_figures &f) {
  if (!f.scored)
    return nullptr;
  auto one = [](const page_figures::accuracy &a) {
    return json{{"right", a.right}, {"total", a.total}};
  };
  return {{"before_filters", one(f.before_filters)}, {"after_filters", one(f.after_filters)}};
}

json comparison_of(const page_figures &f) {
  // Without a comparison the two flags have no meaning, and false would read as a difference
  // found.
  if (!f.text.compared)
    return nullptr;
  return {{"equal_blanks_aside", f.text.equal_blanks_aside},
          {"equal_blank_runs_as_one", f.text.equal_blank_runs_as_one}};
}

// Depends on the same scored flag as accuracy_of, so the two sections are null together.
json pairs_of(const page_figures &f) {
  if (!f.scored)
    return nullptr;
  json pairs = json::array();
  for (const auto &p : f.pairs.pairs) {
    json pair = {
        {"line", p.line}, {"characters", p.names}, {"boundary", p.boundary}, {"cut", p.cut}};
    // As with the boxes, the position and its distance are added only for a pair that was cut; a
    // reader tests cut before asking for at or off.
    if (p.cut) {
      pair["at"] = p.at;
      pair["off"] = p.off;
    }
    pairs.push_back(pair);
  }
  return {{"tolerance", f.pairs.tolerance}, {"pairs", pairs}, {"split", f.pairs.split()}};
}

// Writes the counts as they were gathered and the lists beside them. The made and the dropped
// nodes have one type, so the local function placed serves both and their entries have the same
// keys.
json mapping_of(const mapping_figures &m) {
  auto placed = [](const std::vector<mapping_figures::made_node> &nodes) {
    json list = json::array();
    for (const auto &n : nodes)
      list.push_back({{"line", n.line}, {"text", n.text}, {"box", box_of(n.box)}});
    return list;
  };
  json cuts = json::array();
  for (const auto &c : m.cuts)
    cuts.push_back({{"line", c.line},
                    {"at", c.at},
                    {"boundary", c.boundary},
                    {"from_profile", c.from_profile}});
  return {{"lines", m.lines},
          {"one_to_one", m.one_to_one},
          {"pairs_cut", m.pairs_cut},
          {"joined", m.joined},
          {"nodes_freed", m.nodes_freed},
          {"read_alone", m.read_alone},
          {"alone_kept", m.alone_kept},
          {"made", m.made},
          {"cuts", cuts},
          {"made_nodes", placed(m.made_nodes)},
          {"dropped", placed(m.dropped)}};
}

// Takes the whole correction figures only for their scored flag: a stage's score means something
// only when the page had a truth. The values are written as fractions, while the text report
// multiplies them by 100.
json score_of(const correction_figures &c, const text_score &s) {
  if (!c.scored)
    return nullptr;
  return {{"strict", s.strict()}, {"normalised", s.normalised()}, {"spaced", s.spaced()}};
}

// Stages keep the order they have in the figures, including those switched off or not applied, so
// a reader must look at chosen and applied before trusting changed. Empty strings for the word
// list and for a word's best match become null, which marks that there was none.
json corrections_of(const correction_figures &c) {
  json stages = json::array();
  for (const auto &s : c.stages)
    stages.push_back({{"name", s.name},
                      {"chosen", s.chosen},
                      {"applied", s.applied},
                      {"changed", s.changed},
                      {"accuracy", score_of(c, s.score)}});
  json words = json::array();
  for (const auto &w : c.words)
    words.push_back({{"line", w.line},
                     {"read", w.read},
                     {"best", w.best.empty() ? json(nullptr) : json(w.best)},
                     {"score", w.score},
                     {"needed", w.needed},
                     {"corrected", w.corrected}});
  return {{"stages", stages},
          {"word_list", c.word_list.empty() ? json(nullptr) : json(c.word_list)},
          {"listed_words", c.listed_words},
          {"word_parts", c.word_parts},
          {"words", words}};
}

// The period is milliseconds held in a double, so fractions survive: 1,500,000 ns gives 1.5, where
// a cast to std::chrono::milliseconds would give 1.
double milliseconds(std::chrono::nanoseconds t) {
  return std::chrono::duration<double, std::milli>(t).count();
}

// Lists the banks in the order given, under banks_in_use in the tallies; with no banks it is an
// empty array.
json banks_of(const std::vector<BANK_INFO> &banks) {
  json list = json::array();
  for (const BANK_INFO &b : banks)
    list.push_back({{"name", std::string(b.name)},
                    {"handle", b.handle},
                    {"record_size", b.record_size},
                    {"record_count", b.record_count}});
  return list;
}

} // namespace

// page_files and page_file_names both ask this before they name page.json, which keeps their lists
// alike in either build.
bool json_built() noexcept { return true; }

// Builds the whole document in memory, then dumps it on a single line with a newline at the end.
// The helpers above each return one section and share no state, so a section can change without
// touching the others.
std::string page_json(const page_figures &f) {
  const page_snapshot &s = f.snapshot;
  const encoding_info &t = info_of(s.encoding);
  // The names stand in the same order as every character's forms and the encodings under text, so
  // a reader can match them by position.
  json written = json::array();
  for (const page_encoding e : s.written)
    written.push_back(info_of(e).name);
  const SUBBLOCK_PARAMETER &p = f.statistics;
  // The keys come out in the order written here because json is ordered_json; the plain
  // nlohmann::json would sort them by name.
  json doc = {
      {"format", "ocrutil page"},
      {"version", schema_version},
      {"image", {{"path", s.image}, {"width", s.width}, {"height", s.height}}},
      {"encoding", t.name},
      {"language", t.language},
      {"written", written},
      {"blocks", tree_of(s)},
      {"text", texts_of(f)},
      {"layout",
       {{"components", f.layout.components},
        {"lines", static_cast<int>(f.layout.lines.size())},
        {"characters", f.layout.characters}}},
      {"nodes", {{"built", counts_of(f.tree)}, {"taken", counts_of(f.taken)}}},
      {"skew",
       {{"radians", f.skew.measured},
        {"det", f.skew.det},
        {"rotated", f.skew.rotated},
        {"block_box", box_of(f.skew.block_box)}}},
      {"statistics",
       {{"char_width", p.char_width},
        {"width_confidence", p.width_confidence},
        {"char_height", p.char_height},
        {"height_confidence", p.height_confidence},
        {"char_pitch", p.char_pitch},
        {"pitch_confidence", p.pitch_confidence},
        {"char_gap", p.char_gap},
        {"line_extent", p.line_extent}}},
      {"cuts", cuts_of(f.splits)},
      {"recognition",
       {{"recogniser", f.recognition.recogniser},
        {"description", f.recognition.description},
        {"calls", f.recognition.calls},
        {"symbols", f.recognition.symbols},
        {"read", f.recognition.read},
        {"empty", f.recognition.empty},
        {"candidates", f.recognition.candidates},
        {"skipped", f.recognition.skipped}}},
      {"accuracy", accuracy_of(f)},
      {"mapping", mapping_of(f.reading.mapping)},
      {"blanks",
       {{"size", f.blanks.size}, {"origin", f.blanks.origin}, {"count", f.blanks.blanks}}},
      {"merge",
       {{"result", f.merge.result},
        {"lines", f.merge.lines},
        {"direction", f.merge.direction},
        {"box", box_of(f.merge.box)}}},
      {"comparison", comparison_of(f)},
      {"pairs", pairs_of(f)},
      {"corrections", corrections_of(f.reading.corrections)},
      {"tallies",
       {{"at_start", tallies_of(f.set_up.at_start)},
        {"before_close", tallies_of(f.release.before_close)},
        {"after_close", tallies_of(f.release.after_close)},
        {"dropped_cut_pairs", f.release.dropped_cut_pairs},
        {"nodes_released", f.release.nodes},
        {"banks_in_use", banks_of(f.release.banks)}}},
      {"timings",
       {{"library_ms", milliseconds(f.time.library)},
        {"library_calls", f.time.library_calls},
        {"image_ms", milliseconds(f.time.image)},
        {"image_steps", f.time.image_steps},
        {"recogniser_ms", milliseconds(f.time.recogniser)},
        {"recogniser_calls", f.time.recogniser_calls}}},
  };
  // A path that is not UTF-8 keeps its place, its bad bytes replaced.
  return doc.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

#else

// This branch replaces the whole writer, so both functions exist in every build and callers need
// no preprocessor test of their own.
bool json_built() noexcept { return false; }

// Reached only by a caller that did not ask json_built first; page_files does ask, so it never
// gets here in such a build.
std::string page_json(const page_figures &) {
  throw tool_error("this build writes no page.json (configure with nlohmann-json3-dev installed)");
}

#endif

} // namespace ocrutil::tool
