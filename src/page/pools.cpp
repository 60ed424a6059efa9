// pools.cpp - the nine node pools: free lists of fixed-size records fed by
// ordinary memory banks.
//
// One implementation serves every kind; the kinds differ only in the row of
// the pool table below (bank name, records per bank, trace lines) and in
// their record type.  A pool's free list is threaded through the records'
// own `next` fields.  A take pops the head and zero-fills the record; a
// give-back pushes it without clearing it (a component's next2 excepted).
// When a take finds the list empty the pool opens one more bank, up to ten,
// and threads all its records at once, from index 0 up, so the bank's
// highest index is handed out first.  Closing a pool releases its banks by
// handle, with every record in them.
//
//   <kind>_node_open, _alloc, _free, _close   the internal steps (pools.hpp)
//   init_<kind>, close_<kind>                  exported, for all nine kinds
//   pool_testing::free_records, free_list_head, banks
//
// Takes and give-backs are constant-time list operations; the platform's
// allocator is reached only when a bank is opened.

#include "page/pools.hpp"

#include <array>
#include <cstring>
#include <string_view>
#include <tuple>
#include <utility>

#include "ocrutil/frame.h"
#include "ocrutil/page.h"

namespace ocrutil {
namespace {

using std::string_view_literals::operator""sv;

// Record types in the order of node_kind.
using node_types = std::tuple<BLOCK_NODE, SUBBLOCK_NODE, LINE_NODE, WORD_NODE, CHAR_NODE, CPNT_NODE,
                              RECORD_NODE, RTF_RECORD_NODE, SBLK_RECORD_NODE>;
static_assert(std::tuple_size_v<node_types> == node_kind_count);

template <node_kind K> using node_t = std::tuple_element_t<static_cast<std::size_t>(K), node_types>;

constexpr std::size_t index_of(node_kind kind) { return static_cast<std::size_t>(kind); }

struct kind_info {
  // The bank name with its last letter, Z, standing for the bank's number.
  std::string_view bank_name_template;
  std::size_t record_size;
  int records_per_bank;
  // Names the kind in "<word> free list is empty\n".
  const char *exhaustion_word;
  // Written when a bank cannot be created.
  const char *open_failure_line;
  // Written by init_<kind> when no bank was opened.
  const char *init_failure_line;
};

constexpr std::array<kind_info, node_kind_count> kinds = {{
    {"BLOCK_LISTZ", sizeof(BLOCK_NODE), 10, "block", "block_node_open() error\n",
     "block_node_open() error\n"},
    {"SUBBLOCK_LISTZ", sizeof(SUBBLOCK_NODE), 1000, "subblock", "subblock_node_open() error\n",
     "subblock_node_open() error\n"},
    {"LINE_LISTZ", sizeof(LINE_NODE), 1000, "line", "line_node_open() error\n",
     "line_node_open() error\n"},
    {"WORD_LISTZ", sizeof(WORD_NODE), 2000, "word", "word_node_open() error\n",
     "word_node_open() error\n"},
    {"CHAR_LISTZ", sizeof(CHAR_NODE), 4000, "char", "char_node_open() error\n",
     "char_node_open() error\n"},
    {"CPNT_LISTZ", sizeof(CPNT_NODE), 10000, "cpnt", "cpnt_node_open() error\n",
     "cpnt_node_open() error\n"},
    {"RECORD_LISTZ", sizeof(RECORD_NODE), 400, "record", "record_node_open() error\n",
     "record_node_open() error\n"},
    // The init line of this kind has a blank after "rtf", unlike its open
    // line; the engine's logs carry both forms.
    {"RTF_RECORD_LISTZ", sizeof(RTF_RECORD_NODE), 400, "rtf record",
     "rtf_record_node_open() error\n", "rtf record_node_open() error\n"},
    {"SBLK_RECORD_LISTZ", sizeof(SBLK_RECORD_NODE), 400, "sblk record",
     "sblk_record_node_open() error\n", "sblk_record_node_open() error\n"},
}};

// Room for a bank name, as in BANK_INFO.
constexpr std::size_t bank_name_bytes = sizeof(BANK_INFO::name);

constexpr bool table_is_sound() {
  for (const kind_info &k : kinds) {
    const std::string_view t = k.bank_name_template;
    // One digit replaces the trailing Z, and nothing else is a Z.
    if (t.empty() || t.back() != 'Z' || t.find('Z') != t.size() - 1 || t.size() >= bank_name_bytes)
      return false;
    // Banks round record sizes up to a multiple of 4; the pool's records
    // must keep their own size there.
    if (k.record_size % 4 != 0 || k.record_size > OCR_BANK_CHUNK_BYTES || k.records_per_bank < 1)
      return false;
  }
  return true;
}
static_assert(table_is_sound());
static_assert(kinds[index_of(node_kind::block)].records_per_bank * max_pool_banks == 100);
static_assert(kinds[index_of(node_kind::cpnt)].records_per_bank * max_pool_banks == 100000);
static_assert(kinds[index_of(node_kind::rtf_record)].init_failure_line ==
              "rtf record_node_open() error\n"sv);
static_assert(kinds[index_of(node_kind::subblock)].bank_name_template == "SUBBLOCK_LISTZ"sv);
static_assert(max_pool_banks <= 10, "one decimal digit numbers a pool's banks");

struct pool_state {
  void *head = nullptr; // first free record, of the pool's own type
  int bank_count = 0;
  std::array<int, max_pool_banks> banks{};
};

std::array<pool_state, node_kind_count> pools{};

template <node_kind K> constexpr const kind_info &kind_of() { return kinds[index_of(K)]; }
template <node_kind K> pool_state &pool_of() { return pools[index_of(K)]; }

// A bank made by someone else under a pool's name is used only if its
// records are large enough and many enough; threading a smaller one would
// write past its records.
bool bank_fits(int handle, std::size_t record_size, int record_count) noexcept {
  const BANK_INFO *info = mem_bank_info(handle);
  return info != nullptr && info->record_size >= static_cast<int>(record_size) &&
         info->record_count >= record_count;
}

template <node_kind K> int open() noexcept {
  using node = node_t<K>;
  constexpr const kind_info &kind = kind_of<K>();
  static_assert(kind.record_size == sizeof(node));
  pool_state &pool = pool_of<K>();
  if (pool.bank_count >= max_pool_banks)
    return -1;

  char name[bank_name_bytes] = {};
  kind.bank_name_template.copy(name, kind.bank_name_template.size());
  name[kind.bank_name_template.size() - 1] = static_cast<char>('0' + pool.bank_count);

  const int handle =
      mem_create_bank(name, static_cast<int>(kind.record_size), kind.records_per_bank);
  if (handle < 0 || !bank_fits(handle, kind.record_size, kind.records_per_bank)) {
    OCR_printf("%s", kind.open_failure_line);
    return -1;
  }
  auto *head = static_cast<node *>(pool.head);
  for (int i = 0; i < kind.records_per_bank; ++i) {
    auto *record = static_cast<node *>(mem_get_bank(handle, i, nullptr, 1));
    record->next = head;
    head = record;
  }
  pool.head = head;
  pool.banks[static_cast<std::size_t>(pool.bank_count)] = handle;
  ++pool.bank_count;
  return handle;
}

// Zero-fills a record of `Size` bytes.  One memset of a mid-sized constant
// length is expanded by compilers into a string instruction that is slow to
// start on many x86 cores (several times the cost of the rest of a take);
// in 32-byte pieces it becomes a few plain vector stores.
template <std::size_t Size> void zero_fill(void *record) noexcept {
  constexpr std::size_t piece = 32;
  auto *bytes = static_cast<unsigned char *>(record);
  [bytes]<std::size_t... I>(std::index_sequence<I...>) {
    (std::memset(bytes + I * piece, 0, piece), ...);
  }
  (std::make_index_sequence<Size / piece>{});
  if constexpr (Size % piece != 0)
    std::memset(bytes + Size - Size % piece, 0, Size % piece);
}

template <node_kind K> node_t<K> *take() noexcept {
  using node = node_t<K>;
  pool_state &pool = pool_of<K>();
  if (pool.head == nullptr) [[unlikely]] {
    if (open<K>() < 0) {
      OCR_printf("%s free list is empty\n", kind_of<K>().exhaustion_word);
      return nullptr;
    }
  }
  auto *record = static_cast<node *>(pool.head);
  pool.head = record->next;
  zero_fill<sizeof(node)>(record);
  return record;
}

template <node_kind K> int give(node_t<K> *record) noexcept {
  // The -1 address is what a failed allocation handed out; it is no record.
  if (record == nullptr || record == OCR_ALLOC_FAILED)
    return -1;
  if constexpr (K == node_kind::cpnt)
    record->next2 = nullptr;
  pool_state &pool = pool_of<K>();
  record->next = static_cast<node_t<K> *>(pool.head);
  pool.head = record;
  return 1;
}

template <node_kind K> int close() noexcept {
  pool_state &pool = pool_of<K>();
  for (int i = 0; i < pool.bank_count; ++i)
    mem_free_bank(pool.banks[static_cast<std::size_t>(i)]);
  pool = pool_state{};
  return 1;
}

template <node_kind K> int init() noexcept {
  if (open<K>() < 0) {
    OCR_printf("%s", kind_of<K>().init_failure_line);
    return -1;
  }
  return 1;
}

template <node_kind K> int count_free() noexcept {
  const int capacity = kind_of<K>().records_per_bank * pool_of<K>().bank_count;
  int n = 0;
  for (auto *r = static_cast<const node_t<K> *>(pool_of<K>().head); r != nullptr; r = r->next)
    if (++n > capacity)
      return -1;
  return n;
}

constexpr auto free_counters = []<std::size_t... I>(std::index_sequence<I...>) {
  return std::array<int (*)() noexcept, sizeof...(I)>{&count_free<static_cast<node_kind>(I)>...};
}
(std::make_index_sequence<node_kind_count>{});

} // namespace

int block_node_open() noexcept { return open<node_kind::block>(); }
BLOCK_NODE *block_node_alloc() noexcept { return take<node_kind::block>(); }
int block_node_free(BLOCK_NODE *node) noexcept { return give<node_kind::block>(node); }
int block_node_close() noexcept { return close<node_kind::block>(); }

int subblock_node_open() noexcept { return open<node_kind::subblock>(); }
SUBBLOCK_NODE *subblock_node_alloc() noexcept { return take<node_kind::subblock>(); }
int subblock_node_free(SUBBLOCK_NODE *node) noexcept { return give<node_kind::subblock>(node); }
int subblock_node_close() noexcept { return close<node_kind::subblock>(); }

int line_node_open() noexcept { return open<node_kind::line>(); }
LINE_NODE *line_node_alloc() noexcept { return take<node_kind::line>(); }
int line_node_free(LINE_NODE *node) noexcept { return give<node_kind::line>(node); }
int line_node_close() noexcept { return close<node_kind::line>(); }

int word_node_open() noexcept { return open<node_kind::word>(); }
WORD_NODE *word_node_alloc() noexcept { return take<node_kind::word>(); }
int word_node_free(WORD_NODE *node) noexcept { return give<node_kind::word>(node); }
int word_node_close() noexcept { return close<node_kind::word>(); }

int char_node_open() noexcept { return open<node_kind::character>(); }
CHAR_NODE *char_node_alloc() noexcept { return take<node_kind::character>(); }
int char_node_free(CHAR_NODE *node) noexcept { return give<node_kind::character>(node); }
int char_node_close() noexcept { return close<node_kind::character>(); }

int cpnt_node_open() noexcept { return open<node_kind::cpnt>(); }
CPNT_NODE *cpnt_node_alloc() noexcept { return take<node_kind::cpnt>(); }
int cpnt_node_free(CPNT_NODE *node) noexcept { return give<node_kind::cpnt>(node); }
int cpnt_node_close() noexcept { return close<node_kind::cpnt>(); }

int record_node_open() noexcept { return open<node_kind::record>(); }
RECORD_NODE *record_node_alloc() noexcept { return take<node_kind::record>(); }
int record_node_free(RECORD_NODE *node) noexcept { return give<node_kind::record>(node); }
int record_node_close() noexcept { return close<node_kind::record>(); }

int rtf_record_node_open() noexcept { return open<node_kind::rtf_record>(); }
RTF_RECORD_NODE *rtf_record_node_alloc() noexcept { return take<node_kind::rtf_record>(); }
int rtf_record_node_free(RTF_RECORD_NODE *node) noexcept {
  return give<node_kind::rtf_record>(node);
}
int rtf_record_node_close() noexcept { return close<node_kind::rtf_record>(); }

int sblk_record_node_open() noexcept { return open<node_kind::sblk_record>(); }
SBLK_RECORD_NODE *sblk_record_node_alloc() noexcept { return take<node_kind::sblk_record>(); }
int sblk_record_node_free(SBLK_RECORD_NODE *node) noexcept {
  return give<node_kind::sblk_record>(node);
}
int sblk_record_node_close() noexcept { return close<node_kind::sblk_record>(); }

namespace pool_testing {

int free_records(node_kind kind) noexcept { return free_counters[index_of(kind)](); }

const void *free_list_head(node_kind kind) noexcept { return pools[index_of(kind)].head; }

std::span<const int> banks(node_kind kind) noexcept {
  const pool_state &pool = pools[index_of(kind)];
  return {pool.banks.data(), static_cast<std::size_t>(pool.bank_count)};
}

} // namespace pool_testing
} // namespace ocrutil

