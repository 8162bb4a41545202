/*
 * Picks inside the library: the records of the pick classes, the hit list
 * with its ordering rule, the detail setters the geometry pick methods call
 * when they record a hit, and the pick helpers they use during a picking
 * pass (the valid window point or rectangle, the matrices, the depth test,
 * the pick rays).
 */
#ifndef ZI_OBJECT_PICK_H
#define ZI_OBJECT_PICK_H

#include "VgPick.h"

#include "Object/Object.h"
#include "Utility/List.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A hit as the list keeps it: the public record and the surface uv, which
 * only the detail copy hands out. */
typedef struct TVgHitDataPrivate {
    TVgHitData data;
    TVgParam2D uv;
} TVgHitDataPrivate;

/* One element of a hit list; the pick owns it and what its hit holds. */
typedef struct TVgHitNode {
    TVgDLListNode node;
    float distance; /* second sort key */
    uint32_t priority; /* first sort key, higher first */
    TVgHitDataPrivate hit;
} TVgHitNode;

/* Instance data of Pick. */
typedef struct TVgPickPrivate {
    TVgPickSort sort;
    TVgPickDetailMasks mask;
    uint32_t numHitsToReturn;
    TVgHitNode *bestHit; /* pending for the top-level geometry being picked */
    TVgDLList hitList;
} TVgPickPrivate;

/* Class data of Pick: each pick class's methods, empty where it has none. */
typedef struct TVgPickClass {
    TVgXPickStartMethod start;
    TVgXPickEndMethod end;
    TVgXPickSetToleranceMethod setVertexTolerance;
    TVgXPickGetToleranceMethod getVertexTolerance;
    TVgXPickSetToleranceMethod setEdgeTolerance;
    TVgXPickGetToleranceMethod getEdgeTolerance;
} TVgPickClass;

/* The world-space ray through one window point. The direction is unit
 * length for the perspective cameras; for the orthographic camera it is the
 * camera's -z axis in world space as the matrix gives it. */
typedef struct TVgWindowPickRay {
    TVgPoint2D viewPortPoint; /* the window point in view-port coordinates */
    TVgPoint3D origin; /* hit distances are measured from here */
    TVgVector3D direction;
} TVgWindowPickRay;

/* Whether the draw context's pane is in use, and whether the pick's point
 * or rectangle lies in it this pass (always without a pane). */
typedef struct TVgPickPane {
    uint32_t usePane;
    uint32_t isValid;
    TVgPoint2D origin; /* the pane's min corner, with a pane only */
    TVgPoint2D size; /* the window width and height, with a pane only */
} TVgPickPane;

/* Instance data of WindowPointPick; everything after the tolerances is
 * computed at the start of every picking pass. */
typedef struct TVgWindowPointPickPrivate {
    TVgPoint2D point;
    float vertexTolerance;
    float edgeTolerance;
    TVgWindowPickRay ray;
    TVgPickPane pane;
    TVgPoint2D adjustedPoint; /* relative to the pane's origin */
} TVgWindowPointPickPrivate;

/* Instance data of WindowRectPick; everything after rect is computed at the
 * start of every picking pass. */
typedef struct TVgWindowRectPickPrivate {
    TVgArea rect;
    TVgWindowPickRay minRay;
    TVgWindowPickRay maxRay;
    TVgPoint3D frustumMin; /* frustum corner (-1, -1, -1) in world space */
    TVgPoint3D frustumMax; /* frustum corner (1, 1, 0) in world space */
    TVgPickPane pane;
    TVgArea adjustedRect; /* cut to the pane, relative to its origin */
} TVgWindowRectPickPrivate;

extern TVgXObjectClass ZgPickClass;

/* Classes ------------------------------------------------------------------- */
TVgStatus ZiPick_Register(void);
TVgStatus ZiWindowPointPick_Register(void);
TVgStatus ZiWindowRectPick_Register(void);
TVgXFunctionPointer ZiPick_MetaHandler(TVgXMethodType methodType);
TVgStatus ZiPickClass_Register(TVgXObjectClass objectClass, void *classPrivate);

/* True for an object with both signatures whose root type is 'pick'; the
 * kind tests also want the type below it. */
