/*
 * The bounding renderers: the renderer of a bounding-box or bounding-sphere
 * loop, which takes the points the geometries' bounding methods hand it to
 * world coordinates and gathers their box or sphere; and the generic
 * renderer, which takes a whole frame and does nothing with it.
 */
#ifndef ZI_BOUNDING_RENDERER_H
#define ZI_BOUNDING_RENDERER_H

#include "VgView.h"

#include "Object/Renderer/Renderer.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { kVgRendererTypeBounding = 'Rdbd', kVgRendererTypeBoundingBox = 'Rdbx', kVgRendererTypeBoundingSphere = 'Rdbs' };

/* The two ways a bounding renderer takes points; a class below
 * BoundingRenderer must answer both. */
enum {
    kVgXMethodTypeBoundingRendererAddPointsExact = 'Rbep',
    kVgXMethodTypeBoundingRendererAddPointsApproximate = 'Rbap'
};
typedef TVgStatus (*TVgXBoundingRendererAddPointsMethod)(TVgObject view, void *rendererPrivate, uint32_t numPoints,
                                                         const TVgPoint3D *points, uint32_t structSize);

/* Class data of BoundingRenderer, indexed by computeBounds. */
typedef struct TVgBoundingRendererClass {
    TVgXBoundingRendererAddPointsMethod addPointsExact;
    TVgXBoundingRendererAddPointsMethod addPointsApproximate;
} TVgBoundingRendererClass;

typedef struct TVgBoundingRendererPrivate {
    int32_t computeBounds; /* 0 exact, 1 approximate */
} TVgBoundingRendererPrivate;

typedef struct TVgBoundingBoxRendererPrivate {
    TVgMatrix4x4 localToWorld;
    TVgBoundingBox bounds; /* world coordinates */
} TVgBoundingBoxRendererPrivate;

typedef struct TVgBoundingSphereRendererPrivate {
    TVgMatrix4x4 localToWorld;
    TVgBoolean firstPass;
    TVgBoolean isEmpty;
    /* the points of smallest and largest x, y and z of the first pass */
    TVgPoint3D extremes[6];
    TVgPoint3D center;
    float radius;
    float radiusSquared;
} TVgBoundingSphereRendererPrivate;

TVgStatus ZiView_StartBoundingBox(TVgObject view, TVgComputeBounds computeBounds);
TVgViewStatus ZiView_EndBoundingBox(TVgObject view, TVgBoundingBox *bBox);
TVgStatus ZiView_StartBoundingSphere(TVgObject view, TVgComputeBounds computeBounds);
TVgViewStatus ZiView_EndBoundingSphere(TVgObject view, TVgBoundingSphere *bSphere);

/* For geometries' bounding methods: points in local coordinates, struct
 * size bytes apart (12 to 3999). Outside a bounding loop: -28419. */
TVgStatus ZiView_AddBoundingPoints(TVgObject view, uint32_t numPoints, const TVgPoint3D *points, uint32_t structSize);

/* The box of points that the box renderer unites into its bounds. */
void ZiBoundingBoxRenderer_UnionPoints(TVgBoundingBox *box, uint32_t numPoints, const TVgPoint3D *points,
                                       uint32_t structSize);

#ifdef __cplusplus
}
#endif

#endif
