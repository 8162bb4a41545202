/*
 * The depth stage of the software engine: a vertex's depth as the unsigned
 * 32-bit value the z buffer compares, and the per-pixel depth tests, one
 * type per z element size and test, so that a routine chooses its test once
 * and its loop carries no branch on the z function.
 */
#ifndef KY_SW_DEPTH_H
#define KY_SW_DEPTH_H

#include "engine/Software/SoftwareEngine.h"

#include "Math/Scalar.h"

#include <string.h>

/* Depth 0 to 1 onto 1024 to 0xFFFF0000, whose upper 16 bits run from 0 to
 * 65535; the biases of back-facing triangles add 2048 to a 32-bit depth and
 * one 16-bit step to a 16-bit one. */
constexpr float kKySWDepthScale = 4294900736.0f;
constexpr float kKySWDepthBias = 1024.0f;
constexpr float kKySWDepthBiasBack32 = 3072.0f;
constexpr float kKySWDepthBiasBack16 = 66560.0f;

/* A component kept to 0 to 1, NaN giving 0. */
inline float KySWUnit(float c) { return c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f; }

/* The depth value of z (kept to 0 to 1) with a bias, scaled in single
 * precision; a value that passes 32 bits saturates at 0xFFFFFFFF, behind
 * everything, instead of wrapping to the front. */
inline uint32_t KySWDepthValue(float z, float bias) {
    const int64_t value = ZiMath_FloatToInt64(KySWUnit(z) * kKySWDepthScale + bias);
    return value > 0xFFFFFFFF ? 0xFFFFFFFFu : (uint32_t)value;
}

/* A walked depth kept to the unsigned 32-bit range. */
inline uint32_t KySWDepthKept(int64_t v) { return v < 0 ? 0 : v > 0xFFFFFFFF ? 0xFFFFFFFFu : (uint32_t)v; }

/* How a pixel's depth meets the stored one. Less draws where the new depth
 * is below the stored; LessRepeated is the lines' and bitmaps' form, which
 * compares a 16-bit element repeated in both halves with the 32-bit depth. */
enum KySWZTest { kKySWZNone, kKySWZLess, kKySWZLessRepeated, kKySWZAlways };

template <int Bytes, KySWZTest Test>
struct KySWDepth {
    static_assert(Bytes == 2 || Bytes == 4, "z elements are 2 or 4 bytes");
    static constexpr int kBytes = Bytes;
    static constexpr KySWZTest kTest = Test;
    /* Whether z passes against the element at `at`, and its store. */
    static bool Passes(const uint8_t *at, uint32_t z) {
        if constexpr (Test == kKySWZAlways) {
            return true;
        } else if constexpr (Bytes == 2) {
            uint16_t stored;
            memcpy(&stored, at, 2);
            if constexpr (Test == kKySWZLess) return (uint16_t)(z >> 16) < stored;
            return ((uint32_t)stored << 16 | stored) > z;
        } else {
            uint32_t stored;
            memcpy(&stored, at, 4);
            return z < stored;
        }
    }
    static void Store(uint8_t *at, uint32_t z) {
        if constexpr (Bytes == 2) {
            const uint16_t value = (uint16_t)(z >> 16);
            memcpy(at, &value, 2);
        } else {
            memcpy(at, &z, 4);
        }
    }
    /* Tests z against the element at `at` and stores it on a pass. */
    static bool Pass(uint8_t *at, uint32_t z) {
        if constexpr (Bytes == 2) {
            uint16_t stored;
            memcpy(&stored, at, 2);
            const uint16_t value = (uint16_t)(z >> 16);
            if constexpr (Test == kKySWZLess) {
                if (!(value < stored)) return false;
            } else if constexpr (Test == kKySWZLessRepeated) {
                if (!(((uint32_t)stored << 16 | stored) > z)) return false;
            }
            memcpy(at, &value, 2);
        } else {
            if constexpr (Test != kKySWZAlways) {
                uint32_t stored;
                memcpy(&stored, at, 4);
                if (!(z < stored)) return false;
            }
            memcpy(at, &z, 4);
        }
        return true;
    }
};

/* No z buffer, or z function 0: every pixel is drawn and no depth kept. */
struct KySWNoDepth {
    static constexpr int kBytes = 0;
    static constexpr KySWZTest kTest = kKySWZNone;
    static bool Pass(uint8_t *, uint32_t) { return true; }
    static bool Passes(const uint8_t *, uint32_t) { return true; }
    static void Store(uint8_t *, uint32_t) {}
};

/* The test the context's z function asks of triangles (less = kKySWZLess)
 * and of lines and bitmaps (kKySWZLessRepeated): 0 none, 7 always, any
 * other less-than; none without a z buffer. */
inline KySWZTest KySWZTestOf(const TKyDrawPrivate *p, KySWZTest less) {
    const uint32_t zFunction = (uint32_t)p->state[kKyTagZFunction];
    if (!p->zBuffer || zFunction == kKyZFunctionNone) return kKySWZNone;
    return zFunction == kKyZFunctionAlways ? kKySWZAlways : less;
}

/* The test of a triangle routine with z: the chooser installed it for a
 * non-zero z function, so any stored value but 7 (a 0 set through the float
 * setter among them) tests less-than; none without a z buffer. */
inline KySWZTest KySWTriangleZTestOf(const TKyDrawPrivate *p) {
    if (!p->zBuffer) return kKySWZNone;
    return (uint32_t)p->state[kKyTagZFunction] == kKyZFunctionAlways ? kKySWZAlways : kKySWZLess;
}

/* Calls f with the depth type of the context's z element size for the test;
 * without a z buffer, or for kKySWZNone, with KySWNoDepth. */
template <typename F>
void KySWWithDepth(const TKyDrawPrivate *p, KySWZTest test, F &&f) {
    if (test == kKySWZNone || !p->zBuffer) {
        f(KySWNoDepth{});
    } else if (p->zElementSize == 2) {
        switch (test) {
            case kKySWZLess: f(KySWDepth<2, kKySWZLess>{}); break;
            case kKySWZLessRepeated: f(KySWDepth<2, kKySWZLessRepeated>{}); break;
            default: f(KySWDepth<2, kKySWZAlways>{}); break;
        }
    } else {
        /* on 32-bit elements both less-than forms are one compare */
        if (test == kKySWZAlways)
            f(KySWDepth<4, kKySWZAlways>{});
        else
            f(KySWDepth<4, kKySWZLess>{});
    }
}

/* The z element of pixel (x, y). */
inline uint8_t *KySWDepthAt(const TKyDrawPrivate *p, int64_t x, int64_t y) {
    return p->zBuffer + (y * p->width + x) * p->zElementSize;
}

#endif
