/*
 * The wireframe renderer 'wrfr': its instance data with the pipeline and
 * drawing state every raster routine reads, the raster slots and groups,
 * the device-vertex and primitive records of its pipes, and the methods of
 * the class, the pipeline state and the vertex pipes.
 */
#ifndef ZI_WIRE_FRAME_H
#define ZI_WIRE_FRAME_H

#include "VgCamera.h"
#include "VgDrawRegion.h"

#include "Math/MathTypes.h"
#include "Object/Renderer/WF/VertexPipeline.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgWFRenderInfo TVgWFRenderInfo;

/* The columns and rows of a marker image left out on each side, and the
 * image: a TVgBitmap for the bitmap slot, a TVgStoragePixmap for the pixmap
 * slot. */
typedef struct TVgWFBitmapClip {
    int32_t skipLeft;
    int32_t skipRight;
    int32_t skipTop;
    int32_t skipBottom;
    const TVgBitmap *bitmap;
} TVgWFBitmapClip;

typedef struct TVgWFPixmapClip {
    int32_t skipLeft;
    int32_t skipRight;
    int32_t skipTop;
    int32_t skipBottom;
    const TVgStoragePixmap *pixmap;
} TVgWFPixmapClip;

/* The four raster slots. Device points are read for x and y only; the
 * routines post nothing and test no bounds: their callers clip first. */
typedef void (*TVgWFLineMethod)(const TVgWFRenderInfo *renderInfo, const TVgRationalPoint4D *p0,
                                const TVgRationalPoint4D *p1, const TVgColorRGB *color);
typedef void (*TVgWFPointMethod)(const TVgWFRenderInfo *renderInfo, const TVgRationalPoint4D *point,
                                 const TVgColorRGB *color);
typedef void (*TVgWFBitmapMethod)(const TVgWFRenderInfo *renderInfo, const TVgRationalPoint4D *point,
                                  const TVgWFBitmapClip *clip, const TVgColorRGB *color);
typedef void (*TVgWFPixmapMethod)(const TVgWFRenderInfo *renderInfo, const TVgRationalPoint4D *point,
                                  const TVgWFPixmapClip *clip, const TVgColorRGB *color);

typedef struct TVgWFRasterGroup {
    TVgWFLineMethod line;
    TVgWFPointMethod point;
    TVgWFBitmapMethod bitmap;
    TVgWFPixmapMethod pixmap;
} TVgWFRasterGroup;

/* The two groups of rasterRoutines: the plain one and the one clipped to the
 * region's clip mask. */
enum { ZcWFRasterGroupPlain = 0, ZcWFRasterGroupClipped = 1, ZcWFRasterGroupCount = 2 };

/* styleFlags bits. */
enum { ZcWFStyleFlagCulled = 0x1, ZcWFStyleFlagClockwise = 0x400 };

struct TVgWFRenderInfo {
    uint32_t styleFlags;
    TVgMatrix4x4 localToWorld;
    TVgMatrix4x4 localToFrustum;
    TVgMatrix4x4 worldToFrustum;
    TVgMatrix3x3 normalMatrix;
    TVgMatrix4x4 frustumToDevice;
    TVgMatrix4x4 localToDevice;
    float clipPlanesInDC[ZcClipBoundCount];
    TVgXDrawRegion drawRegion;
    TVgObject drawContext;
    TVgXDrawRegionDescriptor *descriptor;
    void *image;
    const TVgWFRasterGroup *rasterGroup;
    TVgCameraPlacement cameraPlacement;
    TVgObjectType cameraType;
    TVgRationalPoint4D localEye;
    TVgVector4D localViewVector;
    TVgRationalPoint4D worldEye;
    TVgVector4D worldViewVector;
    uint32_t localToWorldRank;
    TVgPlaneEquation flatLandPlane;
};

/* A vertex of a trimesh or polyhedron in homogeneous device coordinates,
 * with its clip code. */
