// banks.cpp - memory banks: named arrays of fixed-size records.
//
// One process-wide table of 128 entries.  Handles 1-63 are ordinary banks
// whose records live in chunks the library allocates (each chunk its own
// movable, zero-filled platform block of at most 32764 record bytes plus 8
// spare, locked once for the bank's life); 65-127 are special banks laid
// over an image buffer the engine owns, one record per row; 64 is reserved
// and 0 never used.  Record i lies in chunk i / records_per_chunk at byte
// (i % records_per_chunk) * record_size: one division, one remainder, one
// table look-up.
//
//   mem_init_bank, mem_close_bank        table set-up and tear-down
//   mem_create_bank, mem_free_bank       ordinary banks (free takes both)
//   mem_get_bank, mem_store_bank         record access
//   records_from                         runs of records, for the library
//   mem_get_special_bank, mem_bank_info  special banks, table entries
//   TransferImageBufferToBank            lay an image over a special bank
//
// The bank counter is a tally of calls (every create adds 1, every free of
// a handle other than 64 subtracts 1), reported by
// get_unfreed_memory_buffer.  Every refusal goes through ErrorMessage.
//
// Guards beyond the callers' contract, so that bad arguments never reach
// outside the table or a buffer: handles below 1 are refused like handles
// not in use; a record size outside 1..32764 is refused before it is
// divided by ("Invalid record size. (size=%d)"); a row width above 32764
// is refused silently; a negative record index, an index past the end
// and a negative count to store are refused with the range message; a
// store from a null source copies nothing and returns 0; a store that
// spans chunks is copied chunk by chunk instead of past the end of the
// first.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "frame/bank_runs.hpp"
#include "frame/counters.hpp"
#include "frame/reciprocal.hpp"
#include "ocrutil/frame.h"
#include "platform/os.hpp"

namespace ocrutil {
namespace {

constexpr int table_size = OCR_BANK_TABLE_SIZE;
constexpr int reserved_handle = OCR_BANK_RESERVED;
constexpr int first_ordinary = 1;
constexpr int last_ordinary = reserved_handle - 1;
constexpr int first_special = reserved_handle + 1;
constexpr int last_special = table_size - 1;
// Record bytes a chunk may hold; also the largest record size.
constexpr int chunk_record_bytes = OCR_BANK_CHUNK_BYTES;
// Spare bytes allocated after the last record of an ordinary chunk.
constexpr int chunk_spare_bytes = 8;
// Added to an ordinary bank's chunk_span (special banks add nothing).
constexpr int ordinary_span_extra = 4;
constexpr std::size_t name_capacity = sizeof(BANK_INFO::name);

std::array<BANK_INFO, table_size> table{};
std::array<std::int32_t, table_size> in_use{};

// The look-up's division by records_per_chunk, as a multiply and shift.
std::array<reciprocal, table_size> per_chunk_reciprocal{};

bool valid_handle(int handle) noexcept {
  return handle >= 0 && handle < table_size && in_use[static_cast<std::size_t>(handle)] != 0;
}

BANK_INFO &entry(int handle) noexcept { return table[static_cast<std::size_t>(handle)]; }

// Names are kept to 31 characters; a longer name is cut the same way when
// it is stored and when it is looked up, so it finds its bank again.
struct bank_name {
  char text[name_capacity] = {};
  explicit bank_name(const char *name) noexcept {
    std::size_t n = 0;
    while (n + 1 < name_capacity && name[n] != '\0') {
      text[n] = name[n];
      ++n;
    }
  }
};

int find_by_name(const bank_name &name, int first, int last) noexcept {
  for (int h = first; h <= last; ++h)
    if (in_use[static_cast<std::size_t>(h)] != 0 && std::strcmp(entry(h).name, name.text) == 0)
      return h;
  return -1;
}

int lowest_free(int first, int last) noexcept {
  for (int h = first; h <= last; ++h)
    if (in_use[static_cast<std::size_t>(h)] == 0)
      return h;
  return -1;
}

// Byte sizes the messages report do not fit an int only for absurd
// requests; those report the largest int.
int message_size(std::uint64_t bytes) noexcept {
  return bytes > INT32_MAX ? INT32_MAX : static_cast<int>(bytes);
}

void release_chunks(os::mem_handle *handles, std::int64_t count) noexcept {
  for (std::int64_t i = 0; i < count; ++i) {
    os::global_unlock(handles[i]);
    os::global_free(handles[i]);
  }
}

// The entry names records: in use, not the reserved entry, and (for a
// special bank) with a buffer laid over it.
bool addressable(int handle) noexcept {
  return handle != reserved_handle && valid_handle(handle) && entry(handle).chunk_table != nullptr;
}

unsigned char *record_address(const BANK_INFO &bank, int index) noexcept {
  int chunk = per_chunk_reciprocal[static_cast<std::size_t>(bank.handle)].divide(index);
  // Only the end address (index == record_count, no record touched) can
  // fall beyond the last chunk, for an ordinary bank whose records fill its
  // chunks exactly; it stays an end address there.
  if (chunk >= bank.chunk_count)
    chunk = bank.chunk_count - 1;
  const int offset = (index - chunk * bank.records_per_chunk) * bank.record_size;
  return bank.chunk_table[chunk] + offset;
}

// The range check of get and store: shows the message and says whether
// records index .. index + count - 1 lie in the bank.  An index beyond the
// end address is out of range whatever the count, so a negative count
// cannot carry an index outside the bank.
bool in_range(const BANK_INFO &bank, int index, int count) noexcept {
  const std::int64_t end = std::int64_t{index} + count;
  if (index >= 0 && index <= bank.record_count && end <= bank.record_count)
    return true;
  ErrorMessage("Access out of memory range. (offset=%d)", static_cast<int>(end));
  return false;
}

} // namespace
} // namespace ocrutil

