/*
 * The interactive renderer's private record, TLYRendererPrivate, and the
 * records its modules share: memory arrays, engine draw contexts per engine,
 * texture maps, lights and camera, the render state, the trimesh work
 * records and the omni vertex. Every module of the plug-in includes this.
 */
#ifndef LY_PRIVATE_H
#define LY_PRIVATE_H

#include "KYVEX.h"
#include "VG3D.h"

#include <stddef.h>
#include <stdint.h>

/* Pointers the renderer treats as bad: null, the core library's fill of
 * pointers it has not set, and the fill of the renderer's fresh memory (a
 * pointer field of a fresh block reads as the word repeated). */
#define LYcMemoryBlock_Garbage 0x49524742u
#define LYcMemoryBlock_GarbagePointer ((uintptr_t)0x4952474249524742ull)
#define LYcBadCorePointer 0xABABABABu
#define LYcBadCorePointerWide ((uintptr_t)0xABABABABABABABABull)

/* Errors the renderer posts that the core library's table does not name. */
enum { LYcError_DeviceUnavailable = -28389, LYcError_NoEngine = -28485 };

/* The shader kinds the renderer tells apart. */
enum { LYcShaderType_Texture = 'txsu', LYcShaderType_Lambert = 'lmil', LYcShaderType_Phong = 'phil' };

/* The attribute type of the CSG object id. */
enum { LYcAttributeType_CSGId = 'csgi' };

/* The only growable container: grows on request, never shrinks. */
typedef struct TLYMemoryArray {
    uint32_t elemSize;
    uint32_t numElemsUsed;
    uint32_t numElemsAlloced;
    void *data;
} TLYMemoryArray;

struct TLYRendererPrivate;

/* Engine draw contexts --------------------------------------------------------------------- */

typedef struct TLYDrawContext {
    TKyDrawContext *kyvexDrawContext;
    float deviceScaleX; /* (region width - 0.01) / 2 */
    float deviceScaleY; /* -(region height - 0.01) / 2 */
    uint32_t optionalFeatures;
} TLYDrawContext;

typedef struct TLYDrawEngine {
    TKyEngine *kyvexDrawEngine;
    TLYMemoryArray drawContextList; /* of TLYDrawContext */
} TLYDrawEngine;

/* Texture maps ---------------------------------------------------------------------------- */

enum { LYcTexture_MaxLevels = 32 };

typedef struct TLYKyvexTexture {
    TLYDrawEngine *lyDrawEngine;
    TKyTexture *kyvexTexture;
} TLYKyvexTexture;

typedef struct TLYTextureMap {
    int32_t uBoundary, vBoundary;
    float uMin, vMin, uMax, vMax;
    int32_t inUse;
    int32_t idlePasses;
    int32_t loaded;
    int32_t usedThisFrame;
    int32_t imageOwned;
    int32_t useMipmapping;
    int32_t pixelType;
    uint32_t numLevels;
    TKyImage levels[LYcTexture_MaxLevels];
    TLYMemoryArray kyvexTextureList; /* of TLYKyvexTexture, one per engine */
    void *imageMemory;
    uint32_t imageSize;
    TVgObject textureShader;
    uint32_t textureShaderEditIndex;
    TVgObject texture;
    uint32_t textureEditIndex;
    TVgObject storage;
    uint32_t storageEditIndex;
} TLYTextureMap;

typedef struct TLYTextureData {
    TLYMemoryArray textureMapList; /* of TLYTextureMap */
    TVgMatrix3x3 uvTransform;
    int32_t uvTransformUsed;
    TLYTextureMap *activeLYTextureMap;
} TLYTextureData;

typedef struct TLYDrawData {
    TLYTextureData textureData;
    uint32_t doubleBufferBypass;
    TLYDrawContext *curLYDrawContext;
    TLYDrawEngine *curLYDrawEngine;
    int32_t preferredVendorID;
    int32_t preferredEngineID;
    uint32_t kyvexContextHints;
    uint32_t kyvexTextureFilter;
    uint32_t rebuildDrawContexts;
    TLYMemoryArray drawEngineList; /* of TLYDrawEngine */
    TVgXDrawRegion curDrawRegion;
    TVgColorARGB clearColor;
} TLYDrawData;

