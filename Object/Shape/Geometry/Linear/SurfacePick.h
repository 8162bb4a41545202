/*
 * The steps the window picks of the triangle surfaces share: finding the
 * pick of the running picking loop, a surface's points carried to the
 * window and the world once a call, the window prefilter of a triangle, the
 * ray test and the hit it records, the rectangle test of a triangle, the
 * inverse matrices a hit's normal and uv are carried back with, and the cull
 * that spares the ray test to the triangles away from the ray.
 */
#ifndef ZI_GEOMETRY_SURFACE_PICK_H
#define ZI_GEOMETRY_SURFACE_PICK_H

#include "VgGeometry.h"

#include "Object/Pick/Pick.h"
#include "Object/Renderer/PickRenderer.h"

#include <float.h>
#include <math.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The common and kind private data of the pick of the view's picking
 * renderer; failure when the view has none. */
TVgStatus ZiSurfacePick_Get(TVgObject view, TVgObjectType kind, TVgPickPrivate **pickPrivate, void **kindPrivate);

/* What a window-point pick of one geometry works with (the surfaces, and
 * the points and segments too). */
typedef struct TVgPointPickPass {
    TVgPickPrivate *pick;
    TVgWindowPointPickPrivate *windowPoint;
    TVgPoint2D point;
    TVgMatrix4x4 worldToFrustum, localToWorld, localToFrustum, localToWindow;
} TVgPointPickPass;
/* Fills the pass; failure when the view has no pick, *active false when the
 * pick has no point this pass (nothing can be hit). */
TVgStatus ZiSurfacePick_BeginPoint(TVgObject view, TVgPointPickPass *pass, TVgBoolean *active);

/* What a window-rect pick of one geometry works with. */
typedef struct TVgRectPickPass {
    TVgPickPrivate *pick;
    TVgArea rect;
    TVgMatrix4x4 frustumToWindow, localToFrustum, localToWindow;
} TVgRectPickPass;
/* As ZiSurfacePick_BeginPoint, for the rectangle. */
TVgStatus ZiSurfacePick_BeginRect(TVgObject view, TVgRectPickPass *pass, TVgBoolean *active);
/* Offers a rectangle hit (distance 0) and fills its path; *hit is NULL
 * when the geometry holds one already. */
TVgStatus ZiSurfacePick_RecordRectHit(TVgRectPickPass *pass, TVgObject view, TVgHitDataPrivate **hit);

/* The three local corners of triangle index of a geometry's record. */
typedef void (*TVgSurfacePickCorners)(const void *data, uint32_t index, TVgPoint3D *corners);
/* A window-rect pick of count triangles: one hit, for the first triangle
 * that shows in the rectangle. The walk of every triangle offers each one
 * that shows. */
TVgStatus ZiSurfacePick_PickWindowRect(TVgObject view, const void *data, uint32_t count, TVgSurfacePickCorners corners);
TVgStatus ZiSurfacePick_PickWindowRectEvery(TVgObject view, const void *data, uint32_t count,
                                            TVgSurfacePickCorners corners);

/* Corners in window coordinates as a picking pass sees them: x and y divided
 * by w, and w itself. */
void ZiSurfacePick_ToWindow(const TVgPoint3D *points, uint32_t stride, uint32_t count,
                            const TVgMatrix4x4 *localToWindow, TVgRationalPoint4D *window);
/* False when the window point lies outside the triangle's window
 * projection; a triangle with a corner at or behind the eye (w <= 0) has no
 * such projection and is left to the ray test. */
TVgBoolean ZiSurfacePick_MayHold(const TVgRationalPoint4D *c0, const TVgRationalPoint4D *c1,
                                 const TVgRationalPoint4D *c2, const TVgPoint2D *point);

/* The ray test of three consecutive world points: a hit ahead of the ray's
 * origin, inside the triangle and inside the depth range, gives its point
 * and distance. */
TVgBoolean ZiSurfacePick_Intersect(const TVgPoint3D *worldCorners, const TVgWindowPointPickPrivate *windowPoint,
                                   const TVgMatrix4x4 *worldToFrustum, TVgPoint3D *hitPoint, float *distance);
/* Offers the hit and fills its path, point and distance; *hit is NULL when
 * an earlier hit of the geometry ranks before it. */