using namespace ocrutil;

extern "C" int mem_init_bank(void) noexcept {
  bank_counter = 0;
  table.fill(BANK_INFO{});
  in_use.fill(0);
  in_use[reserved_handle] = 1;
  return 1;
}

extern "C" int mem_close_bank(void) noexcept {
  for (int h = 1; h < table_size; ++h)
    if (in_use[static_cast<std::size_t>(h)] != 0)
      mem_free_bank(h);
  return 1;
}

extern "C" int mem_create_bank(const char *name, int record_size, int record_count) noexcept {
  ++bank_counter;
  if (name == nullptr)
    return -1;
  const bank_name key(name);
  if (int existing = find_by_name(key, first_ordinary, last_ordinary); existing > 0)
    return existing;

  const int handle = lowest_free(first_ordinary, last_ordinary);
  if (handle < 0) {
    ErrorMessage("Out of memory handle. (hd=%d)", reserved_handle);
    return -1;
  }
  if (record_size <= 0 || record_size > chunk_record_bytes) {
    ErrorMessage("Invalid record size. (size=%d)", record_size);
    return -1;
  }
  const int size = (record_size + 3) / 4 * 4;
  const int per_chunk = chunk_record_bytes / size;
  const std::int64_t chunks =
      record_count <= 0 ? 0 : (std::int64_t{record_count} + per_chunk - 1) / per_chunk;
  // One platform handle and one address per chunk: 4 bytes each on 32-bit
  // builds, 8 on 64-bit ones.  The messages report the size as the engine
  // knows it, 4 bytes per chunk, on every build.
  const std::uint64_t handle_bytes = static_cast<std::uint64_t>(chunks) * sizeof(os::mem_handle);
  const std::uint64_t table_bytes = static_cast<std::uint64_t>(chunks) * sizeof(unsigned char *);
  const int reported_bytes = message_size(static_cast<std::uint64_t>(chunks) * 4);

  // A bank of no chunks still gets its (empty) handle block, so it fails
  // where its chunk table of 0 bytes cannot be had.
  os::mem_handle handle_block =
      handle_bytes <= INT32_MAX
          ? os::global_alloc(static_cast<std::size_t>(std::max<std::uint64_t>(handle_bytes, 1)))
          : nullptr;
  auto *handles =
      static_cast<os::mem_handle *>(handle_block ? os::global_lock(handle_block) : nullptr);
  if (handles == nullptr) {
    if (handle_block != nullptr)
      os::global_free(handle_block);
    ErrorMessage("Not enough memory. (size=%d)", reported_bytes);
    return -1;
  }
  auto *chunk_table = static_cast<unsigned char **>(
      OCR_malloc(table_bytes <= INT32_MAX ? static_cast<int>(table_bytes) : -1));
  if (chunk_table == nullptr) {
    ErrorMessage("Not enough memory. (size=%d)", reported_bytes);
    os::global_unlock(handle_block);
    os::global_free(handle_block);
    return -1;
  }

  const std::size_t chunk_bytes = static_cast<std::size_t>(per_chunk) * size + chunk_spare_bytes;
  for (std::int64_t i = 0; i < chunks; ++i) {
    os::mem_handle chunk = os::global_alloc(chunk_bytes);
    void *address = chunk != nullptr ? os::global_lock(chunk) : nullptr;
    if (address == nullptr) {
      if (chunk != nullptr)
        os::global_free(chunk);
      release_chunks(handles, i);
      os::global_unlock(handle_block);
      os::global_free(handle_block);
      OCR_free(chunk_table);
      return -1;
    }
    handles[i] = chunk;
    chunk_table[i] = static_cast<unsigned char *>(address);
  }
  os::global_unlock(handle_block);

  BANK_INFO &bank = entry(handle);
  std::memcpy(bank.name, key.text, name_capacity);
  bank.handle = handle;
  bank.record_size = size;
  bank.record_count = record_count;
  bank.chunk_handles = handle_block;
  bank.chunk_table = chunk_table;
  bank.records_per_chunk = per_chunk;
  bank.chunk_count = static_cast<std::int32_t>(chunks);
  bank.chunk_span = per_chunk * size + ordinary_span_extra;
  per_chunk_reciprocal[static_cast<std::size_t>(handle)] = reciprocal::of(per_chunk);
  in_use[static_cast<std::size_t>(handle)] = 1;
  return handle;
}