/* Lights and camera ----------------------------------------------------------------------- */

typedef struct TLYLight {
    uint32_t type; /* 'drct', 'pntl' or 'spot' */
    TVgColorRGB color; /* brightness x colour */
    TVgPoint3D position; /* directional lights: the unit vector toward the light */
    TVgVector3D spotDirection;
    float cosHotAngle;
    float cosOuterAngle;
    float fallOffScale;
    float fallOffOffset;
    uint32_t fallOff;
    uint32_t attenuation;
} TLYLight;

typedef struct TLYLightData {
    TLYMemoryArray lightArray; /* of TLYLight */
    TVgColorRGB ambientColor;
    int32_t singleDirectional;
} TLYLightData;

typedef struct TLYCameraData {
    int32_t isPerspective;
    TVgMatrix4x4 worldToFrustum;
    TVgVector3D viewVector;
    TVgPoint3D cameraLocation;
    uint32_t cameraEditIndex;
} TLYCameraData;

/* Task table of the trimesh stages -------------------------------------------------------- */

typedef void (*TLYTaskFunction)(struct TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count, uint32_t worker);
enum { LYcTask_NumFunctions = 19, LYcTask_MaxWorkers = 4 };

typedef struct TLYTaskData {
    int32_t queueTasks;
    uint32_t numProcessors;
    TLYTaskFunction taskFunctions[LYcTask_NumFunctions];
    int32_t taskStart[LYcTask_MaxWorkers];
    int32_t taskCount[LYcTask_MaxWorkers];
    int32_t taskIndex;
} TLYTaskData;

/* Trimesh work records -------------------------------------------------------------------- */

typedef struct TLYWorldVertex {
    TVgPoint3D worldPoint;
    TVgVector3D worldNormal;
} TLYWorldVertex;

typedef struct TLYClipCoord {
    float x, y, z, w;
    float u, v;
} TLYClipCoord;

typedef struct TLYClipFlags {
    uint8_t clipFlags;
    uint8_t equalFlags;
    uint8_t uvClipFlags;
    uint8_t uvEqualFlags;
} TLYClipFlags;

/* arrayIndex in bits 0-7, index in bits 8-31. */
typedef uint32_t TLYVertexRemap;

typedef struct TLYDeviceCoord {
    float x, y, z, invW;
    float uOverW, vOverW;
} TLYDeviceCoord;

enum { LYcWork_VArray_InBounds = 0, LYcWork_VArray_Clipped = 1, LYcWork_VArray_Unused = 2 };

enum {
    LYcTriangleFlag_Ignore = 0x01,
    LYcTriangleFlag_NoClip = 0x02,
    LYcTriangleFlag_ClipVisible = 0x04,
    LYcTriangleFlag_Backfacing = 0x40
};

/* The omni vertex: one vertex in every space it passes through. */
typedef struct TLYClipPoint {
    float x, y, z, w;
} TLYClipPoint;

typedef struct TLYOmniVertex {
    TVgPoint3D worldPoint;
    TVgVector3D worldNormal;
    TLYClipPoint clipCoord;
    TKyVertexTexture kyvexVertex;
    uint8_t clipFlags;
    uint8_t equalFlags;
    uint8_t uvClipFlags;
    uint8_t uvEqualFlags;
    float u, v;
} TLYOmniVertex;

typedef struct TLYWorkData {
    TLYMemoryArray world_VertexArray;
    TLYMemoryArray clipCoord_VertexArray;
    TLYMemoryArray clipFlag_VertexArray;
    TLYMemoryArray remap_VertexArray;
    TLYMemoryArray normal_TriangleArray;
    TLYMemoryArray flag_TriangleArray;
    TLYMemoryArray kyvexVTextureArray[2];
    TLYMemoryArray kyvexVGouraudArray[2];
    TLYMemoryArray kyvexVCoordArray;
    TLYMemoryArray kyvexTriangleArray;
    TLYMemoryArray omni_VertexArray;
} TLYWorkData;