using namespace ocrutil;

extern "C" int init_block(void) noexcept { return init<node_kind::block>(); }
extern "C" int close_block(void) noexcept { return close<node_kind::block>(); }
extern "C" int init_subblock(void) noexcept { return init<node_kind::subblock>(); }
extern "C" int close_subblock(void) noexcept { return close<node_kind::subblock>(); }
extern "C" int init_line(void) noexcept { return init<node_kind::line>(); }
extern "C" int close_line(void) noexcept { return close<node_kind::line>(); }
extern "C" int init_word(void) noexcept { return init<node_kind::word>(); }
extern "C" int close_word(void) noexcept { return close<node_kind::word>(); }
extern "C" int init_char(void) noexcept { return init<node_kind::character>(); }
extern "C" int close_char(void) noexcept { return close<node_kind::character>(); }
extern "C" int init_cpnt(void) noexcept { return init<node_kind::cpnt>(); }
extern "C" int close_cpnt(void) noexcept { return close<node_kind::cpnt>(); }
extern "C" int init_record(void) noexcept { return init<node_kind::record>(); }
extern "C" int close_record(void) noexcept { return close<node_kind::record>(); }
extern "C" int init_rtf_record(void) noexcept { return init<node_kind::rtf_record>(); }
extern "C" int close_rtf_record(void) noexcept { return close<node_kind::rtf_record>(); }
extern "C" int init_sblk_record(void) noexcept { return init<node_kind::sblk_record>(); }
extern "C" int close_sblk_record(void) noexcept { return close<node_kind::sblk_record>(); }
