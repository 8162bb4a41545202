/*
 * Exported entry points of the colours. They forward without any check and
 * without entering the library; a NULL pointer is reported by the internal
 * operation's assertion and answered with NULL.
 */
#include "VgMath.h"

#include "Math/Color.h"

extern "C" {

TVgColorRGB *VgColorRGB_Set(TVgColorRGB *color, float r, float g, float b) { return ZiColorRGB_Set(color, r, g, b); }

TVgColorARGB *VgColorARGB_Set(TVgColorARGB *color, float a, float r, float g, float b) {
    return ZiColorARGB_Set(color, a, r, g, b);
}

TVgColorRGB *VgColorRGB_Add(const TVgColorRGB *c1, const TVgColorRGB *c2, TVgColorRGB *result) {
    return ZiColorRGB_Add(c1, c2, result);
}

TVgColorRGB *VgColorRGB_Subtract(const TVgColorRGB *c1, const TVgColorRGB *c2, TVgColorRGB *result) {
    return ZiColorRGB_Subtract(c1, c2, result);
}

TVgColorRGB *VgColorRGB_Scale(const TVgColorRGB *color, float scale, TVgColorRGB *result) {
    return ZiColorRGB_Scale(color, scale, result);
}

TVgColorRGB *VgColorRGB_Clamp(const TVgColorRGB *color, TVgColorRGB *result) { return ZiColorRGB_Clamp(color, result); }

TVgColorRGB *VgColorRGB_Lerp(const TVgColorRGB *first, const TVgColorRGB *last, float t, TVgColorRGB *result) {
    return ZiColorRGB_Lerp(first, last, t, result);
}

TVgColorRGB *VgColorRGB_Accumulate(const TVgColorRGB *color, TVgColorRGB *result) {
    return ZiColorRGB_Accumulate(color, result);
}

float *VgColorRGB_Luminance(const TVgColorRGB *color, float *luminance) {
    return ZiColorRGB_Luminance(color, luminance);
}

}  // extern "C"