typedef struct TVgWireFrameDCVertex {
    TVgRationalPoint4D device;
    int16_t clipCode;
} TVgWireFrameDCVertex;

typedef struct TVgWireFramePrivate TVgWireFramePrivate;
typedef const TVgWFRasterGroup *(*TVgWFSetRasterRoutinesMethod)(TVgWireFramePrivate *wfPriv);

struct TVgWireFramePrivate {
    uint32_t idleCountdown;
    TVgWFRenderInfo renderInfo;
    TVgObject camera;
    TVgPipelineData pipelineData;
    TVgBoolean fetchViewMatrices;
    TVgWFSetRasterRoutinesMethod setRasterRoutines;
    TVgWFRasterGroup rasterRoutines[ZcWFRasterGroupCount];
    uint32_t fillStyle;
    TVgObject highlightStyle;
    uint32_t highlightState;
    TVgColorRGB diffuseColor;
    uint32_t dcVertexCapacity;
    TVgWireFrameDCVertex *dcVertices;
    /* Whether the running pass started drawRegion, so that its end ends
     * only a region it started. */
    TVgBoolean regionStarted;
};

/* The primitive a geometry method hands a vertex pipe. */
enum { ZcWFPrimitiveHasColor = 0x4, ZcWFPrimitiveHasPlane = 0x8 };

typedef struct TVgWFPrimitive {
    uint32_t flags;
    TVgRationalPoint4D *dcPoints;
    uint32_t *clipCodes;
    const TVgColorRGB *colors; /* one per segment of a polyline, or NULL */
    const TVgPlaneEquation *plane;
    const TVgColorRGB *color;
} TVgWFPrimitive;

/* Class and frame cycle ----------------------------------------------------- */
TVgBoolean ZiWireFrame_Register(void);
TVgXFunctionPointer ZiWireFrame_MetaHandler(TVgXMethodType methodType);
TVgStatus ZiWireFrame_New(TVgObject renderer, void *wfPriv, const void *parameters);
void ZiWireFrame_Delete(TVgObject renderer, void *wfPriv);
TVgStatus ZiWireFrame_StartFrame(TVgObject view, void *wfPriv, TVgObject drawContext);
TVgStatus ZiWireFrame_StartPass(TVgObject view, void *wfPriv, TVgObject camera, TVgObject lightGroup);
TVgViewStatus ZiWireFrame_EndPass(TVgObject view, void *wfPriv);
void ZiWireFrame_Cancel(TVgObject view, void *wfPriv);
TVgStatus ZiWireFrame_GetNickNameString(char *buffer, uint32_t bufferSize, uint32_t *actualSize);
/* False when the view's idle method has just cancelled the view. */
TVgBoolean ZiWireFrame_CheckIdle(TVgObject view, TVgWireFramePrivate *wfPriv);
void ZiWireFrame_SetupDrawRegion(TVgObject view, TVgWireFramePrivate *wfPriv);
const TVgWFRasterGroup *ZiWireFrame_SetRasterRoutines(TVgWireFramePrivate *wfPriv);
/* Both groups to the no-op routines. */
void ZiWireFrame_SetNoRasterRoutines(TVgWireFramePrivate *wfPriv);

/* Pipeline state ------------------------------------------------------------- */
TVgStatus ZiWFPipeline_UpdateDiffuseColor(TVgObject view, void *wfPriv, const void *data);
TVgStatus ZiWFPipeline_UpdateHighlightState(TVgObject view, void *wfPriv, const void *data);
TVgStatus ZiWFPipeline_UpdateBackfacingStyle(TVgObject view, void *wfPriv, const void *data);
TVgStatus ZiWFPipeline_UpdateOrientationStyle(TVgObject view, void *wfPriv, const void *data);
TVgStatus ZiWFPipeline_UpdateFillStyle(TVgObject view, void *wfPriv, const void *data);
TVgStatus ZiWFPipeline_UpdateHighlightStyle(TVgObject view, void *wfPriv, const void *data);
TVgStatus ZiWFPipeline_UpdateLocalToWorld(TVgObject view, void *wfPriv, const TVgMatrix4x4 *matrix);
TVgStatus ZiWFPipeline_UpdateLocalToFrustum(TVgObject view, void *wfPriv, const TVgMatrix4x4 *matrix);
TVgStatus ZiWFPipeline_UpdateWorldToFrustum(TVgObject view, void *wfPriv, const TVgMatrix4x4 *matrix);

