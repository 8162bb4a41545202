/*
 * The pick tools. The clippers work in homogeneous frustum coordinates
 * against the pick volume; the 2D tests work on window coordinates or on a
 * triangle projected along its normal's dominant axis. The tolerances are
 * those the picks have always used, so hits at edges and vertices stay where
 * they were.
 */
#include "Object/Shape/Geometry/GeometryPickTools.h"

#include "Math/Matrix.h"
#include "Math/Point.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Object/AttributeSet.h"
#include "Object/Renderer/Homogeneous.h"
#include "System/Assertion.h"
#include "System/Memory.h"

#include <math.h>

namespace {

// An absolute length, used to decide when an edge, a segment or a cross product is too small to
// divide by. The window distance compares it with a squared length instead.
constexpr float kEpsilon = ZcFloatEpsilon;
// Slack on barycentric weights, which are fractions of the triangle, so it grows with the
// triangle's size: along an edge 100 units long it is about 0.001 unit.
constexpr float kBarycentricTolerance = 0.00001f;

/* The pick volume in the clip-code bound order. */
const float kPickBounds[ZcClipBoundCount] = {-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 0.0f};

/* The weight t of e1 in p = t e1 + s e2 once s is known, from the larger
 * component of e1: dividing by a component near zero (an edge that runs
 * almost along an axis) would magnify the rounding of p - s e2 into a
 * weight that is plainly wrong. */
inline float iSecondWeight(const TVgVector2D &p, const TVgVector2D &e1, const TVgVector2D &e2, float s) {
    // The callers come here only after finding e1.x outside the kEpsilon band around zero, so the
    // larger component is not zero.
    return fabsf(e1.x) >= fabsf(e1.y) ? (p.x - s * e2.x) / e1.x : (p.y - s * e2.y) / e1.y;
}

// Address of point i in a strided list. The stride drops to a multiple of 4 first, so 30 steps by
// 28 bytes, and i is widened before the product so the offset is computed in size_t.
const TVgPoint3D *iPoint(const TVgPoint3D *points, uint32_t stride, uint32_t i) {
    return (const TVgPoint3D *)((const char *)points + (size_t)i * (stride & ~3u));
}

/* The inside test of the clip plane: non-negative inside (x >= -w, x <= w,
 * y >= -w, y <= w, z >= -w, z <= 0). */
double iBoundary(const TVgRationalPoint4D &p, int plane) {
    // Each value is linear in the coordinates, which is what lets the clipper find a crossing from
    // the values at the two ends alone. The sums are taken in double because w and x are often
    // nearly equal close to a plane.
    switch (plane) {
        case 0: return (double)p.w + p.x;
        case 1: return (double)p.w - p.x;
        case 2: return (double)p.w + p.y;
        case 3: return (double)p.w - p.y;
        case 4: return (double)p.w + p.z;
        default: return -(double)p.z;
    }
}

// Cutting a convex polygon with one plane adds at most one vertex, so a triangle cut by the six
// planes ends with at most 3 + 6 = 9. Arrays passed to iClipPolygon must have this size, not just
// room for the three corners.
enum { kMaxClippedVertices = 3 + ZcClipBoundCount };

/* Sutherland-Hodgman against the six planes of the pick volume; a triangle
 * that covers a corner of the volume keeps that corner. */
uint32_t iClipPolygon(TVgRationalPoint4D *polygon, uint32_t count) {
    // Output goes to a second array because a pass can write a crossing before the next input
    // vertex has been read.
    TVgRationalPoint4D scratch[kMaxClippedVertices];
    // An empty polygon ends the passes early.
    for (int plane = 0; plane < ZcClipBoundCount && count > 0; ++plane) {
        uint32_t n = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const TVgRationalPoint4D &a = polygon[i], &b = polygon[(i + 1) % count];
            const double da = iBoundary(a, plane), db = iBoundary(b, plane);
            // A vertex exactly on the plane is inside, so a triangle that only touches the volume
            // still leaves vertices.
            const bool aIn = da >= 0.0, bIn = db >= 0.0;
            if (aIn) scratch[n++] = a;
            if (aIn != bIn && n < kMaxClippedVertices) {
                // One value is negative and the other is not, so the divisor cannot be zero. With
                // da = 3 and db = -1, t is 3 / 4 = 0.75 of the way from a to b. When a lies on the
                // plane and b is outside, t is 0 and a is emitted twice, so the result can hold
                // repeated vertices.
                const double t = da / (da - db);
                // w is interpolated with the other coordinates, as the polygon stays homogeneous
                // until all planes are done.
                scratch[n++] =
                    TVgRationalPoint4D{(float)(a.x + t * ((double)b.x - a.x)), (float)(a.y + t * ((double)b.y - a.y)),
                                       (float)(a.z + t * ((double)b.z - a.z)), (float)(a.w + t * ((double)b.w - a.w))};
            }
        }
        for (uint32_t i = 0; i < n; ++i) polygon[i] = scratch[i];
        count = n;
    }
    return count;
}

