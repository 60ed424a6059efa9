/*
 * ocrutil/frame.h - the runtime frame: messages, the error word, the
 * engine's hooks, counted memory and memory banks.
 *
 * Nothing here needs set-up except the bank table, which mem_init_bank
 * clears before any other bank call.  All state is process-wide and
 * unlocked: call from one thread at a time.
 */
#ifndef OCRUTIL_FRAME_H
#define OCRUTIL_FRAME_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Messages and error state ------------------------------------------ */

/* Formats the text (at most 1023 characters; a longer text is cut) and
 * shows it in a modal box with the caption "Error" and the error icon.
 * Returns 0 whatever the user does. */
OCRUTIL_API int OCRUTIL_CDECL InformMessage(const char *format, ...) OCRUTIL_NOEXCEPT;

/* As InformMessage, with the caption "Message" and the information icon.
 * The library's own memory and bank failures are reported through this
 * one.  Returns 0. */
OCRUTIL_API int OCRUTIL_CDECL ErrorMessage(const char *format, ...) OCRUTIL_NOEXCEPT;

/* The trace channel: accepts a formatted line and discards it.  Returns 0. */
OCRUTIL_API int OCRUTIL_CDECL OCR_printf(const char *format, ...) OCRUTIL_NOEXCEPT;

/* Image display hook of the engine: does nothing. */
OCRUTIL_API void OCRUTIL_CDECL Display_Image(OCRUTIL_ANY_ARGS) OCRUTIL_NOEXCEPT;

/* Stores the low 16 bits of code in the error word and returns them as a
 * signed value (70000 gives 4464, 65535 gives -1). */
OCRUTIL_API int16_t OCRUTIL_CDECL set_OCR_error(int code) OCRUTIL_NOEXCEPT;

/* Returns the error word (0 until set_OCR_error is called). */
OCRUTIL_API int16_t OCRUTIL_CDECL get_OCR_error(void) OCRUTIL_NOEXCEPT;

/* Timer hook: does nothing and returns 1, whatever the arguments. */
OCRUTIL_API int OCRUTIL_CDECL OCR_Timer(OCRUTIL_ANY_ARGS) OCRUTIL_NOEXCEPT;

/* Page-trace hook: the same routine as OCR_Timer under a second name. */
OCRUTIL_API int OCRUTIL_CDECL TracePageInformation(OCRUTIL_ANY_ARGS) OCRUTIL_NOEXCEPT;

/* ---- Counted memory ------------------------------------------------------ */

/* Returns a zero-filled block of size bytes that keeps its address until it
 * is resized or released, or null.  A failed request of a positive size
 * shows "OCR_malloc Fail (size=%d)"; a size of 0 or less returns null
 * silently.  Every call, failed or not, adds 1 to the allocation counter. */
OCRUTIL_API void *OCRUTIL_CDECL OCR_malloc(int size) OCRUTIL_NOEXCEPT;

/* Resizes a block of OCR_malloc/OCR_realloc (null makes a new one).  The
 * content is kept, growth is zero-filled, and the block may move.  On
 * failure of a positive size "OCR_realloc Fail (size=%d)" is shown and null
 * returned.  A size of 0 or less returns null silently.  Whenever null comes
 * back the old block stays allocated, unchanged and the caller's (release
 * it with OCR_free; OCR_free of the null result is harmless).  Never moves
 * the allocation counter. */
OCRUTIL_API void *OCRUTIL_CDECL OCR_realloc(void *block, int size) OCRUTIL_NOEXCEPT;

/* Releases a block of OCR_malloc/OCR_realloc and subtracts 1 from the
 * allocation counter; null is a no-op that leaves the counter.  Returns
 * null. */
OCRUTIL_API void *OCRUTIL_CDECL OCR_free(void *block) OCRUTIL_NOEXCEPT;

/* Stores the bank counter and the allocation counter (tallies of calls, not
 * inventories; null pointers are skipped).  Returns 1. */
OCRUTIL_API int OCRUTIL_CDECL get_unfreed_memory_buffer(int *bank_count,
                                                        int *alloc_count) OCRUTIL_NOEXCEPT;