void ZiWFPipeline_ResetStyleState(TVgWireFramePrivate *wfPriv);
void ZiWFPipeline_SetCamera(TVgWireFramePrivate *wfPriv, TVgObject camera);
void ZiWFPipeline_ReleaseFrameObjects(TVgWireFramePrivate *wfPriv);
TVgBoolean ZiWFPipeline_SetupDeviceTransform(TVgWFRenderInfo *renderInfo);
void ZiWFPipeline_ComputeClipPlanes(const TVgMatrix4x4 *deviceTransform, float clipPlanes[ZcClipBoundCount]);
void ZiWFPipeline_SetupSingularTransform(TVgWFRenderInfo *renderInfo, TVgBoolean isOrthographic);

/* Vertex pipes --------------------------------------------------------------- */
void ZiWFPolyEdgePipe_Draw(TVgWireFramePrivate *wfPriv, const TVgWFPrimitive *primitive, const void *vertices,
                           uint32_t numVertices, uint32_t vertexStride);
void ZiWFPolyPointPipe_Draw(TVgWireFramePrivate *wfPriv, const TVgWFPrimitive *primitive, const void *vertices,
                            uint32_t numVertices, uint32_t vertexStride);
void ZiWFPolyLinePipe_Draw(TVgWireFramePrivate *wfPriv, const TVgWFPrimitive *primitive, const void *vertices,
                           uint32_t numVertices, uint32_t vertexStride);
void ZiWFPointPipe_Draw(TVgWireFramePrivate *wfPriv, const TVgWFPrimitive *primitive, const void *vertices,
                        uint32_t numVertices, uint32_t vertexStride);

/* Shared edge procedures of the trimesh and polyhedron drawing ------------- */
/* Boundary coordinates of a homogeneous point against the six planes, and
 * its outcode (bit i set when b[i] < 0). */
uint32_t ZiWFEdge_ComputeBoundaryCodes(const TVgRationalPoint4D *point, const float *clipPlanes, double boundary[6]);
/* 1: rejected; 2: accepted, with the ends moved onto the volume. */
uint32_t ZiWFEdge_Clip(TVgRationalPoint4D *p0, TVgRationalPoint4D *p1, const float *clipPlanes);

typedef enum { ZcWFEdgeFormLine = 0, ZcWFEdgeFormPoint = 1 } TVgWFEdgeForm;
/* Divides, checks the half-pixel bounds (reporting each failing end under
 * the caller's source file) and calls the line or point slot. */
void ZiWFEdge_Draw(const TVgWFRenderInfo *renderInfo, const TVgWireFrameDCVertex *dcVertex0,
                   const TVgWireFrameDCVertex *dcVertex1, const TVgColorRGB *color, TVgWFEdgeForm form,
                   const char *sourceFile);
/* Grows the device-vertex buffer to hold count records; false (after the
 * memory layer's post) when it cannot, the old buffer kept. */
TVgBoolean ZiWFEdge_ReserveDCVertices(TVgWireFramePrivate *wfPriv, uint32_t count);
/* The device-vertex transform of count points read at the stride, with
 * clip codes: 0 every vertex inside, 1 all outside one plane, 2 otherwise. */
uint32_t ZiWFEdge_TransformPoints(const TVgWFRenderInfo *renderInfo, const TVgPoint3D *points, uint32_t count,
                                  uint32_t stride, TVgWireFrameDCVertex *deviceVertices, TVgBoolean computeClipCodes);

#ifdef __cplusplus
}
#endif

#endif