/* Parametric clipping of a segment on boundary values that are
 * non-negative inside; answers the kept parameter range. */
template <int N>
bool iClipParametric(const double (&b0)[N], const double (&b1)[N], uint32_t *code0, uint32_t *code1, double *t0,
                     double *t1) {
    *code0 = *code1 = 0;
    // Bit k of a code is set when that end is outside boundary k. The negated comparison also
    // makes a NaN value count as outside.
    for (int k = 0; k < N; ++k) {
        if (!(b0[k] >= 0.0)) *code0 |= 1u << k;
        if (!(b1[k] >= 0.0)) *code1 |= 1u << k;
    }
    *t0 = 0.0;
    *t1 = 1.0;
    if ((*code0 | *code1) == 0) return true;
    // Both ends lie outside the same boundary, so no point between them can be inside. Past this
    // line a set bit belongs to exactly one end, which keeps the divisor below from being zero.
    if (*code0 & *code1) return false;
    for (int k = 0; k < N; ++k) {
        const uint32_t bit = 1u << k;
        if (((*code0 | *code1) & bit) == 0) continue;
        const double t = b0[k] / (b0[k] - b1[k]);
        // An outside start moves the lower limit up and an outside end moves the upper limit down,
        // so the range only shrinks and the order of the boundaries does not affect the result.
        if (*code0 & bit) *t0 = fmax(*t0, t);
        if (*code1 & bit) *t1 = fmin(*t1, t);
        // The segment leaves one boundary before it enters another. For the square 0 to 1 and a
        // segment from (-1, 0.5) to (1, 2.5), it enters at x = 0 with t0 = 0.5 but passes y = 1 at
        // t1 = 0.25, so it misses the corner. Equal limits are kept: touching at a single point
        // counts.
        if (*t1 < *t0) return false;
    }
    return true;
}

/* Weights of the point of the triangle nearest to p (in double). */
void iNearestWeights(const TVgPoint3D &p, const TVgPoint3D &a, const TVgPoint3D &b, const TVgPoint3D &c,
                     float *weights) {
    // The plane around the triangle is divided into regions belonging to the corners, the edges
    // and the interior. They are tested in the order a, b, ab, c, ac, bc, interior, and the later
    // tests rely on the earlier ones having failed.
    const double ab[3] = {(double)b.x - a.x, (double)b.y - a.y, (double)b.z - a.z};
    const double ac[3] = {(double)c.x - a.x, (double)c.y - a.y, (double)c.z - a.z};
    const double ap[3] = {(double)p.x - a.x, (double)p.y - a.y, (double)p.z - a.z};
    const double bp[3] = {(double)p.x - b.x, (double)p.y - b.y, (double)p.z - b.z};
    const double cp[3] = {(double)p.x - c.x, (double)p.y - c.y, (double)p.z - c.z};
    auto dot = [](const double *u, const double *v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    auto set = [weights](double wa, double wb, double wc) {
        weights[0] = (float)wa;
        weights[1] = (float)wb;
        weights[2] = (float)wc;
    };
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    // The point lies behind a along both edges, so a is the nearest.
    if (d1 <= 0 && d2 <= 0) return set(1, 0, 0);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return set(0, 1, 0);
    // vc, and vb and va below, are the unscaled weights of c, b and a; one that is not positive
    // puts the point on or beyond the opposite edge.
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        // d1 - d3 equals the squared length of ab, so v is the projection onto the edge as a
        // fraction. For an edge of length 4 and a point 1 unit along it, d1 = 4 and d3 = -12,
        // which gives v = 4 / 16 = 0.25.
        const double v = d1 / (d1 - d3);
        return set(1 - v, v, 0);
    }
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return set(0, 0, 1);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        // The same projection on ac, where d2 - d6 is the squared length of the edge.
        const double w = d2 / (d2 - d6);
        return set(1 - w, 0, w);
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        // The projection on bc measured from b; the two differences add up to the squared length
        // of bc.
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return set(0, 1 - w, w);
    }
    const double sum = va + vb + vc;
    if (!(sum != 0.0) || !isfinite(sum)) return set(1, 0, 0); /* a degenerate triangle: its first corner */
    // The point projects into the interior. The first weight is taken as the remainder so that the
    // three add up to 1.
    const double v = vb / sum, w = vc / sum;
    set(1 - v - w, v, w);
}

}  // namespace

