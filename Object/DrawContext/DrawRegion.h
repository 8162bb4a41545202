/*
 * Draw regions inside the library: the region record that draw contexts
 * fill in their validate methods, the list operations the base class runs,
 * start and end, and the getters behind the exported region interface.
 */
#ifndef ZI_DRAW_REGION_H
#define ZI_DRAW_REGION_H

#include "VgDrawRegion.h"

#include "System/System.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Added to the caller's flags when a start hands out the image. */
#define ZcDrawRegionStartImageAccess ((uint32_t)0x80000000u)

typedef struct TVgDrawRegionRect {
    float minX, minY, maxX, maxY;
} TVgDrawRegionRect;

typedef TVgBoolean (*TVgDrawRegionMethod)(TVgXDrawRegion drawRegion);
typedef TVgBoolean (*TVgDrawRegionClearMethod)(TVgXDrawRegion drawRegion, const TVgColorARGB *color);
typedef TVgBoolean (*TVgDrawRegionIndexedPixelValueMethod)(TVgXDrawRegion drawRegion, float r, float g, float b,
                                                           float a, uint8_t *value);
typedef void (*TVgDrawRegionPrivateDeleteMethod)(void *data);
typedef void (*TVgDrawRegionImageDeleteMethod)(TVgXDrawRegion drawRegion);

typedef struct TVgCLInverseRecord *TVgCLInverse;

/* The signature of a live region, checked by every exported region call. */
enum { ZcDrawRegionMagic = 'drgn' };

struct TVgXDrawRegionPrivate {
    uint32_t magic;
    TVgObject drawContext;
    TVgBoolean active;
    TVgBoolean useDefaultRenderer;
    uint32_t clipMaskState;
    TVgBoolean imageOwned;
    void *image;
    TVgXDrawRegionDescriptor descriptor;
    TVgPoint2D deviceOffset;
    TVgPoint2D deviceScale;
    TVgPoint2D windowOffset;
    TVgPoint2D windowScale;
    TVgMatrix4x4 deviceTransform;
    TVgDrawRegionRect frustumBounds;
    TVgDrawRegionRect deviceBounds;
    TVgDrawRegionMethod startMethod;
    TVgDrawRegionMethod endMethod;
    TVgDrawRegionMethod blitMethod;
    TVgDrawRegionClearMethod clearMethod;
    TVgDrawRegionIndexedPixelValueMethod indexedPixelValueMethod;
    TVgDrawRegionPrivateDeleteMethod rendererPrivateDeleteMethod;
    void *rendererPrivate;
    TVgDrawRegionPrivateDeleteMethod contextPrivateDeleteMethod;
    void *contextPrivate;
    TVgDrawRegionImageDeleteMethod imageDeleteMethod;
    TVgDevice *device;
    TVgCLInverse colorLookupInverse;
    TVgXDrawRegion next;
    TVgXDrawRegionDescriptor *descriptorPointer;
    TVgBoolean started;
    TVgBoolean drawn;
    TVgBoolean imageAccessed;
    TVgBoolean imageAccessRequested;
};

TVgXDrawRegion ZiDrawRegion_New(TVgObject drawContext);
TVgBoolean ZiDrawRegion_IsDrawRegion(TVgXDrawRegion drawRegion);
void ZiDrawRegion_Empty(TVgXDrawRegion drawRegion);
void ZiDrawRegion_Delete(TVgXDrawRegion drawRegion);
void ZiDrawRegion_EmptyList(TVgXDrawRegion first);
void ZiDrawRegion_DeleteList(TVgXDrawRegion first);
TVgBoolean ZiDrawRegion_FlushList(TVgXDrawRegion first);
TVgBoolean ZiDrawRegion_SyncList(TVgXDrawRegion first);
TVgBoolean ZiDrawRegion_CancelList(TVgXDrawRegion first);
/* With a NULL image output the start does not ask for the image. */
TVgBoolean ZiDrawRegion_Start(TVgXDrawRegion drawRegion, uint32_t flags, TVgXDrawRegionDescriptor **descriptor,
                              void **image);
TVgBoolean ZiDrawRegion_End(TVgXDrawRegion drawRegion);
TVgBoolean ZiDrawRegion_GetIndexedPixelValue(TVgXDrawRegion drawRegion, float r, float g, float b, float a,
                                             uint8_t *value);
uint32_t ZiDrawRegion_GetPixelSize(TVgXDrawRegion drawRegion);
TVgDevice *ZiDrawRegion_GetDevice(TVgXDrawRegion drawRegion);

TVgStatus ZiDrawRegion_GetDeviceScaleX(TVgXDrawRegion drawRegion, float *value);
TVgStatus ZiDrawRegion_GetDeviceScaleY(TVgXDrawRegion drawRegion, float *value);
TVgStatus ZiDrawRegion_GetDeviceOffsetX(TVgXDrawRegion drawRegion, float *value);
TVgStatus ZiDrawRegion_GetDeviceOffsetY(TVgXDrawRegion drawRegion, float *value);
TVgStatus ZiDrawRegion_GetWindowScaleX(TVgXDrawRegion drawRegion, float *value);
TVgStatus ZiDrawRegion_GetWindowScaleY(TVgXDrawRegion drawRegion, float *value);
TVgStatus ZiDrawRegion_GetWindowOffsetX(TVgXDrawRegion drawRegion, float *value);
TVgStatus ZiDrawRegion_GetWindowOffsetY(TVgXDrawRegion drawRegion, float *value);
TVgStatus ZiDrawRegion_IsActive(TVgXDrawRegion drawRegion, TVgBoolean *isActive);
TVgStatus ZiDrawRegion_GetNextRegion(TVgXDrawRegion drawRegion, TVgXDrawRegion *next);
TVgStatus ZiDrawRegion_GetDeviceTransform(TVgXDrawRegion drawRegion, TVgMatrix4x4 **deviceTransform);
TVgStatus ZiDrawRegion_GetClipFlags(TVgXDrawRegion drawRegion, uint32_t *clipMaskState);
TVgStatus ZiDrawRegion_GetClipMask(TVgXDrawRegion drawRegion, TVgBitmap **clipMask);
TVgStatus ZiDrawRegion_GetRendererPrivate(TVgXDrawRegion drawRegion, void **rendererPrivate);
TVgStatus ZiDrawRegion_SetRendererPrivate(TVgXDrawRegion drawRegion, void *rendererPrivate,
                                          TVgDrawRegionPrivateDeleteMethod deleteMethod);
TVgStatus ZiDrawRegion_SetUseDefaultRendererFlag(TVgXDrawRegion drawRegion, TVgBoolean flag);
TVgStatus ZiDrawRegion_GetUseDefaultRendererFlag(TVgXDrawRegion drawRegion, TVgBoolean *flag);

/* The device transform every draw context of this system gives its region:
 * frustum x -1..1 to offset x .. offset x + width, y 1..-1 to offset y ..
 * offset y + height. */
void ZiDrawRegion_SetDeviceTransform(TVgXDrawRegion drawRegion, float width, float height);

#ifdef __cplusplus
}
#endif

/* The check of an exported function's region argument: -28481 for none,
 * -28474 "drawRegion" for one without the signature, at the caller's line. */
#define ZmStub_CheckDrawRegion(drawRegion)              \
    (ZmStub_CheckPointer((drawRegion), "drawRegion") && \
     (ZiDrawRegion_IsDrawRegion(drawRegion) ? true : (ZmError_Post(kVgErrorInvalidObject, "drawRegion"), false)))

#endif
