/* Every public header compiles as C99 on its own and together; the sizes
 * the C compiler sees are handed to the C++ tests to compare. */
#include "ocrutil/codes.h"
#include "ocrutil/frame.h"
#include "ocrutil/layout.h"
#include "ocrutil/matching.h"
#include "ocrutil/ocrutil.h"
#include "ocrutil/page.h"
#include "ocrutil/platform.h"
#include "ocrutil/profiles.h"
#include "ocrutil/results.h"
#include "ocrutil/types.h"

#include <stddef.h>

size_t ocrutil_c_sizeof(int which);

size_t ocrutil_c_sizeof(int which) {
  switch (which) {
  case 0: return sizeof(BLOCK_NODE);
  case 1: return sizeof(SUBBLOCK_NODE);
  case 2: return sizeof(LINE_NODE);
  case 3: return sizeof(WORD_NODE);
  case 4: return sizeof(CHAR_NODE);
  case 5: return sizeof(CPNT_NODE);
  case 6: return sizeof(RECORD_NODE);
  case 7: return sizeof(RTF_RECORD_NODE);
  case 8: return sizeof(SBLK_RECORD_NODE);
  case 9: return sizeof(BANK_INFO);
  case 10: return sizeof(SUBBLOCK_PARAMETER);
  case 11: return sizeof(CUT_LIST);
  case 12: return sizeof(IMAGE_INFO);
  case 13: return offsetof(CHAR_NODE, grade);
  case 14: return offsetof(SUBBLOCK_NODE, cpnt_list2);
  case 15: return offsetof(BANK_INFO, chunk_span);
  default: return 0;
  }
}

/* The hooks take any arguments when called from C. */
int ocrutil_c_call_hooks(void);
int ocrutil_c_call_hooks(void) {
  Display_Image(1, 2);
  return OCR_Timer(3, "x") + TracePageInformation();
}
