/*
 * The draw context base class: its instance and class data, the checks of
 * its common data, the setters behind the exports, and the operations the
 * view, the studio, picking and renderers call (start, end, cancel, flush,
 * sync, window size, frustum-to-window matrix).
 */
#ifndef ZI_DRAW_CONTEXT_H
#define ZI_DRAW_CONTEXT_H

#include "VgDrawRegion.h"

#include "Object/Object.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef TVgBoolean (*TVgDrawContextMethod)(TVgObject drawContext);
typedef TVgBoolean (*TVgDrawContextStartAccessMethod)(TVgXDrawRegion drawRegion, uint32_t flags);

typedef struct TVgDrawContextPrivate {
    uint32_t windowWidth;
    uint32_t windowHeight;
    TVgArea pane;
    TVgBoolean paneState;
    TVgXDrawRegion drawRegions;
    TVgBoolean doubleBufferState;
    TVgBitmap mask;
    TVgBoolean maskState;
    uint32_t validationFlags;
    TVgColorARGB clearImageColor;
    uint32_t clearImageMethod;
    TVgObject view;
} TVgDrawContextPrivate;

typedef struct TVgDrawContextClass {
    TVgDrawContextMethod update;
    TVgDrawContextMethod validate;
    TVgDrawContextMethod sync;
    TVgDrawContextMethod flush;
    TVgDrawContextMethod startFrame;
    TVgDrawContextMethod endFrame;
    TVgDrawContextStartAccessMethod startAccess;
} TVgDrawContextClass;

extern TVgXObjectClass ZgDrawContextClass;
extern TVgXObjectClass ZgPixmapDrawContextClass;
extern TVgXObjectClass ZgWin32DCDrawContextClass;
extern TVgXObjectClass ZgDDSurfaceDrawContextClass;

/* Registration ------------------------------------------------------------ */
TVgStatus ZiDrawContext_Register(void);
TVgStatus ZiDrawContext_RegisterClass(void);
TVgStatus ZiPixmapDrawContext_Register(void);
TVgStatus ZiWin32DCDrawContext_Register(void);
TVgStatus ZiDDSurfaceDrawContext_Register(void);
TVgXFunctionPointer ZiDrawContext_MetaHandler(TVgXMethodType methodType);
TVgStatus ZiDrawContextClass_Register(TVgXObjectClass objectClass, void *classPrivate);
TVgStatus ZiDrawContext_New(TVgObject drawContext, void *privateData, const void *parameters);
void ZiDrawContext_Delete(TVgObject drawContext, void *privateData);

/* Access ------------------------------------------------------------------ */
/* True for a valid object of any class below 'dctx'. */
TVgBoolean ZiDrawContext_IsDrawContext(TVgObject object);
/* True when the object is a draw context whose type below 'dctx' is the one given. */
TVgBoolean ZiDrawContext_IsOfType(TVgObject object, TVgObjectType type);
TVgDrawContextPrivate *ZiDrawContext_GetPrivate(TVgObject drawContext);
TVgDrawContextClass *ZiDrawContextClass_GetPrivate(TVgXObjectClass objectClass);
TVgObjectType ZiDrawContext_GetType(TVgObject drawContext);

/* Checks of the exports; each posts what it refuses ------------------------ */
TVgBoolean ZiDrawContext_CheckData(const TVgDrawContextData *data);
TVgBoolean ZiDrawContext_CheckColor(const TVgColorARGB *color);
TVgBoolean ZiDrawContext_CheckMask(const TVgBitmap *mask);

/* Data -------------------------------------------------------------------- */
TVgStatus ZiDrawContext_SetData(TVgObject drawContext, const TVgDrawContextData *data);
TVgStatus ZiDrawContext_GetData(TVgObject drawContext, TVgDrawContextData *data);
TVgStatus ZiDrawContext_SetClearImageColor(TVgObject drawContext, const TVgColorARGB *color);
TVgStatus ZiDrawContext_GetClearImageColor(TVgObject drawContext, TVgColorARGB *color);
TVgStatus ZiDrawContext_SetClearImageMethod(TVgObject drawContext, uint32_t method);
TVgStatus ZiDrawContext_GetClearImageMethod(TVgObject drawContext, uint32_t *method);
TVgStatus ZiDrawContext_SetPane(TVgObject drawContext, const TVgArea *pane);
TVgStatus ZiDrawContext_GetPane(TVgObject drawContext, TVgArea *pane);
TVgStatus ZiDrawContext_SetPaneState(TVgObject drawContext, TVgBoolean state);
TVgStatus ZiDrawContext_GetPaneState(TVgObject drawContext, TVgBoolean *state);
TVgStatus ZiDrawContext_SetMask(TVgObject drawContext, const TVgBitmap *mask);
TVgStatus ZiDrawContext_GetMask(TVgObject drawContext, TVgBitmap *mask);
TVgStatus ZiDrawContext_SetMaskState(TVgObject drawContext, TVgBoolean state);
TVgStatus ZiDrawContext_GetMaskState(TVgObject drawContext, TVgBoolean *state);
TVgStatus ZiDrawContext_SetDoubleBufferState(TVgObject drawContext, TVgBoolean state);
TVgStatus ZiDrawContext_GetDoubleBufferState(TVgObject drawContext, TVgBoolean *state);