extern "C" {

/* Clipping ------------------------------------------------------------------------ */

TVgStatus ZiGeometry_ClipTriangleToFrustum(const TVgPoint3D *points, uint32_t stride,
                                           const TVgMatrix4x4 *localToFrustum, uint32_t *count,
                                           TVgVertex3D **vertices) {
    *count = 0;
    *vertices = NULL;
    // Sized for the clipped result, though only three corners are loaded, because iClipPolygon
    // works in place.
    TVgRationalPoint4D polygon[kMaxClippedVertices];
    ZiPoint3D_To4DTransformArray(points, localToFrustum, polygon, 3, stride & ~3u, sizeof(TVgRationalPoint4D));
    uint32_t codes[3], orCodes = 0, andCodes = 0;
    ZiPipeline_ComputeClipCodes(polygon, codes, 3, kPickBounds, &orCodes, &andCodes, sizeof(TVgRationalPoint4D));
    // All three corners are outside one common plane. Nothing is left, which is a success with the
    // count of 0 set above.
    if (andCodes & ZcClipCode_All) return kVgSuccess;
    // With no corner outside any plane the triangle passes through uncut.
    uint32_t n = (orCodes & ZcClipCode_All) ? iClipPolygon(polygon, 3) : 3;
    if (n == 0) return kVgSuccess;
    TVgVertex3D *out = (TVgVertex3D *)ZiMemory_Allocate(n * (uint32_t)sizeof(TVgVertex3D));
    if (out == NULL) return kVgFailure;
    for (uint32_t i = 0; i < n; ++i) {
        // The divide by w waits until clipping is done: a corner with negative w would be mirrored
        // by an earlier divide. Inside the volume w + x and w - x are both non-negative, so w is
        // too, apart from rounding.
        ZiRationalPoint4D_To3D(&polygon[i], &out[i].point);
        out[i].attributeSet = NULL;
    }
    *count = n;
    *vertices = out;
    return kVgSuccess;
}

// The cut is found in homogeneous coordinates but applied to the input points. The transform to 4D
// is linear, so a parameter along the transformed segment names the same point of the original
// one, and no inverse matrix or divide is needed. When the answer is false the out points are not
// written.
TVgBoolean ZiGeometry_ClipLineToFrustum(const TVgPoint3D *start, const TVgPoint3D *end,
                                        const TVgMatrix4x4 *localToFrustum, TVgPoint3D *clippedStart,
                                        TVgPoint3D *clippedEnd) {
    TVgRationalPoint4D h[2];
    ZiPoint3D_To4DTransformArray(start, localToFrustum, &h[0], 1, sizeof(TVgPoint3D), sizeof(TVgRationalPoint4D));
    ZiPoint3D_To4DTransformArray(end, localToFrustum, &h[1], 1, sizeof(TVgPoint3D), sizeof(TVgRationalPoint4D));
    double b[2][6];
    for (int e = 0; e < 2; ++e) {
        const TVgRationalPoint4D &p = h[e];
        // The z pair stands in the opposite order to iBoundary. That is harmless here, as it only
        // matters that both ends use the same order.
        const double values[6] = {(double)p.w + p.x, (double)p.w - p.x, (double)p.w + p.y,
                                  (double)p.w - p.y, -(double)p.z,      (double)p.w + p.z};
        for (int k = 0; k < 6; ++k) b[e][k] = values[k];
    }
    uint32_t code0, code1;
    double t0, t1;
    if (!iClipParametric(b[0], b[1], &code0, &code1, &t0, &t1)) return kVgFalse;
    // Copies of the ends, so that writing clippedStart cannot change an input if the caller passes
    // the same storage for both.
    const TVgPoint3D s = *start, e = *end;
    // An end already inside is returned unchanged rather than recomputed, so it picks up no
    // rounding. Otherwise t0 = 0.25 blends 0.75 of the start with 0.25 of the end.
    if (code0 == 0)
        *clippedStart = s;
    else
        ZiPoint3D_RRatio(&s, &e, (float)(1.0 - t0), (float)t0, clippedStart);
    if (code1 == 0)
        *clippedEnd = e;
    else
        ZiPoint3D_RRatio(&s, &e, (float)(1.0 - t1), (float)t1, clippedEnd);
    return kVgTrue;
}

// The four values are distances to the sides, non-negative inside. Only the verdict of the
// parametric clip is used; the kept range is dropped.
TVgBoolean ZiGeometry_LineSegmentIntersectsRect(const TVgPoint2D *p0, const TVgPoint2D *p1, const TVgArea *rect) {
    const double b0[4] = {(double)p0->x - rect->min.x, (double)rect->max.x - p0->x, (double)p0->y - rect->min.y,
                          (double)rect->max.y - p0->y};
    const double b1[4] = {(double)p1->x - rect->min.x, (double)rect->max.x - p1->x, (double)p1->y - rect->min.y,
                          (double)rect->max.y - p1->y};
    uint32_t code0, code1;
    double t0, t1;
    return iClipParametric(b0, b1, &code0, &code1, &t0, &t1) ? kVgTrue : kVgFalse;
}

/* Projection ---------------------------------------------------------------------- */

void ZiGeometry_GetDominantAxis(const TVgVector3D *vector, uint32_t *axis, uint32_t *negative) {
    const float ax = fabsf(vector->x), ay = fabsf(vector->y), az = fabsf(vector->z);
    // The comparisons include equality, which is what sends ties to the later axis: (1, -1, 0)
    // gives axis 1 with negative 1, and a zero vector gives axis 2 with negative 0.
    if (ay >= ax)
        *axis = az >= ay ? 2 : 1;
    else
        *axis = az >= ax ? 2 : 0;
    const float component = *axis == 0 ? vector->x : *axis == 1 ? vector->y : vector->z;
    *negative = component < 0.0f ? 1 : 0;
}

// The kept coordinates follow the cyclic order yz, zx, xy, so a triangle that turns
// counterclockwise about the positive axis still does so in 2D. An axis above 2 leaves the result
// unwritten.
void ZiGeometry_ProjectAlongDominantAxis(const TVgPoint3D *point, uint32_t axis, TVgPoint2D *result) {
    switch (axis) {
        case 0: *result = TVgPoint2D{point->y, point->z}; break;
        case 1: *result = TVgPoint2D{point->z, point->x}; break;
        case 2: *result = TVgPoint2D{point->x, point->y}; break;
        default: break;
    }
}

TVgVector3D *ZiGeometry_ComputeTriangleNormal(const TVgPoint3D *points, uint32_t stride, TVgVector3D *normal) {
    ZiPoint3D_CrossProductTri(iPoint(points, stride, 0), iPoint(points, stride, 1), iPoint(points, stride, 2), normal);
    // Normalised in place; the return value is the only sign of a degenerate triangle.
    return ZiVector3D_Normalize(normal, normal);
}

void ZiGeometry_ComputeTrianglePlane(const TVgPoint3D *points, uint32_t stride, TVgPlaneEquation *plane) {
    ZiGeometry_ComputeTriangleNormal(points, stride, &plane->normal);
    const TVgPoint3D *p0 = iPoint(points, stride, 0);
    // Chosen so that normal . p + constant is 0 on the plane: normal (0, 0, 1) through a point
    // with z = 5 gives -5.
    plane->constant = -(plane->normal.x * p0->x + plane->normal.y * p0->y + plane->normal.z * p0->z);
}

/* Inside tests -------------------------------------------------------------------- */

TVgBoolean ZiGeometry_ComputeBarycentric(const TVgPoint3D *point, const TVgPoint3D *points, uint32_t stride,
                                         float *weights) {
    // Dropping the dominant axis of the normal keeps the projected triangle as large as possible.
    // The point's distance from the plane is not tested, so a point off the plane is judged by its
    // projection along that axis.
    TVgVector3D normal;
    ZiGeometry_ComputeTriangleNormal(points, stride, &normal);
    uint32_t axis, negative;
    ZiGeometry_GetDominantAxis(&normal, &axis, &negative);
    TVgPoint2D P = {0, 0}, A = P, B = P, C = P;
    ZiGeometry_ProjectAlongDominantAxis(point, axis, &P);
    ZiGeometry_ProjectAlongDominantAxis(iPoint(points, stride, 0), axis, &A);
    ZiGeometry_ProjectAlongDominantAxis(iPoint(points, stride, 1), axis, &B);
    ZiGeometry_ProjectAlongDominantAxis(iPoint(points, stride, 2), axis, &C);
    // Solves p = t e1 + s e2. With e1 = (4, 0), e2 = (0, 4) and p = (1, 2), s is 8 / 16 = 0.5 and
    // t is 1 / 4 = 0.25, so the corner weights are 0.25, 0.25 and 0.5.
    const TVgVector2D p = {P.x - A.x, P.y - A.y}, e1 = {B.x - A.x, B.y - A.y}, e2 = {C.x - A.x, C.y - A.y};
    float s, t;
    // With e1.x near zero the x equation holds s alone, so s is read from it directly and t
    // follows from the y equation.
    if (-kEpsilon <= e1.x && e1.x <= kEpsilon) {
        s = p.x / e2.x;
        // Written as a negated range so that the NaN or infinity from a zero divisor in a
        // collapsed triangle is refused.
        if (!(-kBarycentricTolerance <= s && s <= 1.0f + kBarycentricTolerance)) return kVgFalse;
        t = (p.y - s * e2.y) / e1.y;
    } else {
        s = (p.y * e1.x - e1.y * p.x) / (e2.y * e1.x - e1.y * e2.x);
        if (!(-kBarycentricTolerance <= s && s <= 1.0f + kBarycentricTolerance)) return kVgFalse;
        t = iSecondWeight(p, e1, e2, s);
    }
    if (!(s >= -kBarycentricTolerance && t >= -kBarycentricTolerance && s + t <= 1.0f + kBarycentricTolerance))
        return kVgFalse;
    // Callers that only need the inside test may pass NULL. The tolerance lets a weight be
    // slightly negative, and t belongs to the second corner, s to the third.
    if (weights) {
        weights[0] = 1.0f - t - s;
        weights[1] = t;
        weights[2] = s;
    }
    return kVgTrue;
}

// The fallback serves hits that rounding has put just outside an edge, and triangles the projected
// solve refuses. Unlike the barycentric test, it needs a weights array.
void ZiGeometry_ComputeHitWeights(const TVgPoint3D *point, const TVgPoint3D *points, uint32_t stride, float *weights) {
    if (ZiGeometry_ComputeBarycentric(point, points, stride, weights)) return;
    iNearestWeights(*point, *iPoint(points, stride, 0), *iPoint(points, stride, 1), *iPoint(points, stride, 2),
                    weights);
}

// The same solve as ZiGeometry_ComputeBarycentric, but with its own limits: s and t may fall to
// -kEpsilon while s + t may not pass 1, so the slack is at the two edges that meet in a and not at
// the edge bc.
TVgBoolean ZiGeometry_PointInTriangle2D(const TVgPoint2D *point, const TVgPoint2D *a, const TVgPoint2D *b,
                                        const TVgPoint2D *c) {
    const TVgVector2D p = {point->x - a->x, point->y - a->y}, e1 = {b->x - a->x, b->y - a->y},
                      e2 = {c->x - a->x, c->y - a->y};
    float s, t;
    if (-kEpsilon <= e1.x && e1.x <= kEpsilon) {
        s = p.x / e2.x;
        if (s < -kEpsilon || s > 1.0f) return kVgFalse;
        t = (p.y - e2.y * s) / e1.y;
    } else {
        s = (p.y * e1.x - e1.y * p.x) / (e2.y * e1.x - e1.y * e2.x);
        if (s < -kEpsilon || s > 1.0f) return kVgFalse;
        t = iSecondWeight(p, e1, e2, s);
    }
    // A NaN s gets through the range tests above, but it makes t NaN as well and fails here.
    return t >= -kEpsilon && s + t <= 1.0f ? kVgTrue : kVgFalse;
}

// Counts the edges met by a ray from the point towards positive x. In the square from (0, 0) to
// (2, 2), the point (1, 1) meets the right edge at x = 2 but not the left at x = 0, and one
// crossing means inside. A count of 0 answers false.
TVgBoolean ZiGeometry_PointInPolygon2D(const TVgPoint2D *point, uint32_t count, const TVgPoint2D *vertices) {
    uint32_t crossings = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const TVgPoint2D &vi = vertices[i], &vj = vertices[(i + 1) % count];
        // A level edge would divide by zero below; the edges on either side of it settle the
        // count.
        if (vj.y == vi.y) continue;
        const float yMin = fminf(vi.y, vj.y), yMax = fmaxf(vi.y, vj.y);
        if (!(yMin <= point->y && point->y < yMax)) continue;
        // The x of the edge at the point's height: from (4, 0) to (2, 4) at y = 1 it is 1 * -2 / 4
        // + 4 = 3.5.
        const float x = (point->y - vi.y) * (vj.x - vi.x) / (vj.y - vi.y) + vi.x;
        if (!(x >= point->x)) continue;
        // Drops a crossing computed outside the edge's own x extent.
        if (x < fminf(vi.x, vj.x) || x > fmaxf(vi.x, vj.x)) continue;
        ++crossings;
    }
    return (crossings & 1) ? kVgTrue : kVgFalse;
}

