// Long random sequences of bank calls checked step by step against a small
// reference model kept here: results, record contents, messages and both
// tallies after every call.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ocrutil/frame.h"
#include "platform/os.hpp"
#include "support/capture.hpp"
#include "support/tallies.hpp"

namespace ocrutil::test {
namespace {

// One bank as the model sees it. An ordinary bank owns a copy of its records in bytes, while a
// special bank only points at the image handed over by transfer and has no size or count until
// then.
struct model_bank {
  std::string name;
  bool special = false;
  int size = 0;      // record bytes (rounded for ordinary banks, row width for special)
  int count = 0;     // records
  bool laid = false; // special: a buffer is laid over it
  unsigned char *buffer = nullptr;  // special: the engine's image
  std::vector<unsigned char> bytes; // ordinary: every record's content
};

// Predicts result, messages and tallies of each bank call. An entry in banks means that the handle
// is in use. Each method keeps the order of the checks, since that order decides which message
// appears and which counter has already moved when a call is refused.
class model {
public:
  std::map<int, model_bank> banks;
  // Create calls minus free calls, not the number of live banks: refused and repeated creates
  // raise it too, and freeing an unused handle lowers it.
  int bank_counter = 0;
  int allocations = 0;
  std::vector<std::string> expected_messages;

  void message(const std::string &text) { expected_messages.push_back(text); }

  // Names are matched within one kind only, so an ordinary and a special bank may share a name.
  int find(const std::string &name, bool special) const {
    for (const auto &[h, b] : banks)
      if (b.special == special && b.name == name)
        return h;
    return -1;
  }
  int lowest_free(int first, int last) const {
    for (int h = first; h <= last; ++h)
      if (!banks.count(h))
        return h;
    return -1;
  }
  // A special bank can be read or written only once a buffer is laid over it; until then get and
  // store treat its handle as not allocated.
  bool addressable(int h) const {
    auto it = banks.find(h);
    return it != banks.end() && (!it->second.special || it->second.laid);
  }

  int create(const std::string &name, int size, int count) {
    ++bank_counter;
    // A known name wins over all later checks: creating it again with size -8 or count 0 still
    // gives the existing handle, with no message and the old size kept.
    if (int h = find(name, false); h > 0)
      return h;
    const int h = lowest_free(1, 63);
    if (h < 0) {
      message("Out of memory handle. (hd=64)");
      return -1;
    }
    if (size <= 0 || size > 32764) {
      message("Invalid record size. (size=" + std::to_string(size) + ")");
      return -1;
    }
    // Counted before the record count is checked, so a create refused for count 0 raises this
    // tally although no bank is made.
    ++allocations; // the chunk table
    if (count <= 0) {
      message("Not enough memory. (size=0)");
      return -1;
    }
    model_bank b;
    b.name = name;
    // Rounds up to a multiple of 4: 1 becomes 4, 10 becomes 12, and the largest size, 32764,
    // stays.
    b.size = (size + 3) / 4 * 4;
    b.count = count;
    b.bytes.assign(static_cast<std::size_t>(b.size) * count, 0);
    banks[h] = b;
    return h;
  }

  // Freeing the reserved handle 64 succeeds and leaves both tallies alone; any other handle lowers
  // the bank counter even if it is not in use.
  int free_bank(int h) {
    if (h == 64)
      return 1;
    --bank_counter;
    auto it = banks.find(h);
    if (it == banks.end()) {
      message("Invalid memory handle. (hd=" + std::to_string(h) + ")");
      return -1;
    }
    // A special bank that never got a buffer holds no allocation to give back.
    if (!it->second.special || it->second.laid)
      --allocations;
    banks.erase(it);
    return 1;
  }

  // Special banks take handles 65 to 127 and leave the bank counter untouched.
  int special(const std::string &name) {
    if (int h = find(name, true); h > 0)
      return h;
    const int h = lowest_free(65, 127);
    if (h < 0) {
      message("Out of memory handle. (hd=128)");
      return -1;
    }
    model_bank b;
    b.name = name;
    b.special = true;
    banks[h] = b;
    return h;
  }