TVgStatus ZiSurfacePick_RecordPointHit(TVgPickPrivate *pickPrivate, TVgObject view, const TVgPoint3D *hitPoint,
                                       float distance, TVgHitDataPrivate **hit);

/* Whether the triangle (three consecutive local points) shows in the
 * window rectangle; failure when the clipper cannot allocate. */
TVgStatus ZiSurfacePick_MeetsRect(const TVgPoint3D *corners, const TVgMatrix4x4 *localToFrustum,
                                  const TVgMatrix4x4 *frustumToWindow, const TVgArea *rect, TVgBoolean *meets);

/* The inverse of local-to-world and its transpose, fetched once a call. */
typedef struct TVgPickInverses {
    TVgBoolean haveInverse, haveTranspose;
    TVgMatrix4x4 inverse, transpose;
} TVgPickInverses;
TVgStatus ZiSurfacePick_ToLocal(TVgObject view, TVgPickInverses *inverses, const TVgPoint3D *world, TVgPoint3D *local);
/* The local normal carried to the world by the inverse transpose of
 * local-to-world, not normalised. */
TVgStatus ZiSurfacePick_ToWorldNormal(TVgObject view, TVgPickInverses *inverses, const TVgVector3D *localNormal,
                                      TVgVector3D *worldNormal);
/* Stores the local normal, carried to the world, in the hit. */
TVgStatus ZiSurfacePick_SetNormal(TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, TVgObject view,
                                  TVgPickInverses *inverses, const TVgVector3D *localNormal);
/* The normal and uv a hit asks for, interpolated over a triangle record at
 * the local point of the world hit point: the vertices' normals where they
 * carry one and the record's face normal for the others; a uv only when
 * all three vertices carry one. */
TVgStatus ZiSurfacePick_SetTriangleDetails(TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, TVgObject view,
                                           TVgPickInverses *inverses, const TVgPoint3D *hitPoint,
                                           const TVgTriangleData *triangle);

#ifdef __cplusplus
}

/* Where a surface keeps its local points: count points from base, stride
 * bytes apart, each the point itself or (indirect) a pointer to it. */
struct TVgSurfacePoints {
    const void *base;
    uint32_t stride;
    bool indirect;
    uint32_t count;
    const TVgPoint3D *At(uint32_t i) const {
        const char *at = (const char *)base + (size_t)i * stride;
        return indirect ? *(const TVgPoint3D *const *)at : (const TVgPoint3D *)at;
    }
};

/* Which triangles a window-point pick may pass over without the ray test,
 * so that a large surface costs a few operations a triangle.
 *
 * The hit test accepts a point of the ray whose projection along an axis
 * (the dominant one of the triangle's computed normal) falls in the
 * triangle's projection along that axis, grown by its tolerance. So the
 * triangle meets the plane that holds the ray and that axis: a triangle
 * wholly to one side of each of the three such planes is never hit, how
 * thin or badly rounded it may be. Where the computed plane is known to
 * lie close to the triangle's corners (the triangle is not too thin for
 * its size), the hit lies close to the triangle too, and a triangle whose
 * projection along the ray keeps away from the ray is not hit either.
 * Both tests hold under an affine local-to-world transform; their slack
 * covers the hit test's tolerance and the rounding of the transforms and of
 * the test, measured against the largest coordinate of the points. */
class TVgSurfaceRayCull {
public:
    /* False when the pass cannot be culled: a projective transform, or
     * values that are not numbers. */
    bool Begin(const TVgPointPickPass &pass);
    /* The largest magnitude of any finite coordinate of the local points
     * to be tested; false when the slack cannot be had (no culling). */
    bool SetMagnitude(float magnitude);

