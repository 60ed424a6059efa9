/*
 * ocrutil/results.h - candidate lists and the filters that rewrite them.
 */
#ifndef OCRUTIL_RESULTS_H
#define OCRUTIL_RESULTS_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* OCRUTIL_RESULTS_H */