TVgBoolean ZiPick_IsPick(TVgObject object);
TVgBoolean ZiWindowPointPick_IsWindowPointPick(TVgObject object);
TVgBoolean ZiWindowRectPick_IsWindowRectPick(TVgObject object);
/* The type below 'pick', 0 for anything else. */
TVgObjectType ZiPick_GetType(TVgObject pick);
/* The kind of a pick class: the class directly below 'pick' that it is or
 * descends from (the root class for the root itself). Tables of pick
 * methods are kept for the kinds, at their sibling index, and a class
 * below a kind is looked up as its kind. */
TVgXObjectClass ZiPickClass_GetKind(TVgXObjectClass pickClass);
TVgPickPrivate *ZiPick_GetPrivate(TVgObject pick);
TVgWindowPointPickPrivate *ZiWindowPointPick_GetPrivate(TVgObject pick);
TVgWindowRectPickPrivate *ZiWindowRectPick_GetPrivate(TVgObject pick);
/* The common record and, for 'pkwp' or 'pkwr', the kind's record; failure
 * when the pick is not of that kind. Every geometry pick method calls it
 * first. */
TVgStatus ZiPick_GetPrivates(TVgObject pick, TVgObjectType type, TVgPickPrivate **pickPrivate, void **kindPrivate);

/* Data ---------------------------------------------------------------------- */
TVgObject ZiWindowPointPick_New(const TVgWindowPointPickData *data);
TVgObject ZiWindowRectPick_New(const TVgWindowRectPickData *data);

/* The checks of the picks' records, which their New and 'newo' make (and
 * the setters, each its part); each posts -28480 and answers false at the
 * first that fails. The common data of a rectangle pick keeps its hits
 * unsorted; the function named is the one the text of the post names. */
TVgBoolean ZiPick_CheckData(const TVgPickData *data, TVgBoolean rectangle, const char *function);
TVgBoolean ZiPick_CheckNotNegative(float value, const char *name);
TVgBoolean ZiWindowPointPick_CheckData(const TVgWindowPointPickData *data);
TVgBoolean ZiWindowRectPick_CheckCorner(const TVgPoint2D *min, const char *xName, const char *yName);
TVgBoolean ZiWindowRectPick_CheckData(const TVgWindowRectPickData *data);
TVgStatus ZiPick_GetData(TVgObject pick, TVgPickData *data);
TVgStatus ZiPick_SetData(TVgObject pick, const TVgPickData *data);
TVgStatus ZiPick_GetVertexTolerance(TVgObject pick, float *vertexTolerance);
TVgStatus ZiPick_GetEdgeTolerance(TVgObject pick, float *edgeTolerance);
TVgStatus ZiPick_SetVertexTolerance(TVgObject pick, float vertexTolerance);
TVgStatus ZiPick_SetEdgeTolerance(TVgObject pick, float edgeTolerance);
TVgStatus ZiWindowPointPick_GetPoint(TVgObject pick, TVgPoint2D *point);
TVgStatus ZiWindowPointPick_SetPoint(TVgObject pick, const TVgPoint2D *point);
TVgStatus ZiWindowPointPick_GetData(TVgObject pick, TVgWindowPointPickData *data);
TVgStatus ZiWindowPointPick_SetData(TVgObject pick, const TVgWindowPointPickData *data);
TVgStatus ZiWindowRectPick_GetRect(TVgObject pick, TVgArea *rect);
TVgStatus ZiWindowRectPick_SetRect(TVgObject pick, const TVgArea *rect);
TVgStatus ZiWindowRectPick_GetData(TVgObject pick, TVgWindowRectPickData *data);
TVgStatus ZiWindowRectPick_SetData(TVgObject pick, const TVgWindowRectPickData *data);
/* Exchanges the corners' x values, and their y values, where min lies past
 * max. */
void ZiWindowRectPick_NormalizeRect(TVgArea *rect);

/* A picking pass: start and end of the pass, and around every top-level
 * geometry. */
TVgStatus ZiPick_Start(TVgObject pick, TVgObject view);
TVgStatus ZiPick_End(TVgObject pick, TVgObject view);
TVgStatus ZiPick_StartGeometry(TVgObject pick);
TVgStatus ZiPick_EndGeometry(TVgObject pick);

/* Hit lists ------------------------------------------------------------------ */
/* Whether a new hit of the distance and priority goes before the node. */
TVgBoolean ZiPick_HitGoesBefore(float distance, uint32_t priority, const TVgHitNode *node, TVgPickSort sort);
/* A node with a fresh hit, or NULL when memory runs out. */
TVgHitNode *ZiPick_NewHitNode(float distance, uint32_t priority);
/* Frees a node that is in no list, with what its hit holds; NULL is allowed. */
void ZiHitNode_Release(TVgHitNode *node);
/* Sorts the node into the list and trims the list to numHitsToReturn; the
 * list owns the node from then on (a node refused or trimmed is freed). */
