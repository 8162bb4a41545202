/*
 * The engine layer KYVEX: the records, tags and codes through which clients
 * draw with an engine, the draw-method and engine-method signatures, and the
 * 20 functions of the engine manager. Engines register themselves with
 * KyRegisterEngine; clients choose one for their device, make draw contexts
 * on it and call the context's draw methods.
 */
#ifndef KY_KYVEX_H
#define KY_KYVEX_H

#include "DirectDraw.h"

#include <stddef.h>
#include <stdint.h>

#define KYVEX_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Results of every export and of the engine and draw methods that report one. */
typedef uint32_t TKyStatus;
enum {
    kKyStatusOK = 0,
    kKyStatusFailed = 1,
    kKyStatusOutOfMemory = 2,
    kKyStatusUnsupported = 3,
    kKyStatusOutOfDate = 4,
    kKyStatusBadParameter = 5,
    kKyStatusUnknownSelector = 6,
    kKyStatusDeviceError = 7
};

typedef uint32_t TKyPixelType;
enum {
    kKyPixelBit1 = 0,
    kKyPixelRGB16 = 1, /* x-5-5-5; on a window DC, a 16-bit layout the probe did not recognise */
    kKyPixelARGB16 = 2, /* 1-5-5-5 */
    kKyPixelRGB32 = 3, /* 0xXXRRGGBB */
    kKyPixelARGB32 = 4, /* 0xAARRGGBB */
    kKyPixelIndexed4 = 5,
    kKyPixelIndexed8 = 6,
    kKyPixelRGB16_565 = 7,
    kKyPixelRGB24 = 8 /* bytes B, G, R */
};

typedef uint32_t TKyDeviceType;
enum { kKyDeviceMemory = 0, kKyDeviceType1 = 1, kKyDeviceWin32DC = 2, kKyDeviceDirectDraw = 3 };

typedef struct TKyMemoryDevice {
    int32_t rowBytes;
    TKyPixelType pixelType;
    int32_t width; /* not read by the software engine: the rectangle gives the size */
    int32_t height;
    void *baseAddr; /* the buffer's top-left pixel */
} TKyMemoryDevice;

typedef struct TKyWin32DCDevice {
    HDC hdc;
} TKyWin32DCDevice;

typedef struct TKyDirectDrawDevice {
    uint32_t objectKind; /* 1 or 2 */
    LPDIRECTDRAW object;
    uint32_t surfaceKind; /* 1 or 2 */
    LPDIRECTDRAWSURFACE surface;
} TKyDirectDrawDevice;

/* The first word is the type; what follows depends on it. */
typedef struct TKyDevice {
    TKyDeviceType deviceType;
    union {
        TKyMemoryDevice memory;
        TKyWin32DCDevice win32DC;
        TKyDirectDrawDevice directDraw;
    };
} TKyDevice;

/* Note the order: left, right, top, bottom. */
typedef struct TKyRect {
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
} TKyRect;

enum { kKyClipWin32Region = 1 };
typedef struct TKyClip {
    uint32_t clipType;
    HRGN region;
} TKyClip;

typedef struct TKyImage {
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    void *pixmap;
} TKyImage;

/* What the buffer notices (slots 3 and 4) receive. */
typedef struct TKyBuffer {
    uint32_t kind; /* always 0 */
    int32_t rowBytes;
    TKyPixelType pixelType;
    int32_t width;
    int32_t height;
    void *baseAddr; /* the pixel at the context rectangle's top-left */
} TKyBuffer;

typedef struct TKyVertexGouraud {
    float x, y, z, invW;
    float r, g, b, a;
} TKyVertexGouraud;

typedef struct TKyVertexTexture {
    float x, y, z, invW;
    float r, g, b, a;
    float uOverW, vOverW;
    float kdR, kdG, kdB;
    float ksR, ksG, ksB;
} TKyVertexTexture;

typedef struct TKyIndexedTriangle {
    uint32_t triangleFlags;
    uint32_t vertices[3];
} TKyIndexedTriangle;

enum { kKyTriangleFlagBackFacing = 1 };

/* Opaque to clients: every engine defines its own. */
typedef struct TKyEngine TKyEngine;
typedef struct TKyDrawPrivate TKyDrawPrivate;
typedef struct TKyTexture TKyTexture;
typedef struct TKyBitmap TKyBitmap;
typedef struct TKyColorTable TKyColorTable;

/* A draw method or notice method as stored; cast to the signature of its tag
 * or slot before it is called. */
typedef void (*TKyDrawMethod)(void);
typedef void (*TKyNoticeMethod)(void);

enum { kKyDrawMethodCount = 24 };

