/*
 * ocrutil/profiles.h - cut positions inside a rectangle of a one-bit page image.
 */
#ifndef OCRUTIL_PROFILES_H
#define OCRUTIL_PROFILES_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* OCRUTIL_PROFILES_H */