extern "C" int mem_free_bank(int handle) noexcept {
  if (handle == reserved_handle)
    return 1;
  --bank_counter;
  if (!valid_handle(handle)) {
    ErrorMessage("Invalid memory handle. (hd=%d)", handle);
    return -1;
  }
  BANK_INFO &bank = entry(handle);
  if (handle < reserved_handle && bank.chunk_handles != nullptr) {
    auto *handles = static_cast<os::mem_handle *>(os::global_lock(bank.chunk_handles));
    if (handles != nullptr)
      release_chunks(handles, bank.chunk_count);
    os::global_unlock(bank.chunk_handles);
    os::global_free(bank.chunk_handles);
  }
  // Ordinary or special, the chunk table is ours; a special bank's image
  // buffer is the engine's and is not touched.
  OCR_free(bank.chunk_table);
  bank = BANK_INFO{};
  in_use[static_cast<std::size_t>(handle)] = 0;
  return 1;
}

namespace ocrutil {

record_run records_from(int handle, int index, int count) noexcept {
  record_run run;
  if (!addressable(handle) || count <= 0)
    return run;
  const BANK_INFO &bank = entry(handle);
  if (index < 0 || index >= bank.record_count)
    return run;
  const int chunk = per_chunk_reciprocal[static_cast<std::size_t>(handle)].divide(index);
  const int in_chunk = (chunk + 1) * bank.records_per_chunk - index;
  run.first = record_address(bank, index);
  run.stride = bank.record_size;
  run.records = std::min({count, in_chunk, bank.record_count - index});
  return run;
}

} // namespace ocrutil

extern "C" void *mem_get_bank(int handle, int index, void *, int count) noexcept {
  if (!addressable(handle)) {
    ErrorMessage("Not allocated handle. (hd=%d)", handle);
    return nullptr;
  }
  const BANK_INFO &bank = entry(handle);
  if (!in_range(bank, index, count)) {
    // A request that runs past the end gets the last record; a negative
    // index whose request ends inside the bank names no record at all.
    if (index < 0 && std::int64_t{index} + count <= bank.record_count)
      return nullptr;
    index = bank.record_count - 1;
  }
  return record_address(bank, index);
}

