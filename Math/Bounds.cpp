/*
 * Bounding boxes and spheres. The 3D and rational forms share one
 * implementation that reads each array point through a small reader, which
 * converts rational points to 3D as it goes.
 */
#include "Math/Bounds.h"

#include "Math/Point.h"
#include "Math/Vector.h"

#include <math.h>

/* Reads point i of a strided array as a 3D point. */
struct iBounds_Points3D {
    const TVgPoint3D *base;
    uint32_t stride;
    // The index is widened to size_t before the multiplication, so on a 64-bit build the byte
    // offset of a late point in a large array does not wrap at 32 bits.
    TVgPoint3D operator()(uint32_t i) const {
        return *reinterpret_cast<const TVgPoint3D *>(reinterpret_cast<const unsigned char *>(base) +
                                                     (size_t)i * stride);
    }
};

// Steps through the array as iBounds_Points3D does, but answers a converted copy, so the caller's
// rational points stay as they are and the templates below only see 3D points. The conversion runs
// again on every call, which counts in loops that visit a point more than once.
struct iBounds_Points4D {
    const TVgRationalPoint4D *base;
    uint32_t stride;
    TVgPoint3D operator()(uint32_t i) const {
        const TVgRationalPoint4D *p = reinterpret_cast<const TVgRationalPoint4D *>(
            reinterpret_cast<const unsigned char *>(base) + (size_t)i * stride);
        TVgPoint3D point;
        ZiRationalPoint4D_To3D(p, &point);
        return point;
    }
};

// The work is done on a local copy and stored last, so result may be bBox itself, as it is when
// iBox_FromPoints folds points into one box.
static TVgBoundingBox *iBox_UnionPoint(const TVgBoundingBox *bBox, const TVgPoint3D &p, TVgBoundingBox *result) {
    TVgBoundingBox box = *bBox;
    // The corners of an empty box carry no meaning, so they are not compared; the first point
    // becomes both corners, giving a box of zero size.
    if (box.isEmpty) {
        box.min = p;
        box.max = p;
    } else {
        // Each side moves on its own test: with x running from 1 to 4, a point at x = 6 moves
        // max.x to 6 and leaves min.x at 1.
        if (p.x < box.min.x) box.min.x = p.x;
        if (p.y < box.min.y) box.min.y = p.y;
        if (p.z < box.min.z) box.min.z = p.z;
        if (p.x > box.max.x) box.max.x = p.x;
        if (p.y > box.max.y) box.max.y = p.y;
        if (p.z > box.max.z) box.max.z = p.z;
    }
    box.isEmpty = kVgFalse;
    *result = box;
    return result;
}

// Starting from an empty box lets the first point set both corners, so no extreme starting values
// are needed. With nPts 0 the box stays empty and its min and max are not written.
template <typename Reader>
static TVgBoundingBox *iBox_FromPoints(TVgBoundingBox *bBox, const Reader &point, uint32_t nPts) {
    bBox->isEmpty = kVgTrue;
    for (uint32_t i = 0; i < nPts; ++i) iBox_UnionPoint(bBox, point(i), bBox);
    return bBox;
}

/* The diameter pair (the farthest pair, the first found on ties), then one
 * pass that grows the sphere just enough to take in each point outside it. */
