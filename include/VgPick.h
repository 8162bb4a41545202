/*
 * Picks: one picking request (a window point with its vertex and edge
 * tolerances, or a window rectangle), the details each hit carries, the
 * order hits are kept in and how many; and the hits a picking loop leaves
 * in the pick, copied out whole or one detail at a time.
 */
#ifndef VG_PICK_H
#define VG_PICK_H

#include "VgDrawContext.h"
#include "VgGroup.h"

VG_EXTERN_C_BEGIN

enum { kVgPickTypeWindowPoint = 'pkwp', kVgPickTypeWindowRect = 'pkwr' };

typedef uint32_t TVgPickSort;
enum { kVgPickSortNone = 0, kVgPickSortNearToFar = 1, kVgPickSortFarToNear = 2 };

/* The details a hit records, one bit each. */
typedef uint32_t TVgPickDetailMasks;
enum {
    kVgPickDetailNone = 0,
    kVgPickDetailMaskPickID = 1,
    kVgPickDetailMaskPath = 2,
    kVgPickDetailMaskObject = 4,
    kVgPickDetailMaskLocalToWorldMatrix = 8,
    kVgPickDetailMaskXYZ = 16,
    kVgPickDetailMaskDistance = 32,
    kVgPickDetailMaskNormal = 64,
    kVgPickDetailMaskShapePart = 128,
    kVgPickDetailMaskPickPart = 256,
    kVgPickDetailMaskUV = 512
};
enum { kVgPickDetailMaskAll = 1023 };

/* What every pick asks: the order of its hits, their details, and how many
 * it keeps (0 keeps every hit). */
typedef struct TVgPickData {
    TVgPickSort sort;
    TVgPickDetailMasks mask;
    uint32_t numHitsToReturn;
} TVgPickData;

typedef struct TVgWindowPointPickData {
    TVgPickData data;
    TVgPoint2D point; /* window pixels */
    float vertexTolerance; /* window pixels */
    float edgeTolerance; /* window pixels */
} TVgWindowPointPickData;

typedef struct TVgWindowRectPickData {
    TVgPickData data; /* sort must be kVgPickSortNone */
    TVgArea rect; /* window pixels */
} TVgWindowRectPickData;

/* The groups that lead to a hit: positions[0] lies in rootGroup, each next
 * one in the group at the position before it. */
typedef struct TVgHitPath {
    TVgObject rootGroup;
    uint32_t depth;
    TVgGroupPosition *positions;
} TVgHitPath;

/* One hit. A copy holds its own references and positions array, which
 * VgHit_EmptyData releases. */
typedef struct TVgHitData {
    uint32_t pickPart; /* 0 object, 1 face, 2 edge, 4 vertex */
    TVgPickDetailMasks validMask;
    uint32_t pickID;
    TVgHitPath path;
    TVgObject object;
    TVgMatrix4x4 localToWorldMatrix;
    TVgPoint3D xyzPoint;
    float distance;
    TVgVector3D normal;
    TVgObject shapePart;
} TVgHitData;

/* Methods of pick classes, for pick classes of plug-ins. */
enum {
    kVgXMethodTypePickStart = 'pkst',
    kVgXMethodTypePickEnd = 'pken',
    kVgXMethodTypePickSetVertexTolerance = 'pksv',
    kVgXMethodTypePickGetVertexTolerance = 'pkgv',
    kVgXMethodTypePickSetEdgeTolerance = 'pkse',
    kVgXMethodTypePickGetEdgeTolerance = 'pkge'
};
/* Called at the start and at the end of every picking pass. */
typedef TVgStatus (*TVgXPickStartMethod)(TVgObject pick, TVgObject view);
typedef TVgStatus (*TVgXPickEndMethod)(TVgObject pick, TVgObject view);
typedef TVgStatus (*TVgXPickSetToleranceMethod)(TVgObject pick, float tolerance);
typedef TVgStatus (*TVgXPickGetToleranceMethod)(TVgObject pick, float *tolerance);

/* Every pick. */
VG3D_API TVgObjectType VgPick_GetType(TVgObject pick);
VG3D_API TVgStatus VgPick_GetData(TVgObject pick, TVgPickData *data);
VG3D_API TVgStatus VgPick_SetData(TVgObject pick, const TVgPickData *data);
VG3D_API TVgStatus VgPick_GetVertexTolerance(TVgObject pick, float *vertexTolerance);
VG3D_API TVgStatus VgPick_GetEdgeTolerance(TVgObject pick, float *edgeTolerance);
VG3D_API TVgStatus VgPick_SetVertexTolerance(TVgObject pick, float vertexTolerance);
VG3D_API TVgStatus VgPick_SetEdgeTolerance(TVgObject pick, float edgeTolerance);

/* Window-point picks. */
VG3D_API TVgObject VgWindowPointPick_New(const TVgWindowPointPickData *data);
VG3D_API TVgStatus VgWindowPointPick_GetPoint(TVgObject pick, TVgPoint2D *point);
VG3D_API TVgStatus VgWindowPointPick_SetPoint(TVgObject pick, const TVgPoint2D *point);
VG3D_API TVgStatus VgWindowPointPick_GetData(TVgObject pick, TVgWindowPointPickData *data);
VG3D_API TVgStatus VgWindowPointPick_SetData(TVgObject pick, const TVgWindowPointPickData *data);

/* Window-rectangle picks. */
VG3D_API TVgObject VgWindowRectPick_New(const TVgWindowRectPickData *data);
VG3D_API TVgStatus VgWindowRectPick_GetRect(TVgObject pick, TVgArea *rect);
VG3D_API TVgStatus VgWindowRectPick_SetRect(TVgObject pick, const TVgArea *rect);
VG3D_API TVgStatus VgWindowRectPick_GetData(TVgObject pick, TVgWindowRectPickData *data);
VG3D_API TVgStatus VgWindowRectPick_SetData(TVgObject pick, const TVgWindowRectPickData *data);

/* Hits. Index 0 is the first hit of the list. */
VG3D_API TVgStatus VgPick_GetNumHits(TVgObject pick, uint32_t *numHits);
VG3D_API TVgStatus VgPick_GetHitData(TVgObject pick, uint32_t index, TVgHitData *hitData);
VG3D_API TVgStatus VgHit_EmptyData(TVgHitData *hitData);
VG3D_API TVgStatus VgPick_EmptyHitList(TVgObject pick);
VG3D_API TVgStatus VgPick_GetPickDetailValidMask(TVgObject pick, uint32_t index,
                                                 TVgPickDetailMasks *pickDetailValidMask);
/* One detail (a single bit) of a hit; succeeds only when the hit has it. */
VG3D_API TVgStatus VgPick_GetPickDetailData(TVgObject pick, uint32_t index, TVgPickDetailMasks pickDetailValue,
                                            void *detailData);
VG3D_API TVgStatus VgHitPath_EmptyData(TVgHitPath *hitPath);

VG_EXTERN_C_END

#endif