TVgStatus ZiPick_SortIntoHitList(TVgPickPrivate *pickPrivate, TVgHitNode *node);
/* Offers a hit of the top-level geometry being picked: *hit is NULL when the
 * pending one ranks before it, else the new pending hit to fill. Failure
 * only when memory runs out. */
TVgStatus ZiPick_NewBestHit(TVgPickPrivate *pickPrivate, float distance, uint32_t priority, TVgHitDataPrivate **hit);
/* A hit that goes into the list at once; *hit is NULL when the list did not
 * keep it. */
TVgStatus ZiPick_AddHit(TVgPickPrivate *pickPrivate, float distance, uint32_t priority, TVgHitDataPrivate **hit);
TVgStatus ZiPick_GetNumHits(TVgObject pick, uint32_t *numHits);
TVgStatus ZiPick_EmptyHitList(TVgObject pick);
/* The hit at the index, NULL past the end. */
TVgHitDataPrivate *ZiPick_GetHit(TVgObject pick, uint32_t index);

/* Hit records. The copies take new references and a positions array of
 * their own; a copy that fails leaves the destination holding nothing. */
void ZiHitData_Init(TVgHitDataPrivate *hit);
void ZiHitData_Empty(TVgHitDataPrivate *hit);
TVgStatus ZiPick_GetHitData(const TVgHitDataPrivate *hit, TVgHitData *hitData);
TVgStatus ZiHitData_Copy(const TVgHitDataPrivate *source, TVgHitDataPrivate *destination);
/* Releases what a public hit or path record holds. */
void ZiHitData_EmptyPublic(TVgHitData *hitData);
void ZiHitPath_Empty(TVgHitPath *hitPath);
/* One detail; success only when the hit carries it. */
TVgStatus ZiPick_GetPickDetailData(const TVgHitDataPrivate *hit, TVgPickDetailMasks detail, void *detailData);

/* Detail setters; each fills its detail only when the pick's mask asks for
 * it. */
TVgStatus ZiPick_SetHitPathDetails(const TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, TVgObject view);
void ZiPick_SetHitXYZ(const TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, const TVgPoint3D *worldPoint);
TVgStatus ZiPick_SetHitLocalXYZ(const TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, TVgObject view,
                                const TVgPoint3D *localPoint);
void ZiPick_SetHitDistance(const TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, float distance);
void ZiPick_SetHitNormal(const TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, const TVgVector3D *normal);
void ZiPick_SetHitUV(const TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, const TVgParam2D *uv);

/* Pick rays and helpers ----------------------------------------------------- */
/* The ray of a window point through the view's camera, and the pane record
 * when one is asked for. Fails when the view lacks a camera or a draw
 * context, when the window has no size, or for a camera of another kind. */
TVgStatus ZiPick_WindowPointToWorldRay(const TVgPoint2D *windowPoint, TVgObject view, TVgWindowPickRay *ray,
                                       TVgPickPane *pane);
/* The point or rectangle geometries pick against this pass: false when it
 * lies outside the pane. */
TVgBoolean ZiPick_GetWindowPoint(const TVgWindowPointPickPrivate *pointPrivate, TVgPoint2D *point);
TVgBoolean ZiPick_GetWindowRect(const TVgWindowRectPickPrivate *rectPrivate, TVgArea *rect);
/* The matrices of the view's current state; each output may be NULL. */
void ZiPick_GetMatrices(TVgObject view, TVgMatrix4x4 *worldToFrustum, TVgMatrix4x4 *frustumToWindow,
                        TVgMatrix4x4 *localToWorld, TVgMatrix4x4 *localToFrustum, TVgMatrix4x4 *localToWindow);
/* True when the point lies outside the pick depth range: w <= 0, or z out
 * of -1 to 0, z compared without the divide. */
TVgBoolean ZiPick_IsPointClipped(const TVgPoint3D *point, const TVgMatrix4x4 *localToFrustum);
/* The pane's min corner (the window's origin without a pane) and the window
 * size plus one, as floats. */
TVgStatus ZiPick_GetPaneBounds(TVgObject view, TVgPoint2D *origin, TVgPoint2D *size);
TVgStatus ZiPick_GetCameraLocation(TVgObject view, TVgPoint3D *location);

#ifdef __cplusplus
}
#endif

#endif