    /* The sides of the three planes a local point lies on, two bits a
     * plane; a point that is not finite lies on no side. */
    uint32_t Code(const TVgPoint3D &p) const {
        if (!(fabsf(p.x) <= FLT_MAX && fabsf(p.y) <= FLT_MAX && fabsf(p.z) <= FLT_MAX)) return skipped;
        uint32_t code = skipped;
        for (int k = 0; k < 3; ++k) {
            const float *f = plane[k];
            const float side = f[0] * p.x + f[1] * p.y + f[2] * p.z + f[3];
            code |= (side > slack ? 1u : 0u) << (2 * k);
            code |= (side < -slack ? 2u : 0u) << (2 * k);
        }
        return code;
    }
    /* The codes of count packed points, all finite. */
    void CodeFinite(const TVgPoint3D *points, uint32_t count, uint8_t *codes) const;
    /* The largest magnitude of a coordinate of count packed points, and
     * whether they are all finite (the magnitude counts only then). */
    static float Magnitude(const TVgPoint3D *points, uint32_t count, bool *finite);
    /* Whether the common code of a triangle's corners puts it wholly to
     * one side of every plane. */
    static bool Separated(uint32_t code) { return ((code | code >> 1) & 0x15u) == 0x15u; }
    /* The test near the ray, on a triangle's corners as the hit test
     * carries them to the world; true when the ray test must decide. */
    bool MayHit(const TVgPoint3D *world) const;

    /* What a box of local triangles tells of their shape: the longest
     * edge, the largest squared longest edge over twice the area (infinite
     * for a triangle without area) and the smallest height. */
    struct TVgShape {
        float edge, aspect, height;
    };
    /* The shape of triangles of three local corners each, gathered in
     * squares and bound on the safe side in the end. */
    struct TVgShapeBound {
        double edge = 0.0, aspect = 0.0, height = INFINITY;
        void Add(const TVgPoint3D *corners);
        TVgShape Bound() const;
    };
    static TVgShape Shape(const TVgPoint3D *corners) {
        TVgShapeBound bound;
        bound.Add(corners);
        return bound.Bound();
    }
    /* Whether a triangle inside the box (lo, hi) may be hit. */
    bool BoxMayHit(const float *lo, const float *hi, const TVgShape &shape) const;

private:
    float plane[3][4]; /* the planes' sides as functions of a local point */
    uint32_t skipped; /* both bits of a plane the ray runs along an axis of */
    float slack;
    double planes[3][4], square[2][4]; /* the planes, and the ray's two cross axes, of a local point */
    double origin[3], across[2][3]; /* the ray's origin and cross axes in the world */
    double columnSum, translation, originSize; /* how large world coordinates get */
    double stretch, shrink; /* bounds of the largest and smallest singular values */
    double magnitudeBound;
};

/* A surface's points in window coordinates (when asked) and in world
 * coordinates, carried once a call; a corner is carried on its own when an
 * array cannot be had. Where the pass can be culled, the points are not
 * carried but coded by side of the ray instead, and only the corners of
 * the triangles near the ray are carried. */
class TVgSurfacePickPoints {
public:
    TVgSurfacePickPoints(const TVgSurfacePoints &points, const TVgPointPickPass &pass, bool window);
    /* For a caller that offers only some triangles: nothing is carried or
     * coded ahead, the corners are culled with the cull given (ready with
     * its magnitude). */
    TVgSurfacePickPoints(const TVgSurfacePoints &points, const TVgPointPickPass &pass, bool window,
                         const TVgSurfaceRayCull &cull);
    ~TVgSurfacePickPoints();
    TVgSurfacePickPoints(const TVgSurfacePickPoints &) = delete;
    TVgSurfacePickPoints &operator=(const TVgSurfacePickPoints &) = delete;
    void Window(const uint32_t *indices, TVgRationalPoint4D *corners) const;
    void World(const uint32_t *indices, TVgPoint3D *corners) const;
    /* The triangle of the three indices against the pick: the cull, its
     * window prefilter (when the points were carried to the window), then
     * the ray test; true with the hit point and its distance. Most
     * triangles of a large surface end at the first step, here. */
    bool Hit(const uint32_t *indices, TVgPoint3D *hitPoint, float *distance) const {
        if (codes && TVgSurfaceRayCull::Separated(codes[indices[0]] & codes[indices[1]] & codes[indices[2]]))
            return false;
        return Test(indices, hitPoint, distance);
    }

private:
    bool Test(const uint32_t *indices, TVgPoint3D *hitPoint, float *distance) const;
    bool CodeEvery(const TVgPoint3D *first);
    TVgSurfacePoints points;
    const TVgPointPickPass &pass;
    bool window;
    TVgSurfaceRayCull cull;
    bool culled = false; /* the cull is in use */
    uint8_t *codes = NULL; /* each point's code, when every point was coded */
    TVgRationalPoint4D *windowPoints = NULL;
    TVgPoint3D *worldPoints = NULL;
};
#endif

#endif
