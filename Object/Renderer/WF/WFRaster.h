/*
 * The wireframe renderer's raster routines: for each of the seven
 * destination layouts of the ten device pixel types a line, point, bitmap
 * and pixmap routine, plain and clipped to the region's clip mask, the
 * no-op routines, the colour packing and the clip mask test they share.
 */
#ifndef ZI_WF_RASTER_H
#define ZI_WF_RASTER_H

#include "Object/Renderer/WF/WireFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The packed device pixel value of a colour; 0 for a type outside 1 to 10. */
uint32_t ZiWFRaster_PackColor(const TVgColorRGB *color, TVgXDevicePixelType pixelType);
/* Whether image pixel (x, y) may be drawn through the region's clip mask. */
TVgBoolean ZiWFRaster_TestClipMask(TVgXDrawRegion drawRegion, const TVgBitmap *mask, int32_t x, int32_t y);

void ZiWFRaster_LineNone(const TVgWFRenderInfo *renderInfo, const TVgRationalPoint4D *p0, const TVgRationalPoint4D *p1,
                         const TVgColorRGB *color);
void ZiWFRaster_PointNone(const TVgWFRenderInfo *renderInfo, const TVgRationalPoint4D *point, const TVgColorRGB *color);
void ZiWFRaster_BitmapNone(const TVgWFRenderInfo *renderInfo, const TVgRationalPoint4D *point,
                           const TVgWFBitmapClip *clip, const TVgColorRGB *color);
void ZiWFRaster_PixmapNone(const TVgWFRenderInfo *renderInfo, const TVgRationalPoint4D *point,
                           const TVgWFPixmapClip *clip, const TVgColorRGB *color);

/* The routines of one layout: Line, Point, Bitmap and Pixmap, each with its
 * Clipped twin. */
#define ZmWFRaster_DeclareLayout(Layout)                                                                        \
    void ZiWFRaster_Line##Layout(const TVgWFRenderInfo *renderInfo, const TVgRationalPoint4D *p0,               \
                                 const TVgRationalPoint4D *p1, const TVgColorRGB *color);                       \
    void ZiWFRaster_Line##Layout##Clipped(const TVgWFRenderInfo *renderInfo, const TVgRationalPoint4D *p0,      \
                                          const TVgRationalPoint4D *p1, const TVgColorRGB *color);              \
    void ZiWFRaster_Point##Layout(const TVgWFRenderInfo *renderInfo, const TVgRationalPoint4D *point,           \
                                  const TVgColorRGB *color);                                                    \
    void ZiWFRaster_Point##Layout##Clipped(const TVgWFRenderInfo *renderInfo, const TVgRationalPoint4D *point,  \
                                           const TVgColorRGB *color);                                           \
    void ZiWFRaster_Bitmap##Layout(const TVgWFRenderInfo *renderInfo, const TVgRationalPoint4D *point,          \
                                   const TVgWFBitmapClip *clip, const TVgColorRGB *color);                      \
    void ZiWFRaster_Bitmap##Layout##Clipped(const TVgWFRenderInfo *renderInfo, const TVgRationalPoint4D *point, \
                                            const TVgWFBitmapClip *clip, const TVgColorRGB *color);             \
    void ZiWFRaster_Pixmap##Layout(const TVgWFRenderInfo *renderInfo, const TVgRationalPoint4D *point,          \
                                   const TVgWFPixmapClip *clip, const TVgColorRGB *color);                      \
    void ZiWFRaster_Pixmap##Layout##Clipped(const TVgWFRenderInfo *renderInfo, const TVgRationalPoint4D *point, \
                                            const TVgWFPixmapClip *clip, const TVgColorRGB *color);

// clang-format off
ZmWFRaster_DeclareLayout(32)
ZmWFRaster_DeclareLayout(24)
ZmWFRaster_DeclareLayout(16)
ZmWFRaster_DeclareLayout(Gray8)
ZmWFRaster_DeclareLayout(Gray4)
ZmWFRaster_DeclareLayout(Gray2)
ZmWFRaster_DeclareLayout(Gray1)
// clang-format on

#undef ZmWFRaster_DeclareLayout

#ifdef __cplusplus
}
#endif

#endif
