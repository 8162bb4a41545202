/*
 * Colour arithmetic, channel by channel in float; results may be the same
 * record as an input.
 */
#include "Math/Color.h"

#include "Math/Scalar.h"

/* Clamp answers hi for NaN; a NaN channel is taken as black instead. */
static float iColor_ClampChannel(float value) {
    // Only NaN differs from itself. The test relies on IEEE comparison, so compiling with options
    // that assume no NaN could remove it.
    if (value != value) return 0.0f;
    return ZiMath_Clamp(0.0f, 1.0f, value);
}

static uint32_t iColor_PackChannel(float value) {
    int32_t level = ZiMath_FloatToIntRounded(value * 255.0f);
    if (level < 0) level = 0;
    if (level > 255) level = 255;
    return (uint32_t)level;
}

extern "C" {

// Channels are stored unclamped, so values below 0 or above 1 survive until a caller clamps or
// packs them.
TVgColorRGB *ZiColorRGB_Set(TVgColorRGB *color, float r, float g, float b) {
    ZmMath_Require(color, NULL);
    *color = TVgColorRGB{r, g, b};
    return color;
}

TVgColorARGB *ZiColorARGB_Set(TVgColorARGB *color, float a, float r, float g, float b) {
    ZmMath_Require(color, NULL);
    *color = TVgColorARGB{a, r, g, b};
    return color;
}

// Sums may pass 1: 0.75 and 0.5 give 1.25. All three are computed before the assignment, which is
// what lets result be c1 or c2.
TVgColorRGB *ZiColorRGB_Add(const TVgColorRGB *c1, const TVgColorRGB *c2, TVgColorRGB *result) {
    ZmMath_Require(c1, NULL);
    ZmMath_Require(c2, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgColorRGB{c1->r + c2->r, c1->g + c2->g, c1->b + c2->b};
    return result;
}

// Differences may go below zero: 0.25 less 0.5 stays -0.25.
TVgColorRGB *ZiColorRGB_Subtract(const TVgColorRGB *c1, const TVgColorRGB *c2, TVgColorRGB *result) {
    ZmMath_Require(c1, NULL);
    ZmMath_Require(c2, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgColorRGB{c1->r - c2->r, c1->g - c2->g, c1->b - c2->b};
    return result;
}

TVgColorRGB *ZiColorRGB_Multiply(const TVgColorRGB *c1, const TVgColorRGB *c2, TVgColorRGB *result) {
    ZmMath_Require(c1, NULL);
    ZmMath_Require(c2, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgColorRGB{c1->r * c2->r, c1->g * c2->g, c1->b * c2->b};
    return result;
}

// A zero channel in c2 follows IEEE division: infinity for a nonzero dividend, NaN for 0/0.
TVgColorRGB *ZiColorRGB_Divide(const TVgColorRGB *c1, const TVgColorRGB *c2, TVgColorRGB *result) {
    ZmMath_Require(c1, NULL);
    ZmMath_Require(c2, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgColorRGB{c1->r / c2->r, c1->g / c2->g, c1->b / c2->b};
    return result;
}

TVgColorRGB *ZiColorRGB_Scale(const TVgColorRGB *color, float scale, TVgColorRGB *result) {
    ZmMath_Require(color, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgColorRGB{color->r * scale, color->g * scale, color->b * scale};
    return result;
}

// Each channel is limited on its own, so proportions can change: (2, 0.5, 0) becomes (1, 0.5, 0),
// where ZiColorRGB_ScaleToUnit gives (1, 0.25, 0).
TVgColorRGB *ZiColorRGB_Clamp(const TVgColorRGB *color, TVgColorRGB *result) {
    ZmMath_Require(color, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgColorRGB{iColor_ClampChannel(color->r), iColor_ClampChannel(color->g), iColor_ClampChannel(color->b)};
    return result;
}

TVgColorRGB *ZiColorRGB_Lerp(const TVgColorRGB *first, const TVgColorRGB *last, float t, TVgColorRGB *result) {
    ZmMath_Require(first, NULL);
    ZmMath_Require(last, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgColorRGB{ZiMath_Lerp(first->r, last->r, t), ZiMath_Lerp(first->g, last->g, t),
                          ZiMath_Lerp(first->b, last->b, t)};
    return result;
}

// Here result is an input too and must hold a colour before the first call; passing the same
// record twice doubles it.
TVgColorRGB *ZiColorRGB_Accumulate(const TVgColorRGB *color, TVgColorRGB *result) {
    ZmMath_Require(color, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgColorRGB{result->r + color->r, result->g + color->g, result->b + color->b};
    return result;
}

TVgColorRGB *ZiColorRGB_ScaleToUnit(const TVgColorRGB *color, TVgColorRGB *result) {
    ZmMath_Require(color, NULL);
    ZmMath_Require(result, NULL);
    const TVgColorRGB c = *color;
    // One divisor for all channels keeps their ratios. A colour whose largest channel is 1 or less
    // is copied as it is, never brightened.
    float largest = c.r;
    if (c.g > largest) largest = c.g;
    if (c.b > largest) largest = c.b;
    if (largest > 1.0f)
        *result = TVgColorRGB{c.r / largest, c.g / largest, c.b / largest};
    else
        *result = c;
    return result;
}

// The weights are 77/256, 151/256 and 28/256; they add up to exactly 1, so a grey keeps its own
// level and white gives 1.
float *ZiColorRGB_Luminance(const TVgColorRGB *color, float *luminance) {
    ZmMath_Require(color, NULL);
    ZmMath_Require(luminance, NULL);
    *luminance = 0.30078125f * color->r + 0.58984375f * color->g + 0.109375f * color->b;
    return luminance;
}

// Red takes bits 16 to 23, green 8 to 15 and blue 0 to 7, with the top byte zero: (1, 0.2, 0)
// packs to 0xFF3300.
uint32_t ZiColorRGB_Pack(const TVgColorRGB *color) {
    ZmMath_Require(color, 0);
    return iColor_PackChannel(color->r) << 16 | iColor_PackChannel(color->g) << 8 | iColor_PackChannel(color->b);
}

}  // extern "C"
