// The Class II filter over any list of unwanted characters and any
// candidate lists.  The input's head chooses the code setting the list is
// loaded under (and a second setting in force while results are filtered,
// since the flags keep the classes of the loading setting), then the list
// itself (a length byte and that many bytes, read as the caller's string up
// to its first zero; length 255 passes a null pointer); every 22 bytes after
// that make one character node: its char_type, cand_count and ten codes.
//
// Checked against a model built from the same conversion: the flag table
// holds exactly the classes 0..14999 of the string's whole pairs, the
// filter is on exactly when the string is non-empty, and a node changes
// only by the one exchange of entry 0 with the first later entry below
// 5401, only when the filter is on, char_type is 1 and entry 0 is flagged.
// Nothing else in the node moves, and after OCR_TermClassIIFilter nothing
// changes at all.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "ocrutil/codes.h"
#include "ocrutil/results.h"
#include "results/class_ii_filter.hpp"

namespace {

using fuzz::require;

constexpr int promotion_bound = 5401;
constexpr std::size_t node_bytes = 22;

struct reader {
  const std::uint8_t *data;
  std::size_t size;
  std::size_t at = 0;
  bool more(std::size_t n = 1) const { return size - at >= n; }
  std::uint8_t byte() { return more() ? data[at++] : 0; }
  std::int16_t word() {
    const unsigned low = byte();
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | unsigned{byte()} << 8));
  }
};

void set_code(std::uint8_t text, std::uint8_t type) {
  constexpr std::array<int, 5> types{0, 1, 2, 3, 255};
  SetCodeParameter(text % 5, types[type % types.size()]);
}

using flag_table = std::array<unsigned char, ocrutil::class_ii_table_size>;

// The flags loading `codes` must give under the current setting.
flag_table expected_flags(const std::string &codes) {
  flag_table flags{};
  for (std::size_t i = 0; i + 1 < codes.size(); i += 2) {
    const int code =
        static_cast<unsigned char>(codes[i]) << 8 | static_cast<unsigned char>(codes[i + 1]);
    const int index = Code_to_index_for_train(code);
    if (index >= 0 && index < static_cast<int>(flags.size()))
      flags[static_cast<std::size_t>(index)] = 1;
  }
  return flags;
}

CHAR_NODE make_node(reader &in, const std::vector<int> &flagged) {
  CHAR_NODE node;
  std::memset(&node, 0x5C, sizeof node);
  const std::uint8_t kind = in.byte();
  node.char_type = (kind & 3) == 3 ? static_cast<std::int8_t>(kind) >> 2 : 1;
  node.cand_count = static_cast<std::int8_t>(in.byte()) % 13;
  for (std::int32_t &code : node.cand_code) {
    const std::int16_t raw = in.word();
    code = raw;
    // Codes with both top bits set name a flagged class, so that hits are
    // common; the others range over -16384..32767.
    if ((raw & 0xC000) == 0xC000 && !flagged.empty())
      code = flagged[static_cast<std::size_t>(raw & 0x3FFF) % flagged.size()];
  }
  return node;
}

// The entry that filtering `node` must exchange with entry 0, or 0 for none.
int exchanged_entry(const CHAR_NODE &node, bool on, const flag_table &flags) {
  const std::int32_t result = node.cand_code[0];
  if (!on || node.char_type != 1 || result < 0 || result >= static_cast<int>(flags.size()) ||
      flags[static_cast<std::size_t>(result)] == 0)
    return 0;
  const int n = std::min(node.cand_count, std::int32_t{OCR_MAX_CANDIDATES});
  for (int i = 1; i < n; ++i)
    if (node.cand_code[i] < promotion_bound)
      return i;
  return 0;
}

// The node's bytes, padding included, with entries 0 and `entry` of
// cand_code exchanged.
std::array<unsigned char, sizeof(CHAR_NODE)> expected_bytes(const CHAR_NODE &node, int entry) {
  std::array<unsigned char, sizeof(CHAR_NODE)> bytes;
  std::memcpy(bytes.data(), &node, sizeof node);
  if (entry != 0) {
    constexpr std::size_t codes = offsetof(CHAR_NODE, cand_code);
    constexpr std::size_t code = sizeof node.cand_code[0];
    std::swap_ranges(bytes.begin() + codes, bytes.begin() + codes + code,
                     bytes.begin() + codes + static_cast<std::size_t>(entry) * code);
  }
  return bytes;
}

void check_state(bool on, const flag_table &flags) {
  require(ocrutil::class_ii_filter_on() == on);
  const auto table = ocrutil::class_ii_flags();
  require(std::equal(table.begin(), table.end(), flags.begin()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  reader in{data, size};
  const std::uint8_t load_text = in.byte(), load_type = in.byte();
  const std::uint8_t use_text = in.byte(), use_type = in.byte();
  const std::uint8_t length = in.byte();
  const bool null_list = length == 255;
  std::string bytes;
  while (!null_list && bytes.size() < length && in.more())
    bytes.push_back(static_cast<char>(in.byte()));
  const std::string codes = bytes.c_str(); // the caller's string ends at its first zero

  set_code(load_text, load_type);
  const flag_table flags = expected_flags(codes);
  require(OCR_InitClassIIFilter(null_list ? nullptr : bytes.c_str()) == 1);
  const bool on = !codes.empty();
  check_state(on, flags);

  std::vector<int> flagged;
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (flags[i] != 0)
      flagged.push_back(static_cast<int>(i));

  set_code(use_text, use_type);
  const bool terminate_midway = (use_type & 0x80) != 0;
  std::size_t nodes = 0;
  bool terminated = false;
  while (in.more(node_bytes)) {
    if (terminate_midway && !terminated && ++nodes > 4) {
      OCR_TermClassIIFilter();
      terminated = true;
      check_state(false, flag_table{});
    }
    CHAR_NODE node = make_node(in, flagged);
    const auto expected = expected_bytes(node, exchanged_entry(node, on && !terminated, flags));
    OCR_RemoveClassIICharacter(&node);
    require(std::memcmp(&node, expected.data(), sizeof node) == 0);
  }
  check_state(on && !terminated, terminated ? flag_table{} : flags);

  OCR_TermClassIIFilter();
  SetCodeParameter(0, 0);
  return 0;
}