  int transfer(unsigned char *buffer, const std::string &name, int width, int rows) {
    if (buffer == nullptr || width == 0 || rows == 0)
      return 0; // refused silently, nothing made
    const int h = special(name);
    if (h < 0)
      return 0;
    model_bank &b = banks[h];
    // Laying a new buffer over an old one releases one allocation and makes one, so the tally ends
    // where it was.
    if (b.laid)
      --allocations;
    ++allocations;
    b.laid = true;
    b.buffer = buffer;
    b.size = width;
    b.count = rows;
    return h;
  }
};

// Eight names allow at most eight banks of each kind at once, so repeats are frequent and the
// handles given out stay within 1 to 8 and 65 to 72.
const char *const names[] = {"alpha", "beta", "gamma", "delta", "BLOCK_LIST0", "x", "", "alpha2"};
const int sizes[] = {1, 3, 4, 10, 100, 1000, 5000, 32764, 0, 40000, -8};
const int counts[] = {1, 2, 5, 50, 200, 0, -3};
const int widths[] = {1, 8, 100, 4000, 0};
const int row_counts[] = {1, 10, 300, 0};

// Each step asks the model first, then makes the same call on the engine and compares. A failed
// ASSERT returns from this function, which ends the sequence, since model and engine no longer
// agree.
void run_sequence(unsigned seed, int steps) {
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937 rng(seed);
  // A plain remainder, because the output of mt19937 is fixed by the standard while that of the
  // library distributions is not; a seed thus gives the same calls everywhere.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Each image holds the largest transfer, 4000 by 300, so every row of a special bank lies inside
  // it.
  std::vector<std::vector<unsigned char>> images(3, std::vector<unsigned char>(4000 * 300));

  report_capture capture;
  mem_init_bank();
  model m;
  // The starting tally is read after mem_init_bank, so the model follows only the changes from
  // there on.
  m.allocations = allocation_count();

  // Picks a handle in use three times out of four, otherwise one from a list of reserved,
  // out-of-range and possibly free handles.
  auto some_handle = [&]() {
    if (!m.banks.empty() && pick(4) != 0) {
      auto it = m.banks.begin();
      std::advance(it, pick(static_cast<int>(m.banks.size())));
      return it->first;
    }
    const int odd[] = {0, 64, -3, 128, 200, 1, 2, 65, 66, 127};
    return odd[pick(10)];
  };

  for (int step = 0; step < steps; ++step) {
    capture.clear();
    m.expected_messages.clear();
    const int what = pick(9);
    std::string call;
    switch (what) {
    case 0: {
      const std::string name = names[pick(8)];
      const int size = sizes[pick(11)], count = counts[pick(7)];
      call = "create " + name + " " + std::to_string(size) + " " + std::to_string(count);
      const int expected = m.create(name, size, count);
      ASSERT_EQ(mem_create_bank(name.c_str(), size, count), expected) << call;
      break;
    }
    case 1: {
      const int h = some_handle();
      call = "free " + std::to_string(h);
      const int expected = m.free_bank(h);
      ASSERT_EQ(mem_free_bank(h), expected) << call;
      break;
    }
    case 2:
    case 3: {
      const int h = some_handle();
      const model_bank *b = m.addressable(h) ? &m.banks[h] : nullptr;
      int index = b ? pick(b->count + 3) : pick(5);
      const int n = pick(3);
      // (negative arguments have their own tests; the model keeps to the
      // callers' contract)
      call = "get " + std::to_string(h) + " " + std::to_string(index) + " " + std::to_string(n);
      auto *p = static_cast<unsigned char *>(mem_get_bank(h, index, nullptr, n));
      if (b == nullptr) {
        m.message("Not allocated handle. (hd=" + std::to_string(h) + ")");
        ASSERT_EQ(p, nullptr) << call;
        break;
      }
      // A get past the end reports the sum but still yields the last record: with count 5, index 4
      // and n 2 the message says offset=6 and the address is that of record 4.
      if (index + n > b->count) {
        m.message("Access out of memory range. (offset=" + std::to_string(index + n) + ")");
        index = b->count - 1;
      }
      ASSERT_NE(p, nullptr) << call;
      if (b->special) {
        ASSERT_EQ(p, b->buffer + static_cast<std::ptrdiff_t>(index) * b->size) << call;
        break;
      }
      if (index == b->count)
        break; // no record touched: the end address, nothing to read or write
      // The record holds what the model says; then write a new pattern.
      unsigned char *mine = m.banks[h].bytes.data() + static_cast<std::size_t>(index) * b->size;
      ASSERT_EQ(std::memcmp(p, mine, static_cast<std::size_t>(b->size)), 0) << call;
      const auto fill = static_cast<unsigned char>(rng());
      // The same pattern goes into both copies, so a later get shows whether other calls disturbed
      // this record.
      std::memset(p, fill, static_cast<std::size_t>(b->size));
      std::memset(mine, fill, static_cast<std::size_t>(b->size));
      break;
    }
    case 4: {
      const int h = some_handle();
      const model_bank *b = m.addressable(h) ? &m.banks[h] : nullptr;
      const int index = b ? pick(b->count + 2) : 0;
      const int n = 1 + pick(3);
      call = "store " + std::to_string(h) + " " + std::to_string(index) + " " + std::to_string(n);
      const int width = b ? b->size : 4;
      std::vector<unsigned char> source(static_cast<std::size_t>(width) * n);
      for (auto &c : source)
        c = static_cast<unsigned char>(rng());
      int expected = 1;
      if (b == nullptr) {
        m.message("Not allocated handle. (hd=" + std::to_string(h) + ")");
        expected = 0;
      } else if (index + n > b->count) {
        m.message("Access out of memory range. (offset=" + std::to_string(index + n) + ")");
        expected = 0;
      }
      ASSERT_EQ(mem_store_bank(h, index, source.data(), n), expected) << call;
      if (expected == 1) {
        unsigned char *target =
            b->special ? b->buffer + static_cast<std::ptrdiff_t>(index) * b->size
                       : m.banks[h].bytes.data() + static_cast<std::size_t>(index) * b->size;
        // The image is shared with the engine, so its new content can be checked at once; an
        // ordinary store is copied into the model and checked by a later get.
        if (b->special)
          ASSERT_EQ(std::memcmp(target, source.data(), source.size()), 0) << call;
        else
          std::memcpy(target, source.data(), source.size());
      }
      break;
    }
    case 5: {
      const std::string name = names[pick(8)];
      call = "special " + name;
      const int expected = m.special(name);
      ASSERT_EQ(mem_get_special_bank(name.c_str()), expected) << call;
      break;
    }
    case 6: {
      const int which = pick(4);
      unsigned char *image = which < 3 ? images[static_cast<std::size_t>(which)].data() : nullptr;
      const std::string name = names[pick(8)];
      const int width = widths[pick(5)], rows = row_counts[pick(4)];
      call = "transfer " + name + " " + std::to_string(width) + " " + std::to_string(rows);
      // A value that is no handle, to show that a refused transfer leaves the output argument
      // unwritten.
      int handle = -99;
      const int h = m.transfer(image, name, width, rows);
      ASSERT_EQ(TransferImageBufferToBank(image, name.c_str(), static_cast<std::uint16_t>(width),
                                          static_cast<std::uint16_t>(rows), &handle),
                h > 0 ? 1 : 0)
          << call;
      ASSERT_EQ(handle, h > 0 ? h : -99) << call;
      break;
    }
    case 7: {
      const int h = some_handle();
      call = "info " + std::to_string(h);
      const BANK_INFO *info = mem_bank_info(h);
      if (h == 64) {
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->handle, 0);
      } else if (!m.banks.count(h)) {
        m.message("Invalid memory handle. (hd=" + std::to_string(h) + ")");
        ASSERT_EQ(info, nullptr) << call;
      } else {
        const model_bank &b = m.banks[h];
        ASSERT_NE(info, nullptr) << call;
        ASSERT_EQ(info->handle, h) << call;
        ASSERT_EQ(info->name, b.name) << call;
        ASSERT_EQ(info->record_size, b.laid || !b.special ? b.size : 0) << call;
        ASSERT_EQ(info->record_count, b.laid || !b.special ? b.count : 0) << call;
      }
      break;
    }
    case 8:
      if (pick(20) != 0)
        continue; // closing is rare, or the table would stay nearly empty
      call = "close";
      // The iterator moves on before free_bank erases its entry. Going through free_bank lowers
      // the bank counter once per bank instead of resetting it to zero.
      for (auto it = m.banks.begin(); it != m.banks.end();)
        m.free_bank((it++)->first);
      ASSERT_EQ(mem_close_bank(), 1);
      // mem_free_bank is called for every handle in use, 64 excepted.
      break;
    }
    ASSERT_EQ(capture.texts(), m.expected_messages) << call;
    const tallies now = read_tallies();
    ASSERT_EQ(now.banks, m.bank_counter) << call;
    ASSERT_EQ(now.allocations, m.allocations) << call;
  }
  mem_close_bank();
}

TEST(BanksModel, RandomSequencesAgreeWithTheModel) {
  // Taken before any bank exists, so the final comparison shows that closing returned every block,
  // including those of refused creates.
  const long live = os::testing::live_blocks();
  for (unsigned seed : {1u, 2u, 3u, 20261222u})
    run_sequence(seed, 20000);
  EXPECT_EQ(os::testing::live_blocks(), live);
}

} // namespace
} // namespace ocrutil::test
