/*
 * Draw contexts: where the picture of a view goes. The common data of every
 * draw context (pane, mask, clear colour and method, double buffering), the
 * pixmap, window device-context and DirectDraw surface kinds, and what
 * renderer plug-ins read of them (draw regions, validation flags).
 */
#ifndef VG_DRAW_CONTEXT_H
#define VG_DRAW_CONTEXT_H

#include "VgObject.h"
#include "DirectDraw.h"

/* Describes a drawing target in one record per kind, each with the same common data at its head,
   and gives renderers a way to notice changes. Setters raise change bits on the context; a
   renderer reads the bits, updates what depends on them and then clears them. The pixels
   themselves are reached through draw regions, which the context hands out as opaque pointers. The
   VgDrawContext calls handle the common data of any kind, while pixmap, device context and surface
   have setters of their own. */
VG_EXTERN_C_BEGIN

/* A rectangle in window pixels. */
typedef struct TVgArea {
    /* Opposite corners, not a corner and a size: min (10, 20) with max (110, 70) is an area 100
       wide and 50 high. */
    TVgPoint2D min;
    TVgPoint2D max;
} TVgArea;

/* A fixed 32-bit type instead of the enum itself, so the layout of the records does not depend on
   the size a compiler picks for enums. */
typedef uint32_t TVgClearImageMethod;
enum { kVgClearImageMethodNone = 0, kVgClearImageMethodColor = 1 };

enum { kVgDrawContextTypePixmap = 'dpxp', kVgDrawContextTypeWin32DC = 'dw32', kVgDrawContextTypeDDSurface = 'ddds' };

/* The common data of every draw context, at the head of each kind's data. */
typedef struct TVgDrawContextData {
    TVgClearImageMethod clearImageMethod;
    /* Matters when the method is kVgClearImageMethodColor; with kVgClearImageMethodNone there is
       no clearing for it to colour. */
    TVgColorARGB clearImageColor;
    TVgArea pane;
    /* The rectangle and its switch are separate, here and in the setters, so a pane can be turned
       off and on again without being lost. Setting a pane alone does not turn it on. The mask and
       maskState work as the same kind of pair. */
    TVgBoolean paneState;
    TVgBitmap mask;
    TVgBoolean maskState;
    TVgBoolean doubleBufferState;
} TVgDrawContextData;

typedef struct TVgPixmapDrawContextData {
    TVgDrawContextData drawContextData;
    TVgPixmap pixmap;
} TVgPixmapDrawContextData;

typedef struct TVgWin32DCDrawContextData {
    TVgDrawContextData drawContextData;
    /* A handle, so copying the record copies no pixels, and the device context must stay valid as
       long as it is drawn to. */
    HDC hdc;
} TVgWin32DCDrawContextData;

/* The application's surface; the two kinds are kept and handed back. */
typedef struct TVgDDSurfaceDescriptor {
    uint32_t objectKind;
    LPDIRECTDRAW lpDirectDraw;
    uint32_t surfaceKind;
    LPDIRECTDRAWSURFACE lpDirectDrawSurface;
} TVgDDSurfaceDescriptor;

typedef struct TVgDDSurfaceDrawContextData {
    TVgDrawContextData drawContextData;
    TVgDDSurfaceDescriptor ddSurfaceDescriptor;
} TVgDDSurfaceDrawContextData;

/* Change bits that the setters raise and renderers read and clear. */
enum {
    /* Each name is a single bit, so changes add up: a new pane and a new mask together give 0x20 |
       0x40 = 0x60. Test with & and not with ==. */
    kVgXDrawContextChangedDoubleBuffer = 0x1,
    kVgXDrawContextChangedClearMethod = 0x2,
    kVgXDrawContextChangedClearImage = 0x4,
    kVgXDrawContextChangedPane = 0x20,
    kVgXDrawContextChangedMask = 0x40,
    kVgXDrawContextChangedDevice = 0x80,
    kVgXDrawContextChangedActiveRegions = 0x100,
    kVgXDrawContextChangedDeviceSize = 0x200
};
/* Sets all 32 bits, including those without a name above, so every flag test succeeds and a
   renderer rebuilds everything. */
#define kVgXDrawContextChangedAll ((uint32_t)0xFFFFFFFFu)