typedef struct TKyDrawContext {
    TKyDrawPrivate *drawPrivate;
    uint32_t version; /* always 3 */
    TKyDrawMethod methods[kKyDrawMethodCount];
    struct TKyDrawContext *next;
    TKyEngine *engine;
    const TKyVertexGouraud *gouraudVertices;
    const TKyVertexTexture *textureVertices;
} TKyDrawContext;

enum { kKyDrawContextVersion = 3 };

/* Draw-method tags: the slots of `methods`. */
enum {
    kKyDrawMethodSetFloat = 0,
    kKyDrawMethodSetInt = 1,
    kKyDrawMethodSetPtr = 2,
    kKyDrawMethodGetFloat = 3,
    kKyDrawMethodGetInt = 4,
    kKyDrawMethodGetPtr = 5,
    kKyDrawMethodDrawPoint = 6,
    kKyDrawMethodDrawLine = 7,
    kKyDrawMethodDrawTriGouraud = 8,
    kKyDrawMethodDrawTriTexture = 9,
    kKyDrawMethodDrawVertexListGouraud = 10,
    kKyDrawMethodDrawVertexListTexture = 11,
    kKyDrawMethodDrawBitmap = 12,
    kKyDrawMethodRenderStart = 13,
    kKyDrawMethodRenderEnd = 14,
    kKyDrawMethodRenderAbort = 15,
    kKyDrawMethodFlush = 16,
    kKyDrawMethodSync = 17,
    kKyDrawMethodSubmitVerticesGouraud = 18,
    kKyDrawMethodSubmitVerticesTexture = 19,
    kKyDrawMethodDrawTriMeshGouraud = 20,
    kKyDrawMethodDrawTriMeshTexture = 21,
    kKyDrawMethodSetNoticeMethod = 22,
    kKyDrawMethodGetNoticeMethod = 23
};

/* The signature of each draw method, by tag. A state word is pointer-sized:
 * the float and int forms use its low 32 bits and clear the rest. */
typedef void (*TKyDrawSetFloatMethod)(TKyDrawContext *drawContext, uint32_t tag, float value);
typedef void (*TKyDrawSetIntMethod)(TKyDrawContext *drawContext, uint32_t tag, uint32_t value);
typedef void (*TKyDrawSetPtrMethod)(TKyDrawContext *drawContext, uint32_t tag, void *value);
typedef float (*TKyDrawGetFloatMethod)(TKyDrawContext *drawContext, uint32_t tag);
typedef uint32_t (*TKyDrawGetIntMethod)(TKyDrawContext *drawContext, uint32_t tag);
typedef void *(*TKyDrawGetPtrMethod)(TKyDrawContext *drawContext, uint32_t tag);
typedef void (*TKyDrawPointMethod)(TKyDrawContext *drawContext, const TKyVertexGouraud *vertex);
typedef void (*TKyDrawLineMethod)(TKyDrawContext *drawContext, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1);
typedef void (*TKyDrawTriGouraudMethod)(TKyDrawContext *drawContext, const TKyVertexGouraud *v0,
                                        const TKyVertexGouraud *v1, const TKyVertexGouraud *v2, uint32_t triangleFlags);
typedef void (*TKyDrawTriTextureMethod)(TKyDrawContext *drawContext, const TKyVertexTexture *v0,
                                        const TKyVertexTexture *v1, const TKyVertexTexture *v2, uint32_t triangleFlags);
typedef void (*TKyDrawVertexListGouraudMethod)(TKyDrawContext *drawContext, uint32_t count, uint32_t vertexMode,
                                               const TKyVertexGouraud *vertices, const uint32_t *flagsArray);
typedef void (*TKyDrawVertexListTextureMethod)(TKyDrawContext *drawContext, uint32_t count, uint32_t vertexMode,
                                               const TKyVertexTexture *vertices, const uint32_t *flagsArray);
typedef void (*TKyDrawBitmapMethod)(TKyDrawContext *drawContext, const TKyVertexGouraud *vertex,
                                    const TKyBitmap *bitmap);
typedef void (*TKyDrawRenderStartMethod)(TKyDrawContext *drawContext, const TKyRect *dirtyRect,
                                         TKyDrawContext *initialContext);
typedef TKyStatus (*TKyDrawRenderEndMethod)(TKyDrawContext *drawContext, const TKyRect *dirtyRect);
/* Render abort, flush and sync. */
typedef TKyStatus (*TKyDrawFrameMethod)(TKyDrawContext *drawContext);
typedef void (*TKyDrawSubmitVerticesGouraudMethod)(TKyDrawContext *drawContext, uint32_t count,
                                                   const TKyVertexGouraud *vertices);
typedef void (*TKyDrawSubmitVerticesTextureMethod)(TKyDrawContext *drawContext, uint32_t count,
                                                   const TKyVertexTexture *vertices);