template <typename Reader>
static TVgBoundingSphere *iSphere_FromPoints(TVgBoundingSphere *bSphere, const Reader &point, uint32_t nPts) {
    // Only the flag is written here; origin and radius keep whatever they held, so callers must
    // test isEmpty before using them.
    if (nPts == 0) {
        bSphere->isEmpty = kVgTrue;
        return bSphere;
    }
    bSphere->isEmpty = kVgFalse;
    if (nPts == 1) {
        bSphere->origin = point(0);
        bSphere->radius = 0.0f;
        return bSphere;
    }
    // Every pair is measured, so the cost grows with the square of the count: 1000 points take
    // 499,500 distances. If all points coincide, no distance exceeds 0, first and second both stay
    // 0, and the sphere comes out at that point with radius 0.
    uint32_t first = 0, second = 0;
    float best = 0.0f;
    for (uint32_t i = 0; i < nPts; ++i) {
        const TVgPoint3D pi = point(i);
        for (uint32_t j = i + 1; j < nPts; ++j) {
            const TVgPoint3D pj = point(j);
            float d = ZiPoint3D_DistanceSquared(&pi, &pj);
            if (d > best) {
                best = d;
                first = i;
                second = j;
            }
        }
    }
    // The starting sphere is centred midway between the two points, with half their distance as
    // its radius.
    const TVgPoint3D a = point(first), b = point(second);
    TVgVector3D span;
    ZiPoint3D_Subtract(&b, &a, &span);
    TVgPoint3D origin = {a.x + span.x * 0.5f, a.y + span.y * 0.5f, a.z + span.z * 0.5f};
    float radius = ZiVector3D_Length(&span) * 0.5f;
    for (uint32_t i = 0; i < nPts; ++i) {
        // The pair already lies on the starting sphere by construction; testing it could grow the
        // sphere through rounding alone.
        if (i == first || i == second) continue;
        const TVgPoint3D p = point(i);
        double dx = (double)p.x - origin.x, dy = (double)p.y - origin.y, dz = (double)p.z - origin.z;
        double q = dx * dx + dy * dy + dz * dz;
        // Comparing squares leaves the square root to points that are outside. Since q is then
        // above zero, the divisions by dist below are well defined.
        if (q > (double)radius * radius) {
            double dist = sqrt(q);
            // The new diameter runs from p through the old centre to the far side of the old
            // sphere, so the old sphere stays covered. With radius 4 and p 6 away, r is 5 and k is
            // 1: the centre moves 1 towards p and the far side stays where it was. Later points
            // are tested against the grown sphere, so the result can depend on the order of the
            // points.
            double r = (dist + radius) / 2.0;
            double k = dist - r;
            origin = TVgPoint3D{(float)((r * origin.x + k * p.x) / dist), (float)((r * origin.y + k * p.y) / dist),
                                (float)((r * origin.z + k * p.z) / dist)};
            radius = (float)r;
        }
    }
    bSphere->origin = origin;
    bSphere->radius = radius;
    return bSphere;
}