/* ---- Memory banks ---------------------------------------------------------
 * Handles 1-63 are ordinary banks (records the library allocates in chunks
 * of at most 32764 bytes), 65-127 special banks laid over engine image
 * buffers (one record per row), 64 is reserved, 0 is never used.
 */

/* Largest record size in bytes, and so the most record bytes in a chunk. */
#define OCR_BANK_CHUNK_BYTES 32764
#define OCR_BANK_TABLE_SIZE 128
#define OCR_BANK_RESERVED 64

/* Clears the table (existing banks are forgotten, not released) and the
 * bank counter.  Returns 1. */
OCRUTIL_API int OCRUTIL_CDECL mem_init_bank(void) OCRUTIL_NOEXCEPT;

/* Frees every bank in use.  Returns 1. */
OCRUTIL_API int OCRUTIL_CDECL mem_close_bank(void) OCRUTIL_NOEXCEPT;

/* Creates an ordinary bank of record_count zero-filled records of
 * record_size bytes (rounded up to a multiple of 4), or returns the handle
 * of the ordinary bank that already has this name (names are kept to 31
 * characters; a null name is refused silently).  Returns 1-63 or -1.
 * A record size outside 1..32764 is refused with -1 and the message
 * "Invalid record size. (size=%d)".  Every call adds 1 to the bank
 * counter. */
OCRUTIL_API int OCRUTIL_CDECL mem_create_bank(const char *name, int record_size,
                                              int record_count) OCRUTIL_NOEXCEPT;

/* Frees a bank; 64 is accepted and nothing happens.  Returns 1 or -1.
 * Every call with another handle subtracts 1 from the bank counter, also
 * when refused.  A special bank's image buffer is never touched. */
OCRUTIL_API int OCRUTIL_CDECL mem_free_bank(int handle) OCRUTIL_NOEXCEPT;

/* Address of record index of a bank, or null for a handle that names no
 * records ("Not allocated handle. (hd=%d)").  When index + count exceeds
 * the record count, "Access out of memory range. (offset=%d)" is shown
 * with index + count and the address of the last record returned.  A
 * negative index of a request that ends inside the bank gets the same
 * message and null.  `reserved` is not read. */
OCRUTIL_API void *OCRUTIL_CDECL mem_get_bank(int handle, int index, void *reserved,
                                             int count) OCRUTIL_NOEXCEPT;

/* Copies count records from source into the bank at index.  Returns 1, or
 * 0 when refused (with the messages of mem_get_bank, but no clamping; a
 * null source in range is refused silently); nothing is copied then. */
OCRUTIL_API int OCRUTIL_CDECL mem_store_bank(int handle, int index, const void *source,
                                             int count) OCRUTIL_NOEXCEPT;

/* Finds or makes the special bank of this name.  Returns 65-127 or -1. */
OCRUTIL_API int OCRUTIL_CDECL mem_get_special_bank(const char *name) OCRUTIL_NOEXCEPT;

/* Address of the table entry of a handle in use (or of the reserved,
 * all-zero entry 64), or null.  Valid until the bank is freed or the table
 * is cleared.  Any other handle shows "Invalid memory handle. (hd=%d)".
 *
 * The table is one array of OCR_BANK_TABLE_SIZE entries indexed by handle,
 * which the engine reads in place: the entry of handle h, in use or not,
 * lies at mem_bank_info(OCR_BANK_RESERVED) + (h - OCR_BANK_RESERVED).  An
 * entry in use holds its own handle; a free one is all zero.  So a caller
 * walks the table from entry 64 without asking about free handles. */
OCRUTIL_API BANK_INFO *OCRUTIL_CDECL mem_bank_info(int handle) OCRUTIL_NOEXCEPT;

/* Lays an image buffer of `rows` rows of `width` bytes over the special
 * bank of this name (found or made), so that record i is row i.  Stores
 * the handle through handle_out.  Returns 1, or 0 for a null buffer, a
 * zero width or row count, or a bank or table that cannot be had.  The
 * buffer stays the caller's. */
OCRUTIL_API int OCRUTIL_CDECL TransferImageBufferToBank(void *buffer, const char *name,
                                                        uint16_t width, uint16_t rows,
                                                        int *handle_out) OCRUTIL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* OCRUTIL_FRAME_H */
