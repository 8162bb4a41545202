/*
 * A reference for the software engine's textured triangles, written apart
 * from the engine in the plainest form: one function that sets a triangle
 * up in single precision (each value evaluated in double and rounded when
 * stored), lists the texel coordinates of every span position from the
 * exact values at each fourth position (or at every position), and packs
 * each pixel by the literal bit formulas of its layout, into a model frame
 * of packed pixel values and depths. The 8-bit layout's palette index is
 * the brute-force nearest colour. No cutting: positions outside the frame
 * are computed and not stored.
 */
#ifndef VG_TEST_TEXTURED_REFERENCE_H
#define VG_TEST_TEXTURED_REFERENCE_H

#include "RasterTestSupport.h"

#include <math.h>
#include <string.h>
#include <vector>

namespace textured_reference {

/* A texture as its levels hold it: level k is 2^lw x 2^lh texel words
 * packed row after row. */
struct Texture {
    TKyPixelType type = kKyPixelRGB32;
    int log2Width = 0, log2Height = 0;
    bool mipmap = false;
    // Draw needs at least one level here: without mipmap it reads level 0, and otherwise it clamps
    // to the last one. Each level must hold its full 2^lw x 2^lh words, since fetch masks to that
    // size and checks nothing else.
    std::vector<std::vector<uint32_t>> levels;
    int LevelCount() const { return (int)levels.size(); }
};

/* The frame and the state the routines read. */
struct Frame {
    TKyPixelType pixelType = kKyPixelARGB32;
    bool noDither = false, eightBitDevice = false;
    int width = 0, height = 0;
    int zBytes = 0;
    uint32_t zFunction = 0, textureOp = 0;
    // Both are indexed row * width + x, so colour needs width * height elements. Depth may stay
    // empty when zFunction or zBytes is 0, because every access to it is behind that check.
    std::vector<uint32_t> colour, depth; /* packed pixel values; stored depth elements */
    const uint32_t *palette = nullptr; /* 0x00RRGGBB, for the 8-bit layout */
    /* what the last draw chose */
    int lastLevel = -1;
    // One cell per colour cut to four bits a channel, 16 * 16 * 16 = 4096, with -1 for not
    // searched yet. The answers belong to one palette, so a frame given another palette needs all
    // cells back at -1.
    std::vector<int> cube = std::vector<int>(4096, -1); /* nearest colours found so far */
};

inline float F(double x) { return (float)x; }
// Converting a double outside the range of int64_t is undefined, so non-numbers become 0 and large
// values stop at 4e18, inside the limit of about 9.22e18. The room left also lets later additions
// of small offsets stay in range.
inline int64_t Trunc(double x) {
    if (x != x) return 0;
    if (x >= 4.0e18) return (int64_t)4e18;
    if (x <= -4.0e18) return -(int64_t)4e18;
    return (int64_t)x;
}
// Wraps rather than clamps: 4294967297.0 gives 1. Texel coordinates can wrap because fetch masks
// them to a power of two afterwards.
inline int32_t Low32(double x) { return (int32_t)(uint32_t)Trunc(x); }
// The comparison is written so that a non-number fails it and becomes 0.
inline float Unit(float c) { return c > 0 ? (c < 1 ? c : 1) : 0; }
// The value has 16 fraction bits. 8388608 is 128 << 16 and gives 128; sums that an edge or span
// carries below 0 or past 255 are clamped, not wrapped.
inline uint32_t Kept8(int64_t v) { return v < 0 ? 0 : v >= (256 << 16) ? 255 : (uint32_t)(v >> 16); }
inline uint32_t KeptZ(int64_t v) { return v < 0 ? 0 : v > 0xFFFFFFFFll ? 0xFFFFFFFFu : (uint32_t)v; }
// Repeats the top three bits below the five, so both ends of the range are reached: 0 gives 0, 16
// gives 132 and 31 gives 255.
inline uint32_t Wide(uint32_t c5) { return (c5 << 3) | (c5 >> 2); }
inline uint32_t Sat(uint32_t c) { return c < 255 ? c : 255; }

enum Family { kPlain, kDecal, kLit };

inline Family FamilyOf(uint32_t textureOp) {
    // Bit 8 only shrinks the coordinates and has no say in the family. Bit 4 wins over bits 1 and
    // 2: 9 is lit, 12 and 7 are decal.
    const uint32_t t = textureOp & ~8u;
    return t == 0 ? kPlain : (t & 4) ? kDecal : kLit;
}

/* The texel's 8-bit channels and opacity by its type. */
struct Texel {
    uint32_t word, r, g, b;
    bool opaque;
};
inline Texel Decode(TKyPixelType type, uint32_t t) {
    if (type == kKyPixelRGB16 || type == kKyPixelARGB16)
        return Texel{t, Wide((t >> 10) & 31), Wide((t >> 5) & 31), Wide(t & 31),
                     type == kKyPixelRGB16 || (t & 0x8000) != 0};
    // Opacity is one bit even with eight bits of alpha: an ARGB32 texel counts as opaque from
    // alpha 128 up, and the other types here are opaque whatever their top byte holds.
    return Texel{t, (t >> 16) & 255, (t >> 8) & 255, t & 255, type != kKyPixelARGB32 || (t & 0x80000000u) != 0};
}

inline uint32_t Cube(Frame &f, uint32_t r8, uint32_t g8, uint32_t b8) {
    // Four bits of each channel make the index: 255, 128, 16 lands in cell 0xF81. The reference
    // lets the search result be stored in the frame, which is why the frame is not const.
    int &cell = f.cube[(r8 >> 4) << 8 | (g8 >> 4) << 4 | b8 >> 4];
    if (cell < 0) cell = Nearest(f.palette, (int)(r8 >> 4), (int)(g8 >> 4), (int)(b8 >> 4));
    return (uint32_t)cell;
}

/* 8-bit channels packed by the layout's literal formulas. */
inline uint32_t Pack8(Frame &f, uint32_t r, uint32_t g, uint32_t b) {
    // Channels must already be within 0 to 255. The 24-bit and 32-bit cases do not mask, so a
    // larger value would spill into the next channel; Draw passes sums through Sat first.
    switch (f.pixelType) {
        case kKyPixelRGB32:
        case kKyPixelARGB32: return 0xFF000000u | r << 16 | g << 8 | b;
        case kKyPixelRGB24: return r << 16 | g << 8 | b;
        case kKyPixelRGB16_565: return ((r << 8) & 0xF800) | ((g << 3) & 0x07E0) | (b >> 3);
        case kKyPixelIndexed8: return Cube(f, r, g, b);
        default: return 0x8000 | ((r << 7) & 0x7C00) | ((g << 2) & 0x03E0) | (b >> 3);
    }
}

/* A 16-bit texel word stored by a four-pixel loop of a plain routine. */
inline uint32_t Pack16(const Frame &f, TKyPixelType texelType, uint32_t t) {
    switch (f.pixelType) {
        case kKyPixelRGB32:
        case kKyPixelARGB32: return 0xFF000000u | Wide((t >> 10) & 31) << 16 | Wide((t >> 5) & 31) << 8 | Wide(t & 31);
        // The masks pick the same bits as Wide does for each channel, only straight from the
        // packed word.
        case kKyPixelRGB24: {
            const uint32_t blue = ((t << 3) & 0xF8) | ((t >> 2) & 0x7), green = ((t >> 2) & 0xF8) | ((t >> 7) & 0x7),
                           red = ((t >> 7) & 0xF8) | ((t >> 12) & 0x7);
            return red << 16 | green << 8 | blue;
        }
        // Red and green move up one bit, and green's top bit is copied into the sixth green bit
        // left free. Green 16 of 31 becomes 33 of 63.
        case kKyPixelRGB16_565: return ((t << 1) & 0xF800) | ((t << 1) & 0x07C0) | ((t & 0x0200) >> 4) | (t & 0x001F);
        case kKyPixelIndexed8: return 0; /* dithered: never taken */
        // An RGB16 word has its top bit forced on. An ARGB16 word goes through as it is, and Draw
        // calls this only for opaque texels, whose top bit is set.
        default: return texelType == kKyPixelRGB16 ? (t | 0x8000) & 0xFFFF : t;
    }
}

inline uint32_t DitherOffset(const Frame &f, int64_t x, int64_t y) {
    // The two parts are combined by exclusive or, giving a 2 x 2 pattern: 0, 6 on even rows and 4,
    // 2 on odd ones, or 0, 24 and 16, 8 for an eight-bit device.
    const uint32_t row = f.eightBitDevice ? 16 : 4, column = f.eightBitDevice ? 24 : 6;
    return ((y & 1) ? row : 0) ^ ((x & 1) ? column : 0);
}

/* The level the triangle samples and its sizes. */
struct Level {
    int index, lw, lh;
};

inline int Exponent(float f) {
    uint32_t bits;
    memcpy(&bits, &f, 4);
    // For normal values this is the floor of the base-two logarithm: 5.0 gives 2. Zero gives -127,
    // which the level clamp later turns into 0. The sign bit is not masked off, so the argument
    // must not be negative.
    return (int)(bits >> 23) - 127;
}

/* Draws one triangle into the frame as the routine in slot 9 would. */
inline void Draw(Frame &f, const Texture &tex, const TKyVertexTexture *v0, const TKyVertexTexture *v1,
                 const TKyVertexTexture *v2, uint32_t triangleFlags) {
    const Family family = FamilyOf(f.textureOp);
    const bool z = f.zFunction != 0 && f.zBytes != 0;
    // Stays -1 when the triangle is turned away before its rows are set up, so a caller can tell
    // that from a triangle that chose level 0.
    f.lastLevel = -1;
    // The tests are negated so that a non-number in x or y is rejected too. A non-number in z
    // matters only when depth is in use.
    for (const TKyVertexTexture *v : {v0, v1, v2})
        if (!(fabsf(v->x) < 8191.0f) || !(fabsf(v->y) < 8191.0f) || (z && v->z != v->z)) return;

    const TKyVertexTexture *a = v0, *b = v1;
    // Equal heights put v1 before v0, and v2 moves up only when strictly higher. The order of ties
    // decides which edge is the long one, so the comparisons must stay strict.
    if (!(v0->y < v1->y)) a = v1, b = v0;
    const TKyVertexTexture *top, *mid, *bot;
    if (v2->y < a->y)
        top = v2, mid = a, bot = b;
    else if (v2->y < b->y)
        top = a, mid = v2, bot = b;
    else
        top = a, mid = b, bot = v2;
    const TKyVertexTexture *vs[3] = {top, mid, bot};

    const float dyTB = F((double)bot->y - top->y), dxTM = F((double)mid->x - top->x), dyTM = F((double)mid->y - top->y),
                dxTB = F((double)bot->x - top->x);
    float zBias = 1024.0f;
    // 66560 is 65536 more than the usual 1024, exactly one unit of a 16-bit depth once the low 16
    // bits are dropped. The flag thus pushes the triangle back under the less-than test.
    if (triangleFlags & 1) zBias = f.zBytes == 4 ? 3072.0f : 66560.0f;
    float Z[3], U[3], V[3], W[3];
    const bool shrink = (f.textureOp & 8) != 0;
    for (int i = 0; i < 3; ++i) {
        // A z of 1 gives 4294900736 + 1024 = 0xFFFF0000, stored as 65535 in 16 bits. With the
        // larger bias it reaches 2^32, and KeptZ clamps it.
        Z[i] = F((double)Unit(vs[i]->z) * 4294900736.0 + zBias);
        W[i] = vs[i]->invW;
        if (shrink) {
            // Both terms are already over w, so this maps u from 0..1 to 0.0001..0.9999 and keeps
            // an edge coordinate of 1 from wrapping to the opposite side.
            U[i] = F((double)vs[i]->uOverW * (double)0.9998f + (double)0.0001f * vs[i]->invW);
            V[i] = -F((double)vs[i]->vOverW * (double)0.9998f + (double)0.0001f * vs[i]->invW);
        } else {
            U[i] = vs[i]->uOverW;
            // v is negated, so rows are counted from the far end: with 8 rows, v = 0.25 is row -2,
            // which the mask turns into row 6.
            V[i] = -vs[i]->vOverW;
        }
    }
    const float area2 = F((double)dyTB * dxTM - (double)dyTM * dxTB);
    // Also covers a triangle with no height: top and bottom at the same y make both products zero,
    // so 1 / dyTB below never divides by zero.
    if (area2 == 0.0f) return;
    float inv = F(1.0 / area2);
    // A positive area means the middle vertex lies right of the long edge. Spans then run left to
    // right; otherwise they run right to left. Either way they start at the long edge.
    const int dir = inv > 0 ? 1 : -1;
    // Dropping the sign makes every gradient below a change per step in the walking direction, not
    // per pixel to the right. That is why spans add j times a gradient for both directions.
    inv = fabsf(inv);
    const float wT = F(((double)mid->y - bot->y) * inv), wM = F((double)dyTB * inv), wB = F(-((double)dyTM * inv));
    auto grad = [&](const float *q) { return (double)wT * q[0] + (double)wM * q[1] + (double)wB * q[2]; };
    const int64_t dZdx = Trunc(grad(Z));
    float dUdx = F(grad(U)), dVdx = F(grad(V)), dWdx = F(grad(W));

    /* colour terms: red, green, blue, diffuse, highlight */
    float term[3][5] = {};
    int64_t dTerm[5] = {};
    if (family != kPlain) {
        for (int i = 0; i < 3; ++i) {
            const TKyVertexTexture *v = vs[i];
            // 0 maps to a tenth of a unit and 1 to about 255.9 in 16.16 form, so full colour
            // truncates to 255 and small rounding does not drop a channel by one.
            term[i][0] = F((double)Unit(v->r) * 16764109.0 + (double)6553.6f);
            term[i][1] = F((double)Unit(v->g) * 16764109.0 + (double)6553.6f);
            term[i][2] = F((double)Unit(v->b) * 16764109.0 + (double)6553.6f);
            double kd = (double)v->kdR + v->kdG + v->kdB;
            kd = kd > 0 ? (kd < 6 ? kd : 6) : 0;
            double ks = (double)v->ksR + v->ksG + v->ksB;
            ks = ks > 0 ? (ks < 3 ? ks : 3) : 0;
            // Three coefficients of 1 sum to 3, and 3 * 2794018.25 + 6553.6 is about 128 << 16. A
            // factor of 128 leaves a texel unchanged after the later shift by 7, so bit 1 being
            // clear uses exactly that.
            term[i][3] = (f.textureOp & 1) ? F(kd * 2794018.25 + (double)6553.6f) : 8388608.0f;
            term[i][4] = (f.textureOp & 2) ? F(ks * 5588036.5 + (double)6553.6f) : 6553.6f;
        }
        for (int k = 0; k < 5; ++k) {
            const float q[3] = {term[0][k], term[1][k], term[2][k]};
            dTerm[k] = Trunc(grad(q));
        }
    }

    /* the level */
    int level = 0;
    if (tex.mipmap) {
        // These weights take their sign from the absolute inverse area, which does no harm as only
        // the magnitudes of the results are used.
        const float yT = F(((double)bot->x - mid->x) * inv), yM = F(((double)top->x - bot->x) * inv),
                    yB = F(((double)mid->x - top->x) * inv);
        const float dUdy = F((double)yT * U[0] + (double)yM * U[1] + (double)yB * U[2]);
        const float dVdy = F((double)yT * V[0] + (double)yM * V[1] + (double)yB * V[2]);
        // This is 1.5 times the reciprocal of the mean invW. With invW 1, a width of 256 and dUdx
        // of 1/64, k * mu is 1.5/64, exponent -6; adding 8 gives level 2, for 4 texels per pixel.
        const float k = F(4.5 / ((double)W[0] + W[1] + W[2]));
        const float mu = fmaxf(fabsf(dUdx), fabsf(dUdy)), mv = fmaxf(fabsf(dVdx), fabsf(dVdy));
        const int lu = Exponent(F((double)k * mu)) + tex.log2Width, lv = Exponent(F((double)k * mv)) + tex.log2Height;
        level = lu > lv ? lu : lv;
        if (level < 0) level = 0;
        if (level >= tex.LevelCount()) level = tex.LevelCount() - 1;
    }
    // The shorter side stays at one texel once it runs out: level 2 of an 8 x 2 texture is 2 x 1.
    const int lw = tex.log2Width - level > 0 ? tex.log2Width - level : 0;
    const int lh = tex.log2Height - level > 0 ? tex.log2Height - level : 0;
    const std::vector<uint32_t> &texels = tex.levels[level];

    // Rows are sampled at i + 0.5. A top at 2.3 starts on row 2 with a prestep of 0.2; a top at
    // exactly 2.5 starts on row 3, leaving row 2 to the triangle that ends there.
    const int64_t yStart = Trunc((double)top->y + 0.5);
    const float prestepT = F((double)yStart + 0.5 - top->y);
    const int64_t yMid = Trunc((double)mid->y + 0.5);
    const float prestepM = F((double)yMid + 0.5 - mid->y);
    // Must come before the truncation: a bottom at 0.2 gives -0.3, which would truncate to 0 and
    // draw row 0.
    if ((double)bot->y - 0.5 < 0) return;
    const int64_t yEnd = Trunc((double)bot->y - 0.5);
    f.lastLevel = level;

    const double one = 262144.0;
    /* every edge from its top vertex by one expression */
    auto edge = [&](const TKyVertexTexture *p, const TKyVertexTexture *q, float prestep, int64_t *x, int64_t *step) {
        // A flat edge divides by zero, and Trunc turns the result into some number. It is never
        // walked: a flat upper edge is replaced on the first row, and a flat lower edge would
        // start one row after yEnd.
        const float re = F(1.0 / ((double)q->y - p->y));
        const float slope = F(((double)q->x - p->x) * re * one);
        *x = Trunc((double)p->x * one + (double)slope * prestep);
        *step = Trunc(slope);
    };
    int64_t upperX, upperStep, longX, longStep;
    edge(top, mid, prestepT, &upperX, &upperStep);
    edge(top, bot, prestepT, &longX, &longStep);
    const float r = F(1.0 / dyTB);
    // Depth, coordinates and colour terms are stepped down the long edge only, since every span
    // starts there.
    const float dZdy = F(((double)Z[2] - Z[0]) * r);
    int64_t edgeZ = Trunc((double)Z[0] + (double)dZdy * prestepT);
    const int64_t rowZ = Trunc(dZdy);
    const float dUdy = F(((double)U[2] - U[0]) * r), dVdy = F(((double)V[2] - V[0]) * r),
                dWdy = F(((double)W[2] - W[0]) * r);
    float edgeU = F((double)U[0] + (double)dUdy * prestepT), edgeV = F((double)V[0] + (double)dVdy * prestepT),
          edgeW = F((double)W[0] + (double)dWdy * prestepT);
    int64_t edgeTerm[5], rowTerm[5];
    for (int k = 0; k < 5; ++k) {
        const float d = F(((double)term[2][k] - term[0][k]) * r);
        edgeTerm[k] = Trunc((double)term[0][k] + (double)d * prestepT);
        rowTerm[k] = Trunc(d);
    }
    // Scales coordinates to texels with five fraction bits. With lw = 3, u = 0.5 becomes 128, and
    // 128 >> 5 is column 4.
    const float su = ldexpf(1, lw + 5), sv = ldexpf(1, lh + 5);
    edgeU *= su;
    edgeV *= sv;
    const float rowU = dUdy * su, rowV = dVdy * sv, rowW = dWdy;
    dUdx *= su;
    dVdx *= sv;
    const float dU4 = dUdx * 4, dV4 = dVdx * 4, dW4 = dWdx * 4;
    int64_t lowerX, lowerStep;
    edge(mid, bot, prestepM, &lowerX, &lowerStep);
    int64_t leftX, leftStep, rightX, rightStep;
    if (dir > 0) {
        // x has 18 fraction bits, so the edges move by +0.25 and -0.75 pixel. The offsets differ
        // by one pixel so that neighbours meet without gap or overlap: an edge at 10.5 ends one
        // span at 9 and starts the other at 10.
        leftX = longX + 0x10000, leftStep = longStep, rightX = upperX - 0x30000, rightStep = upperStep;
        lowerX -= 0x30000;
    } else {
        leftX = upperX + 0x10000, leftStep = upperStep, rightX = longX - 0x30000, rightStep = longStep;
        lowerX += 0x10000;
    }

    /* which loop: four-pixel or per pixel */
    const TKyPixelType tt = tex.type;
    // The two loops round coordinates and dither differently, so this choice shows in the pixels.
    // Without depth only 16-bit texels take the four-pixel loop; with depth, the always test and
    // 32-bit texels over 16-bit depth do not.
    const bool wide = tt == kKyPixelRGB32 || tt == kKyPixelARGB32;
    bool four;
    if (family == kDecal)
        four = false;
    else if (!z)
        four = !wide;
    else
        four = f.zFunction != 7 && !(wide && f.zBytes == 2);

    const uint32_t uMask = (1u << lw) - 1, vMask = (1u << lh) - 1;
    auto fetch = [&](int64_t col, int64_t row) {
        // The conversion to unsigned before masking makes negative positions wrap: column -1 of 8
        // is column 7.
        return texels[(((uint32_t)row & vMask) << lw) + ((uint32_t)col & uMask)];
    };

    for (int64_t i = yStart; i <= yEnd; ++i) {
        // The switch comes before the span is formed, since the lower edge was already prestepped
        // to this row's centre.
        if (i == yMid) {
            if (dir > 0)
                rightX = lowerX, rightStep = lowerStep;
            else
                leftX = lowerX, leftStep = lowerStep;
        }
        const int64_t L = leftX >> 18, R = rightX >> 18, count = R - L + 1;
        if (count > 0 && i >= 0 && i < f.height) {
            const int64_t first = dir > 0 ? L : R;
            // The distance from the shifted edge to the first sample, cut to 32nds of a pixel. A
            // distance of 0.75 gives index 24 and e = 24.5/128, about 0.191 of a four-pixel step
            // or 0.766 of a pixel.
            const int64_t d = dir > 0 ? ((L + 1) << 18) - leftX : rightX & 0x3FFFF;
            const int64_t index = d >> 13;
            const float e = F((index + 0.5) / 128.0);
            /* the texel coordinates of every position */
            std::vector<int64_t> cu(count), cv(count);
            if (four) {
                std::vector<int64_t> eu, ev; /* exact at positions 0, 4, 8 ... and one beyond */
                float w = F(edgeW + (double)e * dW4), u = F(edgeU + (double)e * dU4), v = F(edgeV + (double)e * dV4);
                // Position j reads entries j / 4 and j / 4 + 1, so count / 4 + 2 entries are
                // needed. The sums grow by single-precision additions; multiplying by g instead
                // would round differently.
                for (int64_t g = 0; g <= count / 4 + 1; ++g) {
                    const float q = 1.0f / w;
                    eu.push_back(Low32((double)F((double)q * u)));
                    ev.push_back(Low32((double)F((double)q * v)));
                    w = w + dW4, u = u + dU4, v = v + dV4;
                }
                for (int64_t j = 0; j < count; ++j) {
                    const int64_t g = j / 4, a0 = eu[g], a4 = eu[g + 1], b0 = ev[g], b4 = ev[g + 1];
                    // Positions between exact ones come from halving, in integers. From 0 to 256,
                    // eight texels, the midpoint is 128 and the four columns are 0, 2, 4 and 6.
                    const int64_t ah = (a0 + a4) >> 1, bh = (b0 + b4) >> 1;
                    switch (j % 4) {
                        case 0: cu[j] = a0 >> 5, cv[j] = b0 >> 5; break;
                        case 1: cu[j] = (a0 + ah) >> 6, cv[j] = (b0 + bh) >> 6; break;
                        case 2: cu[j] = ah >> 5, cv[j] = bh >> 5; break;
                        default: cu[j] = (ah + a4) >> 6, cv[j] = (bh + b4) >> 6; break;
                    }
                }
            } else {
                const float du = dU4 * 0.25f, dv = dV4 * 0.25f, dw = dW4 * 0.25f;
                /* from the sample point, as the four-pixel walk (the quarter of the prestep that
                 * the table's entry times the per-pixel step would give is mended) */
                float w = F(edgeW + (double)e * dW4), u = F(edgeU + (double)e * dU4), v = F(edgeV + (double)e * dV4);
                for (int64_t j = 0; j < count; ++j) {
                    const float q = 1.0f / w;
                    cu[j] = Low32((double)F((double)q * u)) >> 5;
                    cv[j] = Low32((double)F((double)q * v)) >> 5;
                    w = w + dw, u = u + du, v = v + dv;
                }
            }
            // The gradient is shifted before it is multiplied, so its low five bits are lost: 1000
            // and index 24 give 31 * 24 = 744, not 750.
            const int64_t z0 = edgeZ + (dZdx >> 5) * index;
            for (int64_t j = 0; j < count; ++j) {
                const int64_t x = first + dir * j;
                // Positions outside are skipped by j, so those inside keep the values they would
                // have in an uncut span.
                if (x < 0 || x >= f.width) continue;
                const size_t at = (size_t)(i * f.width + x);
                const uint32_t zv = KeptZ(z0 + j * dZdx);
                const uint32_t zStored = f.zBytes == 2 ? zv >> 16 : zv;
                bool pass = true;
                // Strictly less, on the element as stored: with 16-bit depth, two values differing
                // only in their low 16 bits count as equal and fail. Every function other than 7
                // is treated as less-than.
                if (z && f.zFunction != 7) pass = (f.zBytes == 2 ? (zv >> 16) : zv) < f.depth[at];
                if (!pass) continue;
                const Texel t = Decode(tt, fetch(cu[j], cv[j]));
                const uint32_t o = DitherOffset(f, x, i);
                if (family == kDecal) {
                    // Written before opacity is looked at, because a decal also colours the pixel
                    // where its texel is transparent.
                    if (z) f.depth[at] = zStored;
                    const uint32_t kd = Kept8(edgeTerm[3] + j * dTerm[3]), h = Kept8(edgeTerm[4] + j * dTerm[4]);
                    if (t.opaque) {
                        f.colour[at] = Pack8(f, Sat(o + h + ((t.r * kd) >> 7)), Sat(o + h + ((t.g * kd) >> 7)),
                                             Sat(o + h + ((t.b * kd) >> 7)));
                    } else {
                        const uint32_t ri = Kept8(edgeTerm[0] + j * dTerm[0]), gi = Kept8(edgeTerm[1] + j * dTerm[1]),
                                       bi = Kept8(edgeTerm[2] + j * dTerm[2]);
                        // In these layouts a transparent texel shows the interpolated colour
                        // alone; the others add the dither offset and highlight.
                        const bool raw = f.pixelType == kKyPixelRGB24 || f.pixelType == kKyPixelRGB32 ||
                                         f.pixelType == kKyPixelARGB32;
                        f.colour[at] =
                            raw ? Pack8(f, ri, gi, bi) : Pack8(f, Sat(o + h + ri), Sat(o + h + gi), Sat(o + h + bi));
                    }
                    continue;
                }
                /* the always test writes every depth; less-than only that of a texel drawn */
                const bool everyDepth = z && f.zFunction == 7;
                if (family == kLit) {
                    if (everyDepth) f.depth[at] = zStored;
                    if (!t.opaque) continue;
                    if (z) f.depth[at] = zStored;
                    const bool sixteen = f.pixelType == kKyPixelARGB16 || f.pixelType == kKyPixelRGB16 ||
                                         f.pixelType == kKyPixelRGB16_565;
                    // The per-pixel loop dithers in every layout and ignores noDither. The
                    // four-pixel loop dithers the 8-bit layout regardless, and the 16-bit ones
                    // unless noDither is set.
                    const uint32_t d = !four || f.pixelType == kKyPixelIndexed8 || (sixteen && !f.noDither) ? o : 0;
                    const uint32_t k = Kept8(edgeTerm[3] + j * dTerm[3]), h = Kept8(edgeTerm[4] + j * dTerm[4]);
                    // The product alone can reach 255 * 255 >> 7 = 508 before the highlight and
                    // offset are added, so the sum has to be saturated before packing.
                    f.colour[at] = Pack8(f, Sat(d + h + ((t.r * k) >> 7)), Sat(d + h + ((t.g * k) >> 7)),
                                         Sat(d + h + ((t.b * k) >> 7)));
                    continue;
                }
                if (four) {
                    if (!t.opaque) continue;
                    if (z) f.depth[at] = zStored;
                    // 16-bit texels going to a 16-bit frame are not dithered; their words are
                    // repacked by Pack16 instead. The 8-bit layout must take this branch, as
                    // Pack16 has no palette lookup.
                    const bool dither = f.pixelType == kKyPixelIndexed8 ||
                                        (z && wide && !f.noDither &&
                                         (f.pixelType == kKyPixelARGB16 || f.pixelType == kKyPixelRGB16 ||
                                          f.pixelType == kKyPixelRGB16_565));
                    if (dither)
                        f.colour[at] = Pack8(f, Sat(t.r + o), Sat(t.g + o), Sat(t.b + o));
                    else if (!wide)
                        f.colour[at] = Pack16(f, tt, t.word);
                    else if (tt == kKyPixelARGB32 && (f.pixelType == kKyPixelARGB32 || f.pixelType == kKyPixelRGB32))
                        f.colour[at] = t.word;
                    else
                        f.colour[at] = Pack8(f, t.r, t.g, t.b);
                } else {
                    // Under the always test a transparent texel still writes its depth but leaves
                    // the colour alone.
                    if (everyDepth || (z && t.opaque)) f.depth[at] = zStored;
                    if (t.opaque) f.colour[at] = Pack8(f, t.r, t.g, t.b);
                }
            }
        }
        // Stepping happens on every row, including empty ones and those outside the frame, so the
        // values on a visible row do not depend on where the frame begins.
        leftX += leftStep, rightX += rightStep;
        edgeU = edgeU + rowU, edgeV = edgeV + rowV, edgeW = edgeW + rowW;
        edgeZ += rowZ;
        for (int k = 0; k < 5; ++k) edgeTerm[k] += rowTerm[k];
    }
}

}  // namespace textured_reference

#endif
