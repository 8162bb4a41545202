/*
 * The rules of a NURB knot vector and of a control net's size that the
 * curve and the patch check alike; each answers the text of the first rule
 * broken (a format for the checking function's name), or NULL.
 */
#ifndef ZI_NURB_RULES_H
#define ZI_NURB_RULES_H

#include "VgTypes.h"

#include <math.h>

/* Whether count elements of size bytes fit one block of the memory layer. */
inline bool ZiNURB_Fits(uint64_t count, uint64_t size) { return count <= UINT32_MAX / size; }

/* Knots that do not compare as less or equal, not a number included. */
inline const char *ZiNURB_DecreasingKnotRule(const float *knots, uint64_t count) {
    for (uint64_t i = 1; i < count; ++i)
        if (!(knots[i - 1] <= knots[i])) return "%s: Knot vector must be non-decreasing.";
    return NULL;
}

/* An inner knot repeated order times or more: for i = 1 .. n - 1. */
inline const char *ZiNURB_MultipleKnotRule(const float *knots, uint32_t order, uint32_t n) {
    for (uint32_t i = 1; i < n; ++i)
        if (knots[i] == knots[i + order - 1]) return "%s: Knot vector has excessively multiple knots.";
    return NULL;
}

/* Infinite knots, and a valid range [knots[order - 1], knots[n]] without a
 * span: no curve or surface to evaluate. */
inline const char *ZiNURB_KnotRangeRule(const float *knots, uint32_t order, uint32_t n) {
    for (uint64_t i = 0; i < (uint64_t)n + order; ++i)
        if (!isfinite(knots[i])) return "%s: Knot vector must be finite.";
    for (uint32_t i = order - 1; i < n; ++i)
        if (knots[i] < knots[i + 1]) return NULL;
    return "%s: Knot vector has no span.";
}

#endif