typedef void (*TKyDrawTriMeshMethod)(TKyDrawContext *drawContext, uint32_t count, const TKyIndexedTriangle *triangles);
typedef TKyStatus (*TKyDrawSetNoticeMethodMethod)(TKyDrawContext *drawContext, uint32_t slot, TKyNoticeMethod method,
                                                  uintptr_t userData);
typedef TKyStatus (*TKyDrawGetNoticeMethodMethod)(TKyDrawContext *drawContext, uint32_t slot, TKyNoticeMethod *method,
                                                  uintptr_t *userData);

/* Vertex modes of the vertex-list methods. */
enum {
    kKyVertexModePoint = 0,
    kKyVertexModeLine = 1,
    kKyVertexModePolyline = 2,
    kKyVertexModeTriangles = 3,
    kKyVertexModeStrip = 4,
    kKyVertexModeFan = 5
};

/* State tags of the setters and getters. */
enum {
    kKyTagZFunction = 0,
    kKyTagBackgroundAlpha = 1,
    kKyTagBackgroundRed = 2,
    kKyTagBackgroundGreen = 3,
    kKyTagBackgroundBlue = 4,
    kKyTagFloat5 = 5,
    kKyTagFloat6 = 6,
    kKyTagFloat7 = 7,
    kKyTagAntialias = 8,
    kKyTagInt9 = 9,
    kKyTagPerspective = 10,
    kKyTagTextureFilter = 11,
    kKyTagTextureOp = 12,
    kKyTagTexture = 13,
    kKyTagCSGId = 14,
    kKyTagCSGEquation = 15
};

enum { kKyZFunctionNone = 0, kKyZFunctionLess = 1, kKyZFunctionAlways = 7 };

enum { kKyTextureOpModulate = 0x1, kKyTextureOpHighlight = 0x2, kKyTextureOpDecal = 0x4, kKyTextureOpShrink = 0x8 };

/* Notice slots, and the signatures of what they hold. */
enum {
    kKyNoticeRenderCompleted = 0,
    kKyNoticeSlot1 = 1,
    kKyNoticeSlot2 = 2,
    kKyNoticeBufferInitialize = 3,
    kKyNoticeImageBuffer = 4
};
enum { kKyNoticeSlotCount = 5 };
typedef void (*TKyRenderCompletedNotice)(TKyDrawContext *drawContext, uintptr_t userData);
typedef void (*TKyBufferNotice)(TKyDrawContext *drawContext, const TKyBuffer *buffer, const TKyRect *dirtyRect,
                                uintptr_t userData);

/* Creation flags of a draw context. */
enum {
    kKyContextNoZBuffer = 0x1,
    kKyContextDeepZ = 0x2,
    kKyContextDoubleBuffer = 0x4,
    kKyContextDoubleBufferNoBlit = 0x8, /* implies 0x4 */
    kKyContextNoDither = 0x10
};

/* Engine methods: an engine answers each tag with a function. */
typedef void (*TKyEngineMethod)(void);
typedef TKyStatus (*TKyEngineMethodCallback)(uint32_t tag, TKyEngineMethod *method);

enum {
    kKyEngineMethodPrivateNew = 0,
    kKyEngineMethodPrivateDelete = 1,
    kKyEngineMethodCheckDevice = 2,
    kKyEngineMethodGestalt = 3,
    kKyEngineMethodTextureNew = 4,
    kKyEngineMethodTextureDetach = 5,
    kKyEngineMethodTextureDelete = 6,
    kKyEngineMethodBitmapNew = 7,
    kKyEngineMethodBitmapDetach = 8,
    kKyEngineMethodBitmapDelete = 9,
    kKyEngineMethodColorTableNew = 10,
    kKyEngineMethodColorTableDelete = 11,
    kKyEngineMethodTextureBindColorTable = 12,
    kKyEngineMethodBitmapBindColorTable = 13
};

typedef TKyStatus (*TKyPrivateNewMethod)(TKyDrawContext *drawContext, const TKyDevice *device, const TKyRect *rect,
                                         const TKyClip *clip, uint32_t flags);
typedef void (*TKyPrivateDeleteMethod)(TKyDrawPrivate *drawPrivate);
typedef TKyStatus (*TKyCheckDeviceMethod)(const TKyDevice *device);
/* The answer is a uint32, or a character buffer for selector 6. */
typedef TKyStatus (*TKyGestaltMethod)(uint32_t selector, void *answer);
typedef TKyStatus (*TKyTextureNewMethod)(uint32_t flags, TKyPixelType pixelType, const TKyImage *images,
                                         TKyTexture **texture);