extern "C" int mem_store_bank(int handle, int index, const void *source, int count) noexcept {
  if (!addressable(handle)) {
    ErrorMessage("Not allocated handle. (hd=%d)", handle);
    return 0;
  }
  const BANK_INFO &bank = entry(handle);
  if (count < 0) {
    // A negative count would be a copy of negative length.
    ErrorMessage("Access out of memory range. (offset=%d)",
                 static_cast<int>(std::int64_t{index} + count));
    return 0;
  }
  if (!in_range(bank, index, count))
    return 0;
  if (source == nullptr && count > 0)
    return 0; // nothing to copy from
  // Records never straddle chunks, so the copy goes a chunk's run at a
  // time; within one chunk this is the single copy callers expect.
  const auto *from = static_cast<const unsigned char *>(source);
  while (count > 0) {
    const int run = std::min(count, bank.records_per_chunk - index % bank.records_per_chunk);
    const std::size_t bytes =
        static_cast<std::size_t>(run) * static_cast<std::size_t>(bank.record_size);
    std::memcpy(record_address(bank, index), from, bytes);
    from += bytes;
    index += run;
    count -= run;
  }
  return 1;
}

extern "C" int mem_get_special_bank(const char *name) noexcept {
  if (name == nullptr)
    return -1;
  const bank_name key(name);
  if (int existing = find_by_name(key, first_special, last_special); existing > 0)
    return existing;
  const int handle = lowest_free(first_special, last_special);
  if (handle < 0) {
    ErrorMessage("Out of memory handle. (hd=%d)", table_size);
    return -1;
  }
  in_use[static_cast<std::size_t>(handle)] = 1;
  BANK_INFO &bank = entry(handle);
  bank.handle = handle;
  std::memcpy(bank.name, key.text, name_capacity);
  return handle;
}

extern "C" BANK_INFO *mem_bank_info(int handle) noexcept {
  if (handle == reserved_handle || (handle > 0 && valid_handle(handle)))
    return &entry(handle);
  ErrorMessage("Invalid memory handle. (hd=%d)", handle);
  return nullptr;
}

extern "C" int TransferImageBufferToBank(void *buffer, const char *name, std::uint16_t width,
                                         std::uint16_t rows, int *handle_out) noexcept {
  if (buffer == nullptr || width == 0 || rows == 0 || width > chunk_record_bytes)
    return 0;
  const int handle = mem_get_special_bank(name);
  if (handle < 0)
    return 0;
  BANK_INFO &bank = entry(handle);
  if (handle_out != nullptr)
    *handle_out = handle;
  if (bank.chunk_table != nullptr) {
    OCR_free(bank.chunk_table);
    bank.chunk_table = nullptr;
  }
  const int per_chunk = chunk_record_bytes / width;
  // One more than the whole chunks, also when rows is an exact multiple.
  const int chunks = rows / per_chunk + 1;
  const int span = per_chunk * width;
  auto *chunk_table =
      static_cast<unsigned char **>(OCR_malloc(chunks * static_cast<int>(sizeof(unsigned char *))));
  if (chunk_table == nullptr) {
    // No buffer is laid over the bank now: it names no records.  The bank
    // stays in use (its handle has been reported) for the next attempt.
    bank.record_size = bank.record_count = bank.records_per_chunk = 0;
    bank.chunk_count = bank.chunk_span = 0;
    return 0;
  }
  auto *rows_start = static_cast<unsigned char *>(buffer);
  for (int i = 0; i < chunks; ++i)
    chunk_table[i] = rows_start + static_cast<std::ptrdiff_t>(i) * span;
  bank.chunk_count = chunks;
  bank.chunk_span = span;
  bank.record_size = width;
  bank.record_count = rows;
  bank.records_per_chunk = per_chunk;
  bank.chunk_table = chunk_table;
  per_chunk_reciprocal[static_cast<std::size_t>(handle)] = reciprocal::of(per_chunk);
  return 1;
}
