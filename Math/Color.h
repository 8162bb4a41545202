/*
 * Arithmetic on single-precision colours (channels nominally 0 to 1, not
 * enforced): sums, scaling, clamping, interpolation, luminance, and the
 * packing of a colour into one word.
 */
#ifndef ZI_MATH_COLOR_H
#define ZI_MATH_COLOR_H

#include "Math/MathTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgColorRGB *ZiColorRGB_Set(TVgColorRGB *color, float r, float g, float b);
TVgColorARGB *ZiColorARGB_Set(TVgColorARGB *color, float a, float r, float g, float b);
TVgColorRGB *ZiColorRGB_Add(const TVgColorRGB *c1, const TVgColorRGB *c2, TVgColorRGB *result);
TVgColorRGB *ZiColorRGB_Subtract(const TVgColorRGB *c1, const TVgColorRGB *c2, TVgColorRGB *result);
TVgColorRGB *ZiColorRGB_Multiply(const TVgColorRGB *c1, const TVgColorRGB *c2, TVgColorRGB *result);
/* Channel quotients; a zero channel of c2 is not tested. */
TVgColorRGB *ZiColorRGB_Divide(const TVgColorRGB *c1, const TVgColorRGB *c2, TVgColorRGB *result);
TVgColorRGB *ZiColorRGB_Scale(const TVgColorRGB *color, float scale, TVgColorRGB *result);
/* Each channel into [0, 1]; a NaN channel becomes 0. */
TVgColorRGB *ZiColorRGB_Clamp(const TVgColorRGB *color, TVgColorRGB *result);
/* first + (last - first) t per channel; t is not limited to [0, 1]. */
TVgColorRGB *ZiColorRGB_Lerp(const TVgColorRGB *first, const TVgColorRGB *last, float t, TVgColorRGB *result);
/* result += color. */
TVgColorRGB *ZiColorRGB_Accumulate(const TVgColorRGB *color, TVgColorRGB *result);
/* Divides every channel by the largest when that exceeds 1. */
TVgColorRGB *ZiColorRGB_ScaleToUnit(const TVgColorRGB *color, TVgColorRGB *result);
/* (77 r + 151 g + 28 b) / 256, written through luminance and answered. */
float *ZiColorRGB_Luminance(const TVgColorRGB *color, float *luminance);
/* 0x00RRGGBB, each channel x 255 + 0.5 truncated and held to 0..255. */
uint32_t ZiColorRGB_Pack(const TVgColorRGB *color);

#ifdef __cplusplus
}
#endif

#endif