/* Method codes a draw context class answers. */
enum {
    kVgXMethodTypeDrawContextUpdate = 'dcup',
    kVgXMethodTypeDrawContextValidate = 'dcvl',
    kVgXMethodTypeDrawContextSync = 'dcsy',
    kVgXMethodTypeDrawContextFlush = 'dcfl',
    kVgXMethodTypeDrawContextStartFrame = 'dcsf',
    kVgXMethodTypeDrawContextEndFrame = 'dcef',
    kVgXMethodTypeDrawContextStartAccess = 'dcif'
};

/* The structure is only named here, so plug-ins cannot reach its fields and must use the
   VgXDrawRegion calls. */
typedef struct TVgXDrawRegionPrivate *TVgXDrawRegion;

VG3D_API TVgObjectType VgDrawContext_GetType(TVgObject drawContext);
VG3D_API TVgStatus VgDrawContext_SetData(TVgObject drawContext, const TVgDrawContextData *drawContextData);
VG3D_API TVgStatus VgDrawContext_GetData(TVgObject drawContext, TVgDrawContextData *drawContextData);
VG3D_API TVgStatus VgDrawContext_SetClearImageColor(TVgObject drawContext, const TVgColorARGB *color);
VG3D_API TVgStatus VgDrawContext_GetClearImageColor(TVgObject drawContext, TVgColorARGB *color);
VG3D_API TVgStatus VgDrawContext_SetClearImageMethod(TVgObject drawContext, TVgClearImageMethod method);
VG3D_API TVgStatus VgDrawContext_GetClearImageMethod(TVgObject drawContext, TVgClearImageMethod *method);
VG3D_API TVgStatus VgDrawContext_SetPane(TVgObject drawContext, const TVgArea *pane);
VG3D_API TVgStatus VgDrawContext_GetPane(TVgObject drawContext, TVgArea *pane);
VG3D_API TVgStatus VgDrawContext_SetPaneState(TVgObject drawContext, TVgBoolean state);
VG3D_API TVgStatus VgDrawContext_GetPaneState(TVgObject drawContext, TVgBoolean *state);
VG3D_API TVgStatus VgDrawContext_SetMask(TVgObject drawContext, const TVgBitmap *mask);
VG3D_API TVgStatus VgDrawContext_GetMask(TVgObject drawContext, TVgBitmap *mask);
VG3D_API TVgStatus VgDrawContext_SetMaskState(TVgObject drawContext, TVgBoolean state);
VG3D_API TVgStatus VgDrawContext_GetMaskState(TVgObject drawContext, TVgBoolean *state);
VG3D_API TVgStatus VgDrawContext_SetDoubleBufferState(TVgObject drawContext, TVgBoolean state);
VG3D_API TVgStatus VgDrawContext_GetDoubleBufferState(TVgObject drawContext, TVgBoolean *state);

/* Yields one region; a context may have more, which are reached from it through
   VgXDrawRegion_GetNextRegion. */
VG3D_API TVgStatus VgXDrawContext_GetDrawRegion(TVgObject drawContext, TVgXDrawRegion *drawRegion);
VG3D_API TVgStatus VgXDrawContext_GetValidationFlags(TVgObject drawContext, uint32_t *flags);
/* Takes no mask and so clears the flags as a whole. Call it after acting on every flag read, or a
   change goes unnoticed. */
VG3D_API TVgStatus VgXDrawContext_ClearValidationFlags(TVgObject drawContext);

VG3D_API TVgObject VgPixmapDrawContext_New(const TVgPixmapDrawContextData *contextData);
VG3D_API TVgStatus VgPixmapDrawContext_SetPixmap(TVgObject drawContext, const TVgPixmap *pixmap);
VG3D_API TVgStatus VgPixmapDrawContext_GetPixmap(TVgObject drawContext, TVgPixmap *pixmap);

VG3D_API TVgObject VgWin32DCDrawContext_New(const TVgWin32DCDrawContextData *contextData);
VG3D_API TVgStatus VgWin32DCDrawContext_SetDC(TVgObject drawContext, HDC hdc);
VG3D_API TVgStatus VgWin32DCDrawContext_GetDC(TVgObject drawContext, HDC *hdc);

VG3D_API TVgObject VgDDSurfaceDrawContext_New(const TVgDDSurfaceDrawContextData *contextData);
VG3D_API TVgStatus VgDDSurfaceDrawContext_SetDirectDrawSurface(TVgObject drawContext,
                                                               const TVgDDSurfaceDescriptor *ddSurfaceDescriptor);
VG3D_API TVgStatus VgDDSurfaceDrawContext_GetDirectDrawSurface(TVgObject drawContext,
                                                               TVgDDSurfaceDescriptor *ddSurfaceDescriptor);

VG_EXTERN_C_END

#endif
