/*
 * ocrutil/matching.h - string alignment tolerant of look-alike characters, word-list
 * matching and template filling.
 */
#ifndef OCRUTIL_MATCHING_H
#define OCRUTIL_MATCHING_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* OCRUTIL_MATCHING_H */
