// allocation.cpp - node allocation for the engine: one function per kind,
// and ready-filled blank and tab characters.
//
// Each allocation takes a zero-filled record from its kind's pool.  When
// the pool has none it writes its failure line to the trace channel and
// returns OCR_ALLOC_FAILED, the address -1, which callers compare against
// (not null).  The only non-zero field of a fresh node is char_type, -1 in
// a character.
//
//   block_alloc, subblock_alloc, line_alloc, word_alloc, char_alloc,
//   cpnt_alloc, record_alloc, rtf_record_alloc, sblk_record_alloc
//   NewBlankChar (OCR_ALLOC_FAILED on failure), NewTabChar (null on failure)

#include "ocrutil/frame.h"
#include "ocrutil/page.h"
#include "page/pools.hpp"

namespace ocrutil {
namespace {

// char_type of a character nobody has classified yet.
constexpr int fresh_char_type = -1;
// A blank: one candidate, the single-byte space (code 32, coded as -32).
constexpr int blank_code = -32;
// A tab: one candidate, the single-byte character 94 (coded as -94).
constexpr int tab_code = -94;
constexpr int tab_char_type = 18;

template <typename Node> Node *allocate(Node *(*take)() noexcept, const char *failure_line) {
  Node *node = take();
  if (node == nullptr) {
    OCR_printf("%s", failure_line);
    return static_cast<Node *>(OCR_ALLOC_FAILED);
  }
  return node; // zero-filled: list heads and next are already null
}

} // namespace
} // namespace ocrutil

using namespace ocrutil;

extern "C" BLOCK_NODE *block_alloc(void) noexcept {
  return allocate(block_node_alloc, "block_node_alloc err\n");
}

// The sub-block kind reports its failure with the open line, not an
// alloc line.
extern "C" SUBBLOCK_NODE *subblock_alloc(void) noexcept {
  return allocate(subblock_node_alloc, "subblock_node_open() error\n");
}

extern "C" LINE_NODE *line_alloc(void) noexcept {
  return allocate(line_node_alloc, "line_node_alloc err\n");
}

extern "C" WORD_NODE *word_alloc(void) noexcept {
  return allocate(word_node_alloc, "word_node_alloc err\n");
}

extern "C" CHAR_NODE *char_alloc(void) noexcept {
  CHAR_NODE *ch = allocate(char_node_alloc, "char_node_alloc err\n");
  if (ch != OCR_ALLOC_FAILED)
    ch->char_type = fresh_char_type;
  return ch;
}

extern "C" CPNT_NODE *cpnt_alloc(void) noexcept {
  return allocate(cpnt_node_alloc, "cpnt_node_alloc err\n");
}

extern "C" RECORD_NODE *record_alloc(void) noexcept {
  return allocate(record_node_alloc, "record_node_alloc err\n");
}

extern "C" RTF_RECORD_NODE *rtf_record_alloc(void) noexcept {
  return allocate(rtf_record_node_alloc, "rtf_record_node_alloc err\n");
}

extern "C" SBLK_RECORD_NODE *sblk_record_alloc(void) noexcept {
  return allocate(sblk_record_node_alloc, "sblk_record_node_alloc err\n");
}

extern "C" CHAR_NODE *NewBlankChar(void) noexcept {
  CHAR_NODE *ch = char_alloc();
  if (ch == OCR_ALLOC_FAILED)
    return ch;
  ch->cand_count = 1;
  ch->cand_code[0] = blank_code;
  ch->char_type = OCR_CHAR_TYPE_BLANK;
  return ch;
}

extern "C" CHAR_NODE *NewTabChar(void) noexcept {
  CHAR_NODE *ch = char_alloc();
  if (ch == OCR_ALLOC_FAILED)
    return nullptr; // unlike NewBlankChar, a tab reports failure as null
  ch->cand_count = 1;
  ch->cand_code[0] = tab_code;
  ch->char_type = tab_char_type;
  return ch;
}
