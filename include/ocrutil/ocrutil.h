/*
 * ocrutil/ocrutil.h - the whole exported interface of ocrutil.
 *
 * Include this header, link against libocrutil.so (or ocrutil.dll through
 * its import library), call mem_init_bank before the banks and pools, and
 * from one thread at a time.
 */
#ifndef OCRUTIL_OCRUTIL_H
#define OCRUTIL_OCRUTIL_H

#include "codes.h"
#include "frame.h"
#include "layout.h"
#include "matching.h"
#include "page.h"
#include "platform.h"
#include "profiles.h"
#include "results.h"
#include "types.h"

#endif /* OCRUTIL_OCRUTIL_H */