extern "C" {

/* Boxes ------------------------------------------------------------------- */

TVgBoundingBox *ZiBoundingBox_Copy(const TVgBoundingBox *src, TVgBoundingBox *dest) {
    ZmMath_Require(src, NULL);
    ZmMath_Require(dest, NULL);
    *dest = *src;
    return dest;
}

// The corners are stored as given, without being sorted, so the caller must pass a min that is no
// greater than max on each axis.
TVgBoundingBox *ZiBoundingBox_Set(TVgBoundingBox *bBox, const TVgPoint3D *min, const TVgPoint3D *max,
                                  TVgBoolean isEmpty) {
    ZmMath_Require(bBox, NULL);
    ZmMath_Require(min, NULL);
    ZmMath_Require(max, NULL);
    *bBox = TVgBoundingBox{*min, *max, isEmpty};
    return bBox;
}

TVgBoundingBox *ZiBoundingBox_Union(const TVgBoundingBox *v1, const TVgBoundingBox *v2, TVgBoundingBox *result) {
    ZmMath_Require(v1, NULL);
    ZmMath_Require(v2, NULL);
    ZmMath_Require(result, NULL);
    // Both inputs are copied before result is touched, so result may be the same box as v1 or v2.
    const TVgBoundingBox a = *v1, b = *v2;
    if (a.isEmpty && b.isEmpty) {
        result->isEmpty = kVgTrue;
        return result;
    }
    // An empty box must not reach the corner comparison below, where its meaningless corners would
    // stretch the result; the other box is the whole answer.
    if (a.isEmpty) {
        *result = b;
        return result;
    }
    if (b.isEmpty) {
        *result = a;
        return result;
    }
    // fminf and fmaxf answer the other operand when one is NaN, so a NaN corner value in one box
    // gives way to the value in the other.
    result->min = TVgPoint3D{fminf(a.min.x, b.min.x), fminf(a.min.y, b.min.y), fminf(a.min.z, b.min.z)};
    result->max = TVgPoint3D{fmaxf(a.max.x, b.max.x), fmaxf(a.max.y, b.max.y), fmaxf(a.max.z, b.max.z)};
    result->isEmpty = kVgFalse;
    return result;
}

TVgBoundingBox *ZiBoundingBox_UnionPoint3D(const TVgBoundingBox *bBox, const TVgPoint3D *pt3D, TVgBoundingBox *result) {
    ZmMath_Require(bBox, NULL);
    ZmMath_Require(pt3D, NULL);
    ZmMath_Require(result, NULL);
    return iBox_UnionPoint(bBox, *pt3D, result);
}

TVgBoundingBox *ZiBoundingBox_UnionRationalPoint4D(const TVgBoundingBox *bBox, const TVgRationalPoint4D *pt4D,
                                                   TVgBoundingBox *result) {
    ZmMath_Require(bBox, NULL);
    ZmMath_Require(pt4D, NULL);
    ZmMath_Require(result, NULL);
    TVgPoint3D p;
    ZiRationalPoint4D_To3D(pt4D, &p);
    return iBox_UnionPoint(bBox, p, result);
}

TVgBoundingBox *ZiBoundingBox_SetFromPoints3D(TVgBoundingBox *bBox, const TVgPoint3D *pts, uint32_t nPts,
                                              uint32_t structSize) {
    ZmMath_Require(bBox, NULL);
    ZmMath_Require(pts, NULL);
    ZmAssert(nPts > 0);
    ZmAssert(structSize >= sizeof(TVgPoint3D));
    // Clearing the two low bits turns a structSize of 30 into a step of 28 bytes.
    return iBox_FromPoints(bBox, iBounds_Points3D{pts, structSize & ~3u}, nPts);
}

TVgBoundingBox *ZiBoundingBox_SetFromRationalPoints4D(TVgBoundingBox *bBox, const TVgRationalPoint4D *pts,
                                                      uint32_t nPts, uint32_t structSize) {
    ZmMath_Require(bBox, NULL);
    ZmMath_Require(pts, NULL);
    ZmAssert(nPts > 0);
    ZmAssert(structSize >= sizeof(TVgRationalPoint4D));
    return iBox_FromPoints(bBox, iBounds_Points4D{pts, structSize & ~3u}, nPts);
}

/* Spheres ------------------------------------------------------------------ */

TVgBoundingSphere *ZiBoundingSphere_Copy(const TVgBoundingSphere *src, TVgBoundingSphere *dest) {
    ZmMath_Require(src, NULL);
    ZmMath_Require(dest, NULL);
    *dest = *src;
    return dest;
}

TVgBoundingSphere *ZiBoundingSphere_Set(TVgBoundingSphere *bSphere, const TVgPoint3D *origin, float radius,
                                        TVgBoolean isEmpty) {
    ZmMath_Require(bSphere, NULL);
    ZmMath_Require(origin, NULL);
    // The radius is checked only for a sphere that holds something; an empty one may carry any
    // value, as the unions here do not read it.
    if (isEmpty == kVgFalse) ZmAssert(radius >= 0);
    *bSphere = TVgBoundingSphere{*origin, radius, isEmpty};
    return bSphere;
}

/* The joined sphere runs from the point of s1 farthest from s2's centre to
 * the point of s2 farthest from s1's; when either sphere already holds it,
 * that sphere is the answer. */
TVgBoundingSphere *ZiBoundingSphere_Union(const TVgBoundingSphere *s1, const TVgBoundingSphere *s2,
                                          TVgBoundingSphere *result) {
    ZmMath_Require(s1, NULL);
    ZmMath_Require(s2, NULL);
    ZmMath_Require(result, NULL);
    const TVgBoundingSphere a = *s1, b = *s2;
    if (a.isEmpty && b.isEmpty) {
        result->isEmpty = kVgTrue;
        return result;
    }
    if (a.isEmpty) {
        *result = b;
        return result;
    }
    if (b.isEmpty) {
        *result = a;
        return result;
    }
    // u points from b's centre towards a's, which fixes the signs used for p1 and p2 below.
    TVgVector3D u;
    ZiPoint3D_Subtract(&a.origin, &b.origin, &u);
    // Without a direction between the centres the spheres are taken as concentric, and the larger
    // one holds the other. On equal radii b is taken.
    if (ZiVector3D_Normalize(&u, &u) == NULL) {
        *result = a.radius > b.radius ? a : b;
        return result;
    }
    // For a at x = 10 with radius 2 and b at x = 0 with radius 3, p1 is at 12 and p2 at -3, so the
    // centre is 4.5 and the joined radius 7.5.
    const TVgPoint3D p1 = {a.origin.x + u.x * a.radius, a.origin.y + u.y * a.radius, a.origin.z + u.z * a.radius};
    const TVgPoint3D p2 = {b.origin.x - u.x * b.radius, b.origin.y - u.y * b.radius, b.origin.z - u.z * b.radius};
    const TVgPoint3D centre = {(p1.x + p2.x) / 2.0f, (p1.y + p2.y) / 2.0f, (p1.z + p2.z) / 2.0f};
    // Half the span is (distance + a.radius + b.radius) / 2, which is no more than b.radius
    // exactly when a lies inside b; the second test is the same with the roles swapped. Squares
    // are compared, so a root is taken only when a new sphere is needed.
    const float q1 = ZiPoint3D_DistanceSquared(&p1, &centre);
    if (b.radius * b.radius >= q1) {
        *result = b;
    } else if (a.radius * a.radius >= ZiPoint3D_DistanceSquared(&p2, &centre)) {
        *result = a;
    } else {
        *result = TVgBoundingSphere{centre, (float)sqrt((double)q1), kVgFalse};
    }
    return result;
}

TVgBoundingSphere *ZiBoundingSphere_UnionPoint3D(const TVgBoundingSphere *bSphere, const TVgPoint3D *pt3D,
                                                 TVgBoundingSphere *result) {
    ZmMath_Require(bSphere, NULL);
    ZmMath_Require(pt3D, NULL);
    ZmMath_Require(result, NULL);
    // A point is joined as a non-empty sphere of radius 0, so an empty bSphere yields the point
    // itself and a point already inside leaves the sphere unchanged.
    const TVgBoundingSphere point = {*pt3D, 0.0f, kVgFalse};
    return ZiBoundingSphere_Union(bSphere, &point, result);
}

TVgBoundingSphere *ZiBoundingSphere_UnionRationalPoint4D(const TVgBoundingSphere *bSphere,
                                                         const TVgRationalPoint4D *pt4D, TVgBoundingSphere *result) {
    ZmMath_Require(bSphere, NULL);
    ZmMath_Require(pt4D, NULL);
    ZmMath_Require(result, NULL);
    // The zero origin is only a placeholder until the conversion on the next line fills it; the
    // flag must be kVgFalse or the union would ignore the point.
    TVgBoundingSphere point = {{0.0f, 0.0f, 0.0f}, 0.0f, kVgFalse};
    ZiRationalPoint4D_To3D(pt4D, &point.origin);
    return ZiBoundingSphere_Union(bSphere, &point, result);
}

TVgBoundingSphere *ZiBoundingSphere_SetFromPoints3D(TVgBoundingSphere *bSphere, const TVgPoint3D *pts, uint32_t nPts,
                                                    uint32_t structSize) {
    ZmMath_Require(bSphere, NULL);
    ZmMath_Require(pts, NULL);
    ZmAssert(nPts > 0);
    ZmAssert(structSize >= sizeof(TVgPoint3D));
    // The reader is built for this one call and refers to the caller's array without copying it,
    // so pts must stay valid until the call returns.
    return iSphere_FromPoints(bSphere, iBounds_Points3D{pts, structSize & ~3u}, nPts);
}

TVgBoundingSphere *ZiBoundingSphere_SetFromRationalPoints4D(TVgBoundingSphere *bSphere, const TVgRationalPoint4D *pts,
                                                            uint32_t nPts, uint32_t structSize) {
    ZmMath_Require(bSphere, NULL);
    ZmMath_Require(pts, NULL);
    ZmAssert(nPts > 0);
    ZmAssert(structSize >= sizeof(TVgRationalPoint4D));
    return iSphere_FromPoints(bSphere, iBounds_Points4D{pts, structSize & ~3u}, nPts);
}

}  // extern "C"