/* Render state ---------------------------------------------------------------------------- */

enum { LYcIllumination_Phong = 0, LYcIllumination_Lambert = 1, LYcIllumination_None = 2 };

enum {
    LYcStateDirty_Matrix = 0x1,
    LYcStateDirty_Illumination = 0x8,
    LYcStateDirty_AntiAlias = 0x10,
    LYcStateDirty_CSGId = 0x20,
    LYcStateDirty_CSGEquation = 0x40,
    LYcStateDirty_TextureFilter = 0x80,
    LYcStateDirty_NormalFromLocalToWorld = 0x200
};

typedef struct TLYAttributeData {
    float ambientCoefficient;
    float specularControl;
    const TVgColorRGB *diffuseColor;
    const TVgColorRGB *specularColor;
    const TVgColorRGB *transparencyColor;
    TVgObject textureShader; /* one reference owned */
    int32_t highlightSwitch;
} TLYAttributeData;

typedef struct TLYViewShaderData {
    TVgObject textureShader; /* one reference owned */
} TLYViewShaderData;

typedef struct TLYStateData {
    TLYAttributeData attributeData;
    TLYAttributeData highlightAttributeData;
    int32_t backfacingStyle;
    int32_t orientationStyle;
    int32_t interpolationStyle;
    int32_t fillStyle;
    const TVgAntiAliasStyleData *antiAliasStyle;
    int32_t csgId;
    TVgObject highlightAttributeSet; /* one reference owned */
    TLYViewShaderData viewShaderData;
    int32_t illumination;
    TVgObject activeTextureShader; /* not owned */
    uint32_t csgEquation;
    uint32_t dirtyFlags;
    int32_t csgEquationSet;
    TLYAttributeData viewAttributeData;
    TVgColorRGB defaultDiffuseColor;
    TVgColorRGB defaultSpecularColor;
    TVgColorRGB defaultTransparencyColor;
    int32_t highlightShaderApplied;
} TLYStateData;

/* The trimesh being drawn ----------------------------------------------------------------- */

typedef struct TLYGeomData {
    const TVgTriMeshData *triMeshData;
    const TVgTriMeshAttributeData *uvAttribute;
    uint32_t textured;
    uint32_t needsGeneralCase;
    uint32_t hasFaceColors;
    uint32_t hasVertexColors;
    uint32_t hasVertexNormals;
    uint32_t numNoClipTriangles;
    uint32_t numClipTriangles;
    uint32_t inBoundsVertices;
    uint32_t outOfBoundsVertices;
    /* Set by the device transform of an unclipped path for a point outside
     * the view volume (a bounding box that misses its points): the mesh is
     * then drawn by the clipped path instead. */
    uint32_t pointsOutside;
    /* The engine vertices at the front of the first engine vertex array
     * whose colours the vertex stage has clamped already: the clamp before
     * the mesh call starts after them. */
    uint32_t clampedVertices;
} TLYGeomData;

/* The instance record ---------------------------------------------------------------------- */

typedef struct TLYRenderData {
    TLYLightData lightData;
    TLYTaskData taskData;
    TLYWorkData workData;
    TLYCameraData cameraData;
    TVgMatrix4x4 localToFrustum;
    TVgMatrix4x4 localToWorld;
    TVgMatrix4x4 normalMatrix;
    TLYStateData stateData;
    TLYGeomData geomData;
} TLYRenderData;

typedef struct TLYRendererPrivate {
    TLYDrawData drawData;
    TLYRenderData renderData;
    int32_t idleCountdown;
} TLYRendererPrivate;

enum { LYcIdleProgress_Interval = 1000 };

#endif