typedef TKyStatus (*TKyTextureDetachMethod)(TKyTexture *texture);
typedef void (*TKyTextureDeleteMethod)(TKyTexture *texture);
typedef TKyStatus (*TKyBitmapNewMethod)(uint32_t flags, TKyPixelType pixelType, const TKyImage *image,
                                        TKyBitmap **bitmap);
typedef TKyStatus (*TKyBitmapDetachMethod)(TKyBitmap *bitmap);
typedef void (*TKyBitmapDeleteMethod)(TKyBitmap *bitmap);
typedef TKyStatus (*TKyColorTableNewMethod)(uint32_t tableType, const uint32_t *pixelData, uint32_t transparentIndex,
                                            TKyColorTable **colorTable);
typedef void (*TKyColorTableDeleteMethod)(TKyColorTable *colorTable);
typedef TKyStatus (*TKyTextureBindColorTableMethod)(TKyTexture *texture, TKyColorTable *colorTable);
typedef TKyStatus (*TKyBitmapBindColorTableMethod)(TKyBitmap *bitmap, TKyColorTable *colorTable);

/* Gestalt selectors and the optional-feature bits of selector 0. */
enum {
    kKyGestaltOptionalFeatures = 0,
    kKyGestaltFastFeatures = 1,
    kKyGestaltVendorID = 2,
    kKyGestaltEngineID = 3,
    kKyGestaltRevision = 4,
    kKyGestaltVendorNameLength = 5,
    kKyGestaltVendorName = 6,
    kKyGestaltTextureMemory = 7,
    kKyGestaltSelector8 = 8
};
enum {
    kKyOptionalFeaturePointEdge = 0x30, /* either bit */
    kKyOptionalFeatureBypassDoubleBuffer = 0x400,
    kKyOptionalFeatureDeviceType1 = 0x1000,
    kKyOptionalFeatureNoDither = 0x10000
};

enum { kKyColorTableIndexed8 = 0, kKyColorTableIndexed4 = 1 };
enum { kKyTextureMipmap = 0x2 };

/* Draw contexts. */
KYVEX_API TKyStatus KyDrawContextNew(const TKyDevice *device, const TKyRect *rect, const TKyClip *clip,
                                     TKyEngine *engine, uint32_t flags, TKyDrawContext **drawContext);
KYVEX_API void KyDrawContextDelete(TKyDrawContext *drawContext);

/* Engines and devices. */
KYVEX_API TKyEngine *KyDeviceGetFirstEngine(const TKyDevice *device);
KYVEX_API TKyEngine *KyDeviceGetNextEngine(const TKyDevice *device, TKyEngine *engine);
KYVEX_API TKyStatus KyEngineCheckDevice(TKyEngine *engine, const TKyDevice *device);
KYVEX_API TKyStatus KyEngineGestalt(TKyEngine *engine, uint32_t selector, void *answer);
KYVEX_API TKyStatus KyEngineEnable(uint32_t vendorID, uint32_t engineID);
KYVEX_API TKyStatus KyEngineDisable(uint32_t vendorID, uint32_t engineID);

/* Registration. */
KYVEX_API TKyStatus KyRegisterDrawMethod(TKyDrawContext *drawContext, uint32_t tag, TKyDrawMethod method);
KYVEX_API TKyStatus KyRegisterEngine(TKyEngineMethodCallback getMethod);

/* Textures, bitmaps and colour tables, made and freed by an engine. */
KYVEX_API TKyStatus KyColorTableNew(TKyEngine *engine, uint32_t tableType, const uint32_t *pixelData,
                                    uint32_t transparentIndex, TKyColorTable **colorTable);
KYVEX_API void KyColorTableDelete(TKyEngine *engine, TKyColorTable *colorTable);
KYVEX_API TKyStatus KyTextureNew(TKyEngine *engine, uint32_t flags, TKyPixelType pixelType, const TKyImage *images,
                                 TKyTexture **texture);
KYVEX_API TKyStatus KyTextureDetach(TKyEngine *engine, TKyTexture *texture);
KYVEX_API void KyTextureDelete(TKyEngine *engine, TKyTexture *texture);
KYVEX_API TKyStatus KyTextureBindColorTable(TKyEngine *engine, TKyTexture *texture, TKyColorTable *colorTable);
KYVEX_API TKyStatus KyBitmapNew(TKyEngine *engine, uint32_t flags, TKyPixelType pixelType, const TKyImage *image,
                                TKyBitmap **bitmap);
KYVEX_API TKyStatus KyBitmapDetach(TKyEngine *engine, TKyBitmap *bitmap);
KYVEX_API void KyBitmapDelete(TKyEngine *engine, TKyBitmap *bitmap);
KYVEX_API TKyStatus KyBitmapBindColorTable(TKyEngine *engine, TKyBitmap *bitmap, TKyColorTable *colorTable);

#ifdef __cplusplus
}
#endif

#endif