/* Rays and segments --------------------------------------------------------------- */

TVgBoolean ZiGeometry_ClosestPointOnSegmentToRay(const TVgPoint3D *rayOrigin, const TVgVector3D *rayDirection,
                                                 const TVgPoint3D *p0, const TVgPoint3D *p1, TVgPoint3D *intersection) {
    if (!ZmAssert(rayOrigin != NULL) || !ZmAssert(rayDirection != NULL) || !ZmAssert(intersection != NULL))
        return kVgFalse;
    TVgVector3D d;
    ZiPoint3D_Subtract(p1, p0, &d);
    const float length = ZiVector3D_Length(&d);
    TVgVector3D c = {0.0f, 0.0f, 0.0f};
    // A segment too short to normalise leaves c at zero, which leads into the parallel case below.
    if (length > kEpsilon) {
        ZiVector3D_Scale(&d, 1.0f / length, &d);
        ZiVector3D_Cross(&d, rayDirection, &c);
    }
    const float cLength = ZiVector3D_Length(&c);
    if (!(cLength > kEpsilon)) {
        /* Parallel, or no segment to speak of: its end nearest the origin. */
        *intersection = ZiPoint3D_DistanceSquared(rayOrigin, p1) < ZiPoint3D_DistanceSquared(rayOrigin, p0) ? *p1 : *p0;
        return kVgFalse;
    }
    TVgVector3D op;
    ZiPoint3D_Subtract(rayOrigin, p0, &op);
    const TVgMatrix3x3 m = {{{op.x, op.y, op.z}, {rayDirection->x, rayDirection->y, rayDirection->z}, {c.x, c.y, c.z}}};
    // The determinant is op . (ray x c), and dividing by |c| squared gives the distance along the
    // unit vector d. For a segment from the origin along x and a ray from (3, 5, 0) along z, s is
    // 3. The ray's length cancels, so its direction need not be a unit vector. The ray is treated
    // as a full line, including the part behind its origin.
    const float s = ZiMatrix3x3_Determinant(&m) / (cLength * cLength);
    // s is a length, not a fraction, so it is clamped against the segment's length.
    if (s <= kEpsilon)
        *intersection = *p0;
    else if (s >= length)
        *intersection = *p1;
    else
        *intersection = TVgPoint3D{p0->x + s * d.x, p0->y + s * d.y, p0->z + s * d.z};
    return kVgTrue;
}

