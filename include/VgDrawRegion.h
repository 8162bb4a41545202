/*
 * Draw regions, as renderer plug-ins see them: the rectangles of pixels a
 * draw context offers, their descriptors, device transforms and clip state,
 * starting and ending them, and the renderer's private slot on each.
 */
#ifndef VG_DRAW_REGION_H
#define VG_DRAW_REGION_H

#include "VgDrawContext.h"

/* Gives a renderer access to pixels region by region. The renderer walks the regions of a context,
   looks at the clip state, starts a region to get its descriptor, draws, and ends it again.
   Between frames it can keep its own data on the region, together with the function that frees it. */
VG_EXTERN_C_BEGIN

/* The renderer's view of the pixels. */
typedef uint32_t TVgXDevicePixelType;
enum {
    /* Numbering starts at 1, so a zeroed descriptor names no pixel type. Types of equal size still
       differ in layout: RGB16_565 splits 16 bits into 5, 6 and 5. */
    kVgXDevicePixelTypeRGB32 = 1,
    kVgXDevicePixelTypeARGB32 = 2,
    kVgXDevicePixelTypeRGB24 = 3,
    kVgXDevicePixelTypeRGB16 = 4,
    kVgXDevicePixelTypeARGB16 = 5,
    kVgXDevicePixelTypeRGB16_565 = 6,
    kVgXDevicePixelTypeGray8 = 7,
    kVgXDevicePixelTypeGray4 = 8,
    kVgXDevicePixelTypeGray2 = 9,
    kVgXDevicePixelTypeGray1 = 10
};

typedef uint32_t TVgXClipMaskState;
/* Exclusive states and not bits, so compare with ==. The clip mask needs a look only in the masked
   state; a hidden region needs no drawing. */
enum { kVgXClipMaskStateUnclipped = 0, kVgXClipMaskStateMasked = 1, kVgXClipMaskStateHidden = 2 };

/* Flags of a start. */
enum { kVgXDrawRegionStartClear = 0x1, kVgXDrawRegionStartNoLock = 0x2 };

typedef struct TVgXDrawRegionDescriptor {
    uint32_t width;
    uint32_t height;
    /* Distance from one row to the next, which may exceed the pixels' own bytes: 100 RGB24 pixels
       take 300 bytes, yet rows aligned to 16 would be 304 apart. Step rows by this value. */
    uint32_t rowBytes;
    uint32_t pixelSize;
    TVgXDevicePixelType pixelType;
    uint32_t colorDescriptor[8];
    /* Bit order matters for pixels smaller than a byte, such as Gray1 with eight to a byte; byte
       order matters for those larger than one. */
    TVgEndian bitOrder;
    TVgEndian byteOrder;
    TVgBitmap *clipMask;
} TVgXDrawRegionDescriptor;

typedef void (*TVgXDrawRegionRendererPrivateDeleteMethod)(void *rendererPrivate);

VG3D_API TVgStatus VgXDrawRegion_GetDeviceScaleX(TVgXDrawRegion drawRegion, float *deviceScaleX);
VG3D_API TVgStatus VgXDrawRegion_GetDeviceScaleY(TVgXDrawRegion drawRegion, float *deviceScaleY);
VG3D_API TVgStatus VgXDrawRegion_GetDeviceOffsetX(TVgXDrawRegion drawRegion, float *deviceOffsetX);
VG3D_API TVgStatus VgXDrawRegion_GetDeviceOffsetY(TVgXDrawRegion drawRegion, float *deviceOffsetY);
VG3D_API TVgStatus VgXDrawRegion_GetWindowScaleX(TVgXDrawRegion drawRegion, float *windowScaleX);
VG3D_API TVgStatus VgXDrawRegion_GetWindowScaleY(TVgXDrawRegion drawRegion, float *windowScaleY);
VG3D_API TVgStatus VgXDrawRegion_GetWindowOffsetX(TVgXDrawRegion drawRegion, float *windowOffsetX);
VG3D_API TVgStatus VgXDrawRegion_GetWindowOffsetY(TVgXDrawRegion drawRegion, float *windowOffsetY);
VG3D_API TVgStatus VgXDrawRegion_IsActive(TVgXDrawRegion drawRegion, TVgBoolean *isActive);
VG3D_API TVgStatus VgXDrawRegion_GetNextRegion(TVgXDrawRegion drawRegion, TVgXDrawRegion *nextDrawRegion);
/* The flags are bits and may be combined, as in 0x1 | 0x2 = 0x3. The descriptor comes back as a
   pointer, so the caller supplies no record of its own. */
VG3D_API TVgStatus VgXDrawRegion_Start(TVgXDrawRegion drawRegion, uint32_t flags,
                                       TVgXDrawRegionDescriptor **descriptor);
VG3D_API TVgStatus VgXDrawRegion_StartAccessToImageBuffer(TVgXDrawRegion drawRegion, uint32_t flags,
                                                          TVgXDrawRegionDescriptor **descriptor, void **image);
/* Closes what a start opened; use neither the descriptor nor the image pointer after it. */
VG3D_API TVgStatus VgXDrawRegion_End(TVgXDrawRegion drawRegion);
VG3D_API TVgStatus VgXDrawRegion_GetDeviceTransform(TVgXDrawRegion drawRegion, TVgMatrix4x4 **deviceTransform);
VG3D_API TVgStatus VgXDrawRegion_GetClipFlags(TVgXDrawRegion drawRegion, TVgXClipMaskState *clipMaskState);
VG3D_API TVgStatus VgXDrawRegion_GetClipMask(TVgXDrawRegion drawRegion, TVgBitmap **clipMask);
VG3D_API TVgStatus VgXDrawRegion_GetRendererPrivate(TVgXDrawRegion drawRegion, void **rendererPrivate);
/* The pointer and its delete function are stored together, since the region cannot know how to
   free the renderer's data. */
VG3D_API TVgStatus VgXDrawRegion_SetRendererPrivate(TVgXDrawRegion drawRegion, void *rendererPrivate,
                                                    TVgXDrawRegionRendererPrivateDeleteMethod deleteMethod);
VG3D_API TVgStatus VgXDrawRegion_SetUseDefaultRendererFlag(TVgXDrawRegion drawRegion, TVgBoolean flag);
VG3D_API TVgStatus VgXDrawRegion_GetUseDefaultRendererFlag(TVgXDrawRegion drawRegion,
                                                           TVgBoolean *useDefaultRenderingFlag);

VG_EXTERN_C_END

#endif