/* Frames and regions ------------------------------------------------------ */
TVgBoolean ZiDrawContext_Start(TVgObject drawContext, TVgObject view);
TVgBoolean ZiDrawContext_End(TVgObject drawContext, TVgObject view);
TVgBoolean ZiDrawContext_Cancel(TVgObject drawContext);
TVgBoolean ZiDrawContext_Flush(TVgObject drawContext);
TVgBoolean ZiDrawContext_Sync(TVgObject drawContext);
TVgBoolean ZiDrawContext_Update(TVgObject drawContext);
TVgBoolean ZiDrawContext_Validate(TVgObject drawContext);
TVgBoolean ZiDrawContext_Invalidate(TVgObject drawContext);
TVgXDrawRegion ZiDrawContext_GetDrawRegion(TVgObject drawContext);
uint32_t ZiDrawContext_GetValidationFlags(TVgObject drawContext);
void ZiDrawContext_ClearValidationFlags(TVgObject drawContext);
uint32_t ZiDrawContext_SetValidationFlags(TVgObject drawContext, uint32_t bits);
TVgBoolean ZiDrawContext_GetWindowSize(TVgObject drawContext, uint32_t *width, uint32_t *height);
TVgBoolean ZiDrawContext_GetPaneOrigin(TVgObject drawContext, TVgPoint2D *origin);
TVgBoolean ZiDrawContext_GetFrustumToWindowMatrix(TVgObject drawContext, TVgMatrix4x4 *matrix);
TVgBoolean ZiDrawContext_StartRegionAccess(TVgObject drawContext, TVgXDrawRegion drawRegion, uint32_t flags);
TVgBoolean ZiDrawContext_FrustumToDevice(TVgObject drawContext, const TVgRationalPoint4D *in, TVgPoint3D *out);
TVgBoolean ZiDrawContext_DeviceToFrustum(TVgObject drawContext, const TVgPoint3D *in, TVgPoint3D *out);
TVgBoolean ZiDrawContext_SelectDefaultRendererRegions(TVgObject drawContext);

/* Where a region's pane lies inside a device of the given size: the pane
 * clamped to the device, never with a negative extent. Answers whether the
 * clamped pane holds any pixel. */
TVgBoolean ZiDrawContext_ClampPane(const TVgArea *pane, float deviceWidth, float deviceHeight, TVgPoint2D *offset,
                                   TVgPoint2D *scale);

/* The kinds ---------------------------------------------------------------- */
TVgBoolean ZiPixmapDrawContext_CheckPixmap(const TVgPixmap *pixmap);
/* The checks of the pixmap draw context's New on its whole record (the
 * common data, then the pixmap), with the notice that double buffering is
 * off; made by 'newo', so by the New too. */
TVgBoolean ZiPixmapDrawContext_CheckRecord(const TVgPixmapDrawContextData *data);
TVgObject ZiPixmapDrawContext_New(const TVgPixmapDrawContextData *data);
TVgStatus ZiPixmapDrawContext_SetPixmap(TVgObject drawContext, const TVgPixmap *pixmap);
TVgStatus ZiPixmapDrawContext_GetPixmap(TVgObject drawContext, TVgPixmap *pixmap);

TVgObject ZiWin32DCDrawContext_New(const TVgWin32DCDrawContextData *data);
TVgStatus ZiWin32DCDrawContext_SetDC(TVgObject drawContext, HDC hdc);
TVgStatus ZiWin32DCDrawContext_GetDC(TVgObject drawContext, HDC *hdc);
/* 4 (5-5-5) or 6 (5-6-5): how a 16-bit device packs its pixels. */
TVgXDevicePixelType ZiWin32DC_Get16BitPixelType(HDC hdc);

TVgObject ZiDDSurfaceDrawContext_New(const TVgDDSurfaceDrawContextData *data);
TVgStatus ZiDDSurfaceDrawContext_SetDirectDrawSurface(TVgObject drawContext, const TVgDDSurfaceDescriptor *descriptor);
TVgStatus ZiDDSurfaceDrawContext_GetDirectDrawSurface(TVgObject drawContext, TVgDDSurfaceDescriptor *descriptor);

#ifdef __cplusplus
}
#endif

#endif