float ZiGeometry_PointToSegmentDistance2D(const float *segment, const TVgPoint2D *point, float *t) {
    const TVgPoint2D a = {segment[0], segment[1]};
    const TVgVector2D d = {segment[2] - segment[0], segment[3] - segment[1]};
    const float lengthSquared = d.x * d.x + d.y * d.y;
    float u = 0.0f;
    // A segment this short is treated as its first end, with t = 0.
    if (lengthSquared >= kEpsilon) {
        // For the segment (0, 0) to (4, 0) and the point (5, 3), u is 20 / 16 = 1.25, clamped to
        // 1, so the distance is measured from (4, 0).
        u = ((point->x - a.x) * d.x + (point->y - a.y) * d.y) / lengthSquared;
        u = u < 0.0f ? 0.0f : u > 1.0f ? 1.0f : u;
    }
    *t = u;
    const TVgPoint2D nearest = {a.x + u * d.x, a.y + u * d.y};
    return ZiPoint2D_Distance(&nearest, point);
}

/* Interpolation at a hit ------------------------------------------------------------ */

void ZiGeometry_InterpolateTriangleNormal(const TVgPoint3D *point, const TVgTriangleData *data,
                                          TVgVector3D *interpNormal) {
    if (!ZmAssert(point != NULL) || !ZmAssert(data != NULL) || !ZmAssert(interpNormal != NULL)) return;
    TVgPoint3D normals[3];
    bool has[3];
    int count = 0;
    for (int k = 0; k < 3; ++k) {
        TVgVector3D n;
        TVgObject set = data->vertices[k].attributeSet;
        has[k] = set && ZiAttributeSet_Get(set, kVgAttributeTypeNormal, &n);
        if (has[k]) {
            normals[k] = TVgPoint3D{n.x, n.y, n.z};
            ++count;
        }
    }
    TVgVector3D face;
    // The face normal is needed only when a vertex lacks its own. The triangle's attribute set
    // takes precedence over the normal computed from the corners.
    if (count < 3) {
        TVgObject set = data->triangleAttributeSet;
        if (!(set && ZiAttributeSet_Get(set, kVgAttributeTypeNormal, &face)))
            ZiGeometry_ComputeTriangleNormal(&data->vertices[0].point, sizeof(TVgVertex3D), &face);
    }
    // With no vertex normals the face normal is the answer as it stands; a normal from the
    // attribute set is not normalised here.
    if (count == 0) {
        *interpNormal = face;
        return;
    }
    for (int k = 0; k < 3; ++k)
        if (!has[k]) normals[k] = TVgPoint3D{face.x, face.y, face.z};
    float weights[3];
    // The points are read in place inside the vertex records, hence the stride of a whole vertex.
    ZiGeometry_ComputeHitWeights(point, &data->vertices[0].point, sizeof(TVgVertex3D), weights);
    TVgPoint3D sum;
    ZiPoint3D_AffineComb(normals, weights, 3, &sum);
    *interpNormal = TVgVector3D{sum.x, sum.y, sum.z};
    // Blending shortens unit normals: half of (1, 0, 0) plus half of (0, 1, 0) has length about
    // 0.71.
    ZiVector3D_Normalize(interpNormal, interpNormal);
}

// Unlike the normal, a uv has no fallback: one vertex without it fails the call before uvParam2D
// is written.
TVgStatus ZiGeometry_InterpolateTriangleUV(const TVgPoint3D *point, const TVgVertex3D *vertices,
                                           TVgParam2D *uvParam2D) {
    if (!ZmAssert(point != NULL) || !ZmAssert(vertices != NULL) || !ZmAssert(uvParam2D != NULL)) return kVgFailure;
    TVgParam2D uvs[3];
    for (int k = 0; k < 3; ++k) {
        TVgObject set = vertices[k].attributeSet;
        if (!(set && ZiAttributeSet_Get(set, kVgAttributeTypeSurfaceUV, &uvs[k]))) return kVgFailure;
    }
    float weights[3];
    ZiGeometry_ComputeHitWeights(point, &vertices[0].point, sizeof(TVgVertex3D), weights);
    ZiParam2D_AffineComb(uvs, weights, 3, uvParam2D);
    return kVgSuccess;
}

}  // extern "C"
