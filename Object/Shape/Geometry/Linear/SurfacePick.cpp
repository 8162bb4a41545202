/*
 * The shared steps of the triangle surfaces' window picks. A triangle is
 * first tested against the window point in window space, which is cheap,
 * then its world-space ray hit decides; the rectangle test clips it to the
 * pick volume first so that only what is seen can meet the rectangle.
 */
#include "Object/Shape/Geometry/Linear/SurfacePick.h"

#include "Math/Point.h"
#include "Math/Transform.h"
#include "Object/Shape/Geometry/GeometryPickTools.h"
#include "Object/Shape/Geometry/Linear/Triangle.h"
#include "Object/Shape/Transform/Transform.h"
#include "System/Assertion.h"
#include "System/Memory.h"

#include <string.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

/* Plain comparisons: a corner that is not a number leaves the box unbounded
 * on its side, so the 2D test decides. */
inline float iMin(float a, float b) { return b < a ? b : a; }
inline float iMax(float a, float b) { return b > a ? b : a; }

// Both rectangle picks run through this walk. The corners callback fills three local corners for
// an index, so the walk needs no knowledge of the surface's layout. A NULL data pointer fails at
// the assertion before the callback can run, and an inactive pass is a success with nothing
// recorded.
TVgStatus iPickWindowRect(TVgObject view, const void *data, uint32_t count, TVgSurfacePickCorners corners, bool every) {
    if (!ZmAssert(data != NULL) || !ZmAssert(view != NULL)) return kVgFailure;
    TVgRectPickPass pass;
    TVgBoolean active;
    if (ZiSurfacePick_BeginRect(view, &pass, &active) != kVgSuccess) return kVgFailure;
    if (!active) return kVgSuccess;
    for (uint32_t t = 0; t < count; ++t) {
        TVgPoint3D local[3];
        corners(data, t, local);
        TVgBoolean meets;
        if (ZiSurfacePick_MeetsRect(local, &pass.localToFrustum, &pass.frustumToWindow, &pass.rect, &meets) !=
            kVgSuccess)
            return kVgFailure;
        if (!meets) continue;
        TVgHitDataPrivate *hit = NULL;
        if (ZiSurfacePick_RecordRectHit(&pass, view, &hit) != kVgSuccess) return kVgFailure;
        // Without every, the first triangle that meets the rectangle ends the walk, even when the
        // pick handed back no hit record for it.
        if (!every) break;
    }
    return kVgSuccess;
}

/* An array of count elements for the pick's carried points, or NULL. */
template <typename T>
T *iPoints_New(uint32_t count) {
    // The product is taken in 64 bits because it can pass the 32-bit size: 357913942 points of 12
    // bytes need 4294967304 bytes, which would wrap to 8. A count of 0 still asks for one byte, so
    // an empty array is not mistaken for one that could not be had.
    const uint64_t bytes = (uint64_t)count * sizeof(T);
    return bytes <= UINT32_MAX ? (T *)ZiMemory_Allocate(bytes ? (uint32_t)bytes : 1) : NULL;
}

}  // namespace

extern "C" {

TVgStatus ZiSurfacePick_Get(TVgObject view, TVgObjectType kind, TVgPickPrivate **pickPrivate, void **kindPrivate) {
    TVgObject pick = NULL;
    if (ZiPickRenderer_GetPick(view, &pick) != kVgSuccess) return kVgFailure;
    // A pick that yields no private data of the wanted kind counts as a failure, so callers may
    // use kindPrivate without checking it once this succeeds.
    if (ZiPick_GetPrivates(pick, kind, pickPrivate, kindPrivate) != kVgSuccess || *kindPrivate == NULL)
        return kVgFailure;
    return kVgSuccess;
}

// Success alone does not mean there is something to test: the matrices in pass are filled only
// when active comes back true. Callers must check the status first and active second.
TVgStatus ZiSurfacePick_BeginPoint(TVgObject view, TVgPointPickPass *pass, TVgBoolean *active) {
    *active = kVgFalse;
    if (ZiSurfacePick_Get(view, kVgPickTypeWindowPoint, &pass->pick, (void **)&pass->windowPoint) != kVgSuccess)
        return kVgFailure;
    if (!ZiPick_GetWindowPoint(pass->windowPoint, &pass->point)) return kVgSuccess;
    ZiPick_GetMatrices(view, &pass->worldToFrustum, NULL, &pass->localToWorld, &pass->localToFrustum,
                       &pass->localToWindow);
    *active = kVgTrue;
    return kVgSuccess;
}

TVgStatus ZiSurfacePick_BeginRect(TVgObject view, TVgRectPickPass *pass, TVgBoolean *active) {
    *active = kVgFalse;
    TVgWindowRectPickPrivate *windowRect;
    if (ZiSurfacePick_Get(view, kVgPickTypeWindowRect, &pass->pick, (void **)&windowRect) != kVgSuccess)
        return kVgFailure;
    if (!ZiPick_GetWindowRect(windowRect, &pass->rect)) return kVgSuccess;
    // The rectangle test works from local to frustum and from frustum to window, so no world
    // matrix is asked for here, unlike in the point pass.
    ZiPick_GetMatrices(view, NULL, &pass->frustumToWindow, NULL, &pass->localToFrustum, &pass->localToWindow);
    *active = kVgTrue;
    return kVgSuccess;
}

// Each rectangle hit is offered at distance 0, so distance does not tell one from another. A NULL
// hit with a success status means there is no record to fill in.
TVgStatus ZiSurfacePick_RecordRectHit(TVgRectPickPass *pass, TVgObject view, TVgHitDataPrivate **hit) {
    if (ZiPick_NewBestHit(pass->pick, 0.0f, 0, hit) != kVgSuccess) return kVgFailure;
    return *hit ? ZiPick_SetHitPathDetails(pass->pick, *hit, view) : (TVgStatus)kVgSuccess;
}

// Carries points to the window and leaves w in place, so that a reader can tell which results were
// divided. A point that transforms to x 200, y 100, w 2 ends as x 100, y 50, w 2; one with w of 0
// or less keeps its undivided x and y, which are not window coordinates.
void ZiSurfacePick_ToWindow(const TVgPoint3D *points, uint32_t stride, uint32_t count,
                            const TVgMatrix4x4 *localToWindow, TVgRationalPoint4D *window) {
    ZiPoint3D_To4DTransformArray(points, localToWindow, window, (int32_t)count, stride, sizeof(TVgRationalPoint4D));
    for (uint32_t i = 0; i < count; ++i) {
        TVgRationalPoint4D &p = window[i];
        if (p.w > 0.0f) {
            p.x /= p.w;
            p.y /= p.w;
        }
    }
}

// A cheap filter ahead of the ray test, fed with corners from ZiSurfacePick_ToWindow. False drops
// the triangle; true only means that ZiSurfacePick_Intersect has to decide.
TVgBoolean ZiSurfacePick_MayHold(const TVgRationalPoint4D *c0, const TVgRationalPoint4D *c1,
                                 const TVgRationalPoint4D *c2, const TVgPoint2D *point) {
    // A corner with w of 0 or less has no usable window position, so such a triangle goes on to
    // the ray test. The negated form sends a w that is not a number the same way.
    if (!(c0->w > 0.0f && c1->w > 0.0f && c2->w > 0.0f)) return kVgTrue;
    /* Most triangles of a large mesh lie far from the point: their window
     * box, widened beyond the 2D test's own tolerance, tells so without a
     * division. */
    const float minX = iMin(c0->x, iMin(c1->x, c2->x)), maxX = iMax(c0->x, iMax(c1->x, c2->x));
    const float minY = iMin(c0->y, iMin(c1->y, c2->y)), maxY = iMax(c0->y, iMax(c1->y, c2->y));
    // A box 100 wide and 50 high gets a slack of 0.00151. The constant term keeps the slack above
    // 0 when the three corners fall on one window point.
    const float slack = 1e-5f * (maxX - minX + maxY - minY) + 1e-5f;
    if (point->x < minX - slack || point->x > maxX + slack || point->y < minY - slack || point->y > maxY + slack)
        return kVgFalse;
    const TVgPoint2D a = {c0->x, c0->y}, b = {c1->x, c1->y}, c = {c2->x, c2->y};
    return ZiGeometry_PointInTriangle2D(point, &a, &b, &c);
}

// Expects corners already in world space, as the ray is. The distance is measured from the ray's
// origin and is written only when the result is true, so callers must not read it after a miss.
TVgBoolean ZiSurfacePick_Intersect(const TVgPoint3D *worldCorners, const TVgWindowPointPickPrivate *windowPoint,
                                   const TVgMatrix4x4 *worldToFrustum, TVgPoint3D *hitPoint, float *distance) {
    TVgPickRay ray = {windowPoint->ray.origin, windowPoint->ray.direction, 0.0f};
    if (!ZiTriangle_RayIntersect(worldCorners, &ray, hitPoint)) return kVgFalse;
    // The triangle may reach beyond the view volume, so it is the hit point itself that is checked
    // against the frustum, not the corners.
    if (ZiPick_IsPointClipped(hitPoint, worldToFrustum)) return kVgFalse;
    *distance = ZiPoint3D_Distance(&ray.origin, hitPoint);
    return kVgTrue;
}

// On success hit may still be NULL, when the pick took no record for this distance. Callers must
// check for that before adding details, as ZiPolyhedron_PickWindowPoint does.
TVgStatus ZiSurfacePick_RecordPointHit(TVgPickPrivate *pickPrivate, TVgObject view, const TVgPoint3D *hitPoint,
                                       float distance, TVgHitDataPrivate **hit) {
    if (ZiPick_NewBestHit(pickPrivate, distance, 0, hit) != kVgSuccess) return kVgFailure;
    if (*hit == NULL) return kVgSuccess;
    if (ZiPick_SetHitPathDetails(pickPrivate, *hit, view) != kVgSuccess) return kVgFailure;
    ZiPick_SetHitXYZ(pickPrivate, *hit, hitPoint);
    ZiPick_SetHitDistance(pickPrivate, *hit, distance);
    return kVgSuccess;
}

TVgStatus ZiSurfacePick_MeetsRect(const TVgPoint3D *corners, const TVgMatrix4x4 *localToFrustum,
                                  const TVgMatrix4x4 *frustumToWindow, const TVgArea *rect, TVgBoolean *meets) {
    *meets = kVgFalse;
    uint32_t n = 0;
    TVgVertex3D *clipped = NULL;
    // Clipping has to come before the projection: a corner behind the eye would land at a
    // meaningless window position and bend the polygon's outline.
    if (ZiGeometry_ClipTriangleToFrustum(corners, sizeof(TVgPoint3D), localToFrustum, &n, &clipped) != kVgSuccess)
        return kVgFailure;
    if (n == 0) return kVgSuccess;
    // Each of the six frustum planes can add at most one vertex to a convex polygon, so a triangle
    // grows to at most 3 + 6 = 9 vertices.
    TVgPoint2D window[9];
    for (uint32_t i = 0; i < n && i < 9; ++i) {
        TVgPoint3D p;
        ZiPoint3D_Transform(&clipped[i].point, frustumToWindow, &p);
        window[i] = TVgPoint2D{p.x, p.y};
    }
    // The projected copies in window are all that the tests below read, so the clipped array can
    // go now.
    ZiMemory_Free(clipped);
    // The modulo closes the outline: with n of 4 the edges are 0-1, 1-2, 2-3 and 3-0.
    for (uint32_t i = 0; i < n && !*meets; ++i)
        *meets = ZiGeometry_LineSegmentIntersectsRect(&window[i], &window[(i + 1) % n], rect);
    // When no edge meets the rectangle, it lies either wholly inside the polygon or wholly outside
    // it, so testing one of its corners settles the matter.
    if (!*meets) *meets = ZiGeometry_PointInPolygon2D(&rect->min, n, window);
    return kVgSuccess;
}

TVgStatus ZiSurfacePick_PickWindowRect(TVgObject view, const void *data, uint32_t count,
                                       TVgSurfacePickCorners corners) {
    return iPickWindowRect(view, data, count, corners, false);
}

// Differs from ZiSurfacePick_PickWindowRect in that the walk goes on after a hit, so each triangle
// that meets the rectangle is offered to the pick.
TVgStatus ZiSurfacePick_PickWindowRectEvery(TVgObject view, const void *data, uint32_t count,
                                            TVgSurfacePickCorners corners) {
    return iPickWindowRect(view, data, count, corners, true);
}

// The inverse matrix is fetched on first use and kept in inverses, so a pick without detailed hits
// never asks for it. The structure must start zeroed and serve one view only, because the flag
// does not record which view the matrix came from.
TVgStatus ZiSurfacePick_ToLocal(TVgObject view, TVgPickInverses *inverses, const TVgPoint3D *world, TVgPoint3D *local) {
    if (!inverses->haveInverse) {
        if (ZiView_GetLocalToWorldInverseMatrixState(view, &inverses->inverse) != kVgSuccess) return kVgFailure;
        // Set only after the fetch succeeded, so a failed fetch is not taken for a usable matrix.
        inverses->haveInverse = kVgTrue;
    }
    ZiPoint3D_Transform(world, &inverses->inverse, local);
    return kVgSuccess;
}

// Normals go through the inverse transpose to stay perpendicular to the surface under uneven
// scaling. With x doubled, the tangent (1, -1) becomes (2, -1) and the normal (1, 1) becomes (0.5,
// 1), whose dot product is still 0; the plain matrix would give (2, 1) and a product of 3. The
// result is not brought to unit length here.
TVgStatus ZiSurfacePick_ToWorldNormal(TVgObject view, TVgPickInverses *inverses, const TVgVector3D *localNormal,
                                      TVgVector3D *worldNormal) {
    if (!inverses->haveTranspose) {
        if (ZiView_GetLocalToWorldInverseTransposeMatrixState(view, &inverses->transpose) != kVgSuccess)
            return kVgFailure;
        inverses->haveTranspose = kVgTrue;
    }
    ZiVector3D_Transform(localNormal, &inverses->transpose, worldNormal);
    return kVgSuccess;
}

TVgStatus ZiSurfacePick_SetNormal(TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, TVgObject view,
                                  TVgPickInverses *inverses, const TVgVector3D *localNormal) {
    TVgVector3D world;
    if (ZiSurfacePick_ToWorldNormal(view, inverses, localNormal, &world) != kVgSuccess) return kVgFailure;
    ZiPick_SetHitNormal(pickPrivate, hit, &world);
    return kVgSuccess;
}

// The triangle's vertices are local while the hit point is in world space, so the point is carried
// back before anything is interpolated. The hit must already be recorded, since this only adds to
// it.
TVgStatus ZiSurfacePick_SetTriangleDetails(TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, TVgObject view,
                                           TVgPickInverses *inverses, const TVgPoint3D *hitPoint,
                                           const TVgTriangleData *triangle) {
    // Leaving early here spares the inverse matrix when neither detail was asked for.
    if (!(pickPrivate->mask & (kVgPickDetailMaskNormal | kVgPickDetailMaskUV))) return kVgSuccess;
    TVgPoint3D local;
    if (ZiSurfacePick_ToLocal(view, inverses, hitPoint, &local) != kVgSuccess) return kVgFailure;
    if (pickPrivate->mask & kVgPickDetailMaskNormal) {
        TVgVector3D normal;
        ZiGeometry_InterpolateTriangleNormal(&local, triangle, &normal);
        if (ZiSurfacePick_SetNormal(pickPrivate, hit, view, inverses, &normal) != kVgSuccess) return kVgFailure;
    }
    TVgParam2D uv;
    // A UV that cannot be interpolated is no error: the hit stays, without a UV set here, and the
    // call succeeds.
    if ((pickPrivate->mask & kVgPickDetailMaskUV) &&
        ZiGeometry_InterpolateTriangleUV(&local, triangle->vertices, &uv) == kVgSuccess)
        ZiPick_SetHitUV(pickPrivate, hit, &uv);
    return kVgSuccess;
}

}  // extern "C"

/* The cull ---------------------------------------------------------------------------------- */

namespace {

/* The unit roundoff of single precision. */
constexpr double kRoundoff = 1.0 / 16777216.0;
/* The slack of every side test, against the largest world coordinate: the
 * hit test's tolerance grows a triangle by 3e-5 of its size (at most 3.5
 * times that coordinate), and rounding adds far less. */
constexpr double kSlack = 4e-4;
/* Larger coordinates are not culled: sides stay far from overflowing. */
constexpr double kLargest = 1e30;

double iDot(const double *a, const double *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The result must not share storage with either input, because c[0] is written before a[0] and
// b[0] are read for the later components.
void iCross(const double *a, const double *b, double *c) {
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
}

// Returns false and leaves v as it was when its length is zero, infinite or not a number, so a
// caller can treat the vector as having no direction.
bool iNormalize(double *v) {
    const double length = sqrt(iDot(v, v));
    if (!(length > 0.0) || !isfinite(length)) return false;
    for (int i = 0; i < 3; ++i) v[i] /= length;
    return true;
}

/* A world-space linear function n . (w - origin) as a function of the
 * local point, w = local A + b. */
void iLocalFunction(const TVgMatrix4x4 &m, const double *n, const double *origin, double *f) {
    // Points are row vectors and row 3 holds the translation. With a scale of 2, a translation of
    // (10, 0, 0), n (1, 0, 0) and origin (4, 0, 0), f is (2, 0, 0, 6): local x 1 gives 8, the same
    // as world x 12 less 4. Local points can thus be tested without being transformed.
    for (int j = 0; j < 3; ++j) f[j] = m.value[j][0] * n[0] + m.value[j][1] * n[1] + m.value[j][2] * n[2];
    f[3] = ((double)m.value[3][0] - origin[0]) * n[0] + ((double)m.value[3][1] - origin[1]) * n[1] +
           ((double)m.value[3][2] - origin[2]) * n[2];
}

/* The one and infinity norms of a 3 x 3 matrix, whose product bounds its
 * largest singular value squared. */
double iNormProduct(const double (&a)[3][3]) {
    // For a diagonal matrix of 2, 3 and 1 both norms are 3 and the product 9 is exactly the
    // largest singular value squared; for other matrices it may be larger, which only makes the
    // bounds more careful.
    double rows = 0.0, columns = 0.0;
    for (int i = 0; i < 3; ++i) {
        rows = fmax(rows, fabs(a[i][0]) + fabs(a[i][1]) + fabs(a[i][2]));
        columns = fmax(columns, fabs(a[0][i]) + fabs(a[1][i]) + fabs(a[2][i]));
    }
    return rows * columns;
}

/* Whether the interval centre +- radius keeps farther than slack from 0. */
bool iApart(double centre, double radius, double slack) { return centre - radius > slack || centre + radius < -slack; }

}  // namespace

// Prepares the ray's planes in local space and the bounds on the transform. False means that this
// ray or matrix cannot be culled and the caller must test without it. SetMagnitude has to follow
// before points are coded or boxes tested, as the slack comes from there.
bool TVgSurfaceRayCull::Begin(const TVgPointPickPass &pass) {
    const TVgMatrix4x4 &m = pass.localToWorld;
    // Only affine matrices pass: the side functions are linear in the local point and have no
    // place for a division by w.
    if (m.value[0][3] != 0.0f || m.value[1][3] != 0.0f || m.value[2][3] != 0.0f || m.value[3][3] != 1.0f) return false;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (!isfinite(m.value[r][c])) return false;
    const TVgPoint3D &o = pass.windowPoint->ray.origin;
    const TVgVector3D &d = pass.windowPoint->ray.direction;
    origin[0] = o.x, origin[1] = o.y, origin[2] = o.z;
    double direction[3] = {d.x, d.y, d.z};
    if (!isfinite(iDot(origin, origin)) || !iNormalize(direction)) return false;

    /* The planes through the ray and each axis; none where the ray runs
     * along the axis, whose projection of the ray is a point the other two
     * planes hold. */
    skipped = 0;
    // The cross product of the ray's direction and an axis is normal to the plane holding both. A
    // ray along (0, 0, 1) gives normals (0, 1, 0) for x and (-1, 0, 0) for y, and none for z.
    for (int k = 0; k < 3; ++k) {
        double axis[3] = {0.0, 0.0, 0.0}, normal[3];
        axis[k] = 1.0;
        iCross(direction, axis, normal);
        if (!iNormalize(normal)) {
            // Sets both side bits of pair k, which then appear in the code of each point; for k of
            // 2 that is 48. BoxMayHit reads the same bits to pass over the plane.
            skipped |= 3u << (2 * k);
            normal[0] = normal[1] = normal[2] = 0.0;
        }
        iLocalFunction(m, normal, origin, planes[k]);
        // The single-precision copy serves the coding of points, while BoxMayHit uses the double
        // one.
        for (int j = 0; j < 4; ++j) plane[k][j] = (float)planes[k][j];
    }
    /* Two unit axes across the ray. */
    const double ax = fabs(direction[0]), ay = fabs(direction[1]), az = fabs(direction[2]);
    double least[3] = {0.0, 0.0, 0.0};
    // Crossing with the axis least aligned with the ray keeps the product well away from zero.
    // That component is at most 0.577, so the product is at least about 0.816 long, and the
    // results of iNormalize below need no check.
    least[ax <= ay && ax <= az ? 0 : ay <= az ? 1 : 2] = 1.0;
    iCross(direction, least, across[0]);
    iNormalize(across[0]);
    iCross(direction, across[0], across[1]);
    iNormalize(across[1]);
    // The same two planes are kept in two forms: across for MayHit, which sees world corners, and
    // square for BoxMayHit, which sees local boxes.
    for (int a = 0; a < 2; ++a) iLocalFunction(m, across[a], origin, square[a]);

    /* How large the world points get, and how far the transform can stretch
     * or shrink a shape. */
    double linear[3][3];
    columnSum = translation = 0.0;
    for (int c = 0; c < 3; ++c) {
        // A world coordinate is a column's dot product with the local point plus the translation,
        // so it cannot exceed the largest local coordinate times columnSum, plus translation.
        columnSum = fmax(columnSum, fabs(m.value[0][c]) + fabs(m.value[1][c]) + fabs(m.value[2][c]));
        translation = fmax(translation, fabs(m.value[3][c]));
        for (int r = 0; r < 3; ++r) linear[r][c] = m.value[r][c];
    }
    originSize = fmax(fabs(origin[0]), fmax(fabs(origin[1]), fabs(origin[2])));
    stretch = sqrt(iNormProduct(linear));
    // Zero stands for a transform whose shrinking cannot be bounded, such as a singular one, and
    // makes BoxMayHit do without the square test. For a diagonal matrix of 2, 3 and 4, stretch
    // comes out as 4 and shrink as 2.
    shrink = 0.0;
    const double det = linear[0][0] * (linear[1][1] * linear[2][2] - linear[1][2] * linear[2][1]) -
                       linear[0][1] * (linear[1][0] * linear[2][2] - linear[1][2] * linear[2][0]) +
                       linear[0][2] * (linear[1][0] * linear[2][1] - linear[1][1] * linear[2][0]);
    if (det != 0.0 && isfinite(det)) {
        double inverse[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // Taking the indices cyclically yields the cofactor with its sign already right,
                // and swapping r and c gives the transpose that an inverse needs.
                const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
                inverse[r][c] = (linear[r1][c1] * linear[r2][c2] - linear[r1][c2] * linear[r2][c1]) / det;
            }
        const double product = iNormProduct(inverse);
        if (product > 0.0 && isfinite(product)) shrink = 1.0 / sqrt(product);
    }
    return true;
}

// The magnitude must be at least the largest finite coordinate of the points to be coded, or the
// slack is too small for them. With an identity matrix, a magnitude of 100 and an origin size of
// 50, the bound is 150 and the slack 0.06.
bool TVgSurfaceRayCull::SetMagnitude(float magnitude) {
    magnitudeBound = (double)magnitude * columnSum + translation + originSize;
    // The negated comparison also refuses a bound that is not a number, and slack is then left
    // unset.
    if (!(magnitudeBound < kLargest)) return false;
    slack = (float)(kSlack * magnitudeBound);
    return true;
}

#if defined(__SSE2__)
/* Four packed points (twelve floats) as their x, y and z. */
inline void iLoadFour(const TVgPoint3D *p, __m128 *x, __m128 *y, __m128 *z) {
    const float *f = &p->x;
    // The three loads hold x0 y0 z0 x1, y1 z1 x2 y2 and z2 x3 y3 z3, which is why the points must
    // be packed without padding.
    const __m128 a = _mm_loadu_ps(f), b = _mm_loadu_ps(f + 4), c = _mm_loadu_ps(f + 8);
    const __m128 t1 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 1, 3, 2)); /* b2 b3 c1 c2 */
    const __m128 t2 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 2, 1)); /* a1 a2 b0 b1 */
    *x = _mm_shuffle_ps(a, t1, _MM_SHUFFLE(2, 0, 3, 0));
    *y = _mm_shuffle_ps(t2, t1, _MM_SHUFFLE(3, 1, 2, 0));
    *z = _mm_shuffle_ps(t2, c, _MM_SHUFFLE(3, 0, 3, 1));
}
#endif

// Writes one byte per point: bit 2k is set when the point lies above plane k by more than the
// slack, bit 2k + 1 when it lies below by more. A point above plane 0, near plane 1 and below
// plane 2 gets 1 + 32 = 33. Expects packed points, and Begin and SetMagnitude done.
void TVgSurfaceRayCull::CodeFinite(const TVgPoint3D *points, uint32_t count, uint8_t *codes) const {
    const float(&f)[3][4] = plane;
    uint32_t i = 0;
#if defined(__SSE2__)
    __m128 c[3][4];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 4; ++j) c[k][j] = _mm_set1_ps(f[k][j]);
    const __m128 above = _mm_set1_ps(slack), below = _mm_set1_ps(-slack);
    const __m128i base = _mm_set1_epi32((int)skipped);
    for (; i + 4 <= count; i += 4) {
        __m128 x, y, z;
        iLoadFour(points + i, &x, &y, &z);
        __m128i code = base;
        for (int k = 0; k < 3; ++k) {
            // The terms are added in the same order as in the scalar tail, so both paths round the
            // sum in the same steps.
            const __m128 side = _mm_add_ps(
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(c[k][0], x), _mm_mul_ps(c[k][1], y)), _mm_mul_ps(c[k][2], z)),
                c[k][3]);
            const __m128i high = _mm_castps_si128(_mm_cmpgt_ps(side, above));
            const __m128i low = _mm_castps_si128(_mm_cmplt_ps(side, below));
            code = _mm_or_si128(code, _mm_and_si128(high, _mm_set1_epi32(1 << (2 * k))));
            code = _mm_or_si128(code, _mm_and_si128(low, _mm_set1_epi32(2 << (2 * k))));
        }
        // Codes are at most 63, so the saturating packs only narrow them. The low four bytes then
        // hold the four codes in point order.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(code, code), _mm_setzero_si128());
        const uint32_t four = (uint32_t)_mm_cvtsi128_si32(bytes);
        memcpy(codes + i, &four, 4);
    }
#endif
    // Takes the points left over from the groups of four, such as the last 2 of 10, or all of them
    // without SSE2.
    for (; i < count; ++i) {
        const float x = points[i].x, y = points[i].y, z = points[i].z;
        const float s0 = f[0][0] * x + f[0][1] * y + f[0][2] * z + f[0][3];
        const float s1 = f[1][0] * x + f[1][1] * y + f[1][2] * z + f[1][3];
        const float s2 = f[2][0] * x + f[2][1] * y + f[2][2] * z + f[2][3];
        codes[i] =
            (uint8_t)(skipped | (uint32_t)(s0 > slack) | (uint32_t)(s0 < -slack) << 1 | (uint32_t)(s1 > slack) << 2 |
                      (uint32_t)(s1 < -slack) << 3 | (uint32_t)(s2 > slack) << 4 | (uint32_t)(s2 < -slack) << 5);
    }
}

// Finds the largest absolute coordinate, from which CodeEvery sets the slack. An infinite
// coordinate clears finite, and CodeEvery then discards this result and scans again.
float TVgSurfaceRayCull::Magnitude(const TVgPoint3D *points, uint32_t count, bool *finite) {
    float magnitude = 0.0f;
    bool allFinite = true;
    uint32_t i = 0;
#if defined(__SSE2__)
    const __m128 sign = _mm_set1_ps(-0.0f), largest = _mm_set1_ps(FLT_MAX);
    __m128 most = _mm_setzero_ps(), bounded = _mm_castsi128_ps(_mm_set1_epi32(-1));
    for (; i + 4 <= count; i += 4) {
        __m128 x, y, z;
        iLoadFour(points + i, &x, &y, &z);
        const __m128 a = _mm_max_ps(_mm_andnot_ps(sign, x), _mm_max_ps(_mm_andnot_ps(sign, y), _mm_andnot_ps(sign, z)));
        bounded = _mm_and_ps(bounded, _mm_cmple_ps(a, largest));
        // The operand order matters: this instruction returns its second operand when either is
        // not a number, so such a lane leaves the maximum found so far in place.
        most = _mm_max_ps(a, most);
    }
    float lanes[4];
    _mm_storeu_ps(lanes, most);
    for (float lane : lanes) magnitude = lane > magnitude ? lane : magnitude;
    allFinite = _mm_movemask_ps(bounded) == 0xf;
#endif
    for (; i < count; ++i) {
        const float x = fabsf(points[i].x), y = fabsf(points[i].y), z = fabsf(points[i].z);
        const float a = x > y ? x : y, b = a > z ? a : z;
        allFinite &= b <= FLT_MAX;
        magnitude = b > magnitude ? b : magnitude;
    }
    *finite = allFinite;
    return magnitude;
}

// Looks along the ray at the triangle's world corners and drops it when all three lie beyond one
// of two perpendicular planes through the ray. Whatever cannot be judged returns true and is left
// to the ray test.
bool TVgSurfaceRayCull::MayHit(const TVgPoint3D *world) const {
    double w[3][3];
    for (int i = 0; i < 3; ++i) {
        w[i][0] = world[i].x, w[i][1] = world[i].y, w[i][2] = world[i].z;
        if (!isfinite(iDot(w[i], w[i]))) return true;
    }
    /* How far the hit test's computed plane can stray from the corners: its
     * normal is off by the rounding of the edges' cross product over the
     * triangle's area. */
    double edges[3][3], normal[3];
    for (int c = 0; c < 3; ++c) {
        edges[0][c] = w[1][c] - w[0][c];
        edges[1][c] = w[2][c] - w[0][c];
        edges[2][c] = w[2][c] - w[1][c];
    }
    const double longest = fmax(iDot(edges[0], edges[0]), fmax(iDot(edges[1], edges[1]), iDot(edges[2], edges[2])));
    iCross(edges[0], edges[1], normal);
    const double area = sqrt(iDot(normal, normal));
    // Here area is the length of the cross product, twice the triangle's area. A triangle too thin
    // for its normal to be relied on is never culled, and passing this check also keeps the
    // divisor below positive.
    if (!(area > 16.0 * kRoundoff * longest)) return true;
    // For a right triangle with legs of 1, longest is 2 and area 1, so stray is about 2.7e-6. It
    // grows as the triangle gets thinner.
    const double stray = 16.0 * kRoundoff * longest * sqrt(longest) / (area - 8.0 * kRoundoff * longest);
    const double reach = slack + stray;
    for (int a = 0; a < 2; ++a) {
        double low = INFINITY, high = -INFINITY;
        for (int i = 0; i < 3; ++i) {
            const double side = across[a][0] * (w[i][0] - origin[0]) + across[a][1] * (w[i][1] - origin[1]) +
                                across[a][2] * (w[i][2] - origin[2]);
            low = fmin(low, side);
            high = fmax(high, side);
        }
        // Being apart along either axis is enough here, whereas the three axis planes in BoxMayHit
        // must all agree.
        if (low > reach || high < -reach) return false;
    }
    return true;
}

namespace {

/* A bound kept in single precision on its safe side. */
float iUp(double v) { return v * (1.0 + 1e-6) < FLT_MAX ? (float)(v * (1.0 + 1e-6)) : INFINITY; }
// Rounding to single precision shifts a value by about 6e-8 of itself at most, so the 1e-6 margin
// keeps the result below v. A value that is negative or not a number becomes 0, the most careful
// height.
float iDown(double v) {
    if (!(v >= 0.0)) return 0.0f;
    return v < FLT_MAX ? (float)(v * (1.0 - 1e-6)) : FLT_MAX;
}

}  // namespace

// Widens the bound by one triangle. All three measures are kept squared, and Bound takes the
// roots: for sides 3, 4 and 5, edge gains 25, aspect 625 / 144 and height 144 / 25, giving 5,
// about 2.08 and 2.4.
void TVgSurfaceRayCull::TVgShapeBound::Add(const TVgPoint3D *corners) {
    double p[3][3], e[3][3];
    for (int c = 0; c < 3; ++c) p[c][0] = corners[c].x, p[c][1] = corners[c].y, p[c][2] = corners[c].z;
    for (int j = 0; j < 3; ++j) {
        e[0][j] = p[1][j] - p[0][j];
        e[1][j] = p[2][j] - p[0][j];
        e[2][j] = p[2][j] - p[1][j];
    }
    const double longest = fmax(iDot(e[0], e[0]), fmax(iDot(e[1], e[1]), iDot(e[2], e[2])));
    double normal[3];
    iCross(e[0], e[1], normal);
    const double area = iDot(normal, normal);
    edge = fmax(edge, longest);
    // One triangle without area makes the aspect infinite and the height 0, which turns off the
    // square test in BoxMayHit for the whole group.
    aspect = fmax(aspect, area > 0.0 ? longest * longest / area : INFINITY);
    height = fmin(height, longest > 0.0 ? area / longest : 0.0);
}

// Edge and aspect are rounded up and height down, so the stored floats never promise a better
// shape than the triangles have.
TVgSurfaceRayCull::TVgShape TVgSurfaceRayCull::TVgShapeBound::Bound() const {
    return TVgShape{iUp(sqrt(edge)), iUp(sqrt(aspect)), iDown(sqrt(height))};
}

// Tells whether a triangle inside the local box could be hit. The shape must cover every triangle
// in the box, since one left out could be thinner than the bounds allow for.
bool TVgSurfaceRayCull::BoxMayHit(const float *lo, const float *hi, const TVgShape &shape) const {
    double centre[3], half[3];
    for (int j = 0; j < 3; ++j) {
        centre[j] = 0.5 * ((double)lo[j] + hi[j]);
        half[j] = 0.5 * ((double)hi[j] - lo[j]);
    }
    // Over the box a linear function spans c - r to c + r. For f (1, 0, 0, -5) and x from 6 to 8,
    // c is 2 and r is 1, so the range is 1 to 3.
    auto apart = [&](const double *f, double reach) {
        const double c = f[0] * centre[0] + f[1] * centre[1] + f[2] * centre[2] + f[3];
        const double r = fabs(f[0]) * half[0] + fabs(f[1]) * half[1] + fabs(f[2]) * half[2];
        return iApart(c, r, reach);
    };
    bool separated = true;
    // Every plane that is not skipped has to separate the box; a single one that does not leaves
    // the question to the square.
    for (int k = 0; k < 3 && separated; ++k)
        if (!(skipped & (3u << (2 * k)))) separated = apart(planes[k], slack);
    if (separated) return false;
    /* The square needs every triangle's computed plane close to its corners
     * in the world: corners carried with an error well below the smallest
     * height, and no shape so thin that the normal's rounding matters. */
    if (!(shrink > 0.0)) return true;
    const double ratio = stretch / shrink, stretched = ratio * ratio;
    // The limit is 262144. An infinite aspect fails it, so boxes holding a triangle without area
    // are kept.
    if (!(stretched * shape.aspect <= 1.0 / (64.0 * kRoundoff))) return true;
    // With coordinates up to 150 and stretch and shrink both 1, the smallest height must be at
    // least about 6.3e-4.
    if (!(70.0 * kRoundoff * magnitudeBound <= shape.height * shrink * shrink / stretch)) return true;
    const double reach = slack + 128.0 * kRoundoff * stretch * stretched * shape.edge * shape.aspect;
    return !apart(square[0], reach) && !apart(square[1], reach);
}

/* Points carried once a call ---------------------------------------------------------------- */

TVgSurfacePickPoints::TVgSurfacePickPoints(const TVgSurfacePoints &source, const TVgPointPickPass &pickPass,
                                           bool toWindow)
    : points(source), pass(pickPass), window(toWindow) {
    const uint32_t n = points.count;
    // Once the points are coded nothing else is carried: World and Window work out corners on
    // demand, for the triangles that get that far. The check on n keeps an empty source from being
    // read at index 0.
    if (n && cull.Begin(pass) && CodeEvery(points.At(0))) return;
    // An array that cannot be had is no failure. The pointer stays NULL and the corners are
    // transformed one at a time instead, giving the same answers more slowly.
    if (window && (windowPoints = iPoints_New<TVgRationalPoint4D>(n)) != NULL) {
        if (points.indirect)
            for (uint32_t i = 0; i < n; ++i)
                ZiSurfacePick_ToWindow(points.At(i), sizeof(TVgPoint3D), 1, &pass.localToWindow, &windowPoints[i]);
        else if (n)
            ZiSurfacePick_ToWindow(points.At(0), points.stride, n, &pass.localToWindow, windowPoints);
    }
    if ((worldPoints = iPoints_New<TVgPoint3D>(n)) != NULL) {
        if (points.indirect)
            for (uint32_t i = 0; i < n; ++i) ZiPoint3D_Transform(points.At(i), &pass.localToWorld, &worldPoints[i]);
        else if (n)
            ZiPoint3D_To3DTransformArray(points.At(0), &pass.localToWorld, worldPoints, (int32_t)n, points.stride,
                                         sizeof(TVgPoint3D));
    }
}

// Takes a cull that is already prepared, with its slack set for these points, and makes no code
// array. Test then codes the three corners of each triangle itself.
TVgSurfacePickPoints::TVgSurfacePickPoints(const TVgSurfacePoints &source, const TVgPointPickPass &pickPass,
                                           bool toWindow, const TVgSurfaceRayCull &ready)
    : points(source), pass(pickPass), window(toWindow), cull(ready), culled(true) {}

/* Codes every point, on the slack of the largest finite coordinate; false
 * (and nothing kept) when the slack or the array cannot be had. */
bool TVgSurfacePickPoints::CodeEvery(const TVgPoint3D *first) {
    const uint32_t n = points.count;
    const bool packed = !points.indirect && points.stride == sizeof(TVgPoint3D);
    bool finite = false;
    float magnitude = packed ? TVgSurfaceRayCull::Magnitude(first, n, &finite) : 0.0f;
    // Reached for points that are not packed or not all finite. Only finite coordinates count, as
    // an infinite one would make the bound infinite and SetMagnitude refuse it.
    if (!finite) {
        magnitude = 0.0f;
        for (uint32_t i = 0; i < n; ++i) {
            const TVgPoint3D &p = *points.At(i);
            const float c[3] = {fabsf(p.x), fabsf(p.y), fabsf(p.z)};
            for (float a : c)
                if (a <= FLT_MAX && a > magnitude) magnitude = a;
        }
    }
    // The slack has to be set before any point is coded, so SetMagnitude comes first.
    if (!cull.SetMagnitude(magnitude) || (codes = iPoints_New<uint8_t>(n)) == NULL) return false;
    if (packed && finite)
        cull.CodeFinite(first, n, codes);
    else
        for (uint32_t i = 0; i < n; ++i) codes[i] = (uint8_t)cull.Code(*points.At(i));
    // Set last, so that a false return leaves the object unculled and the constructor goes on to
    // carry the points.
    culled = true;
    return true;
}

// The code, window and world arrays belong to this object; the source points do not and are left
// alone.
TVgSurfacePickPoints::~TVgSurfacePickPoints() {
    ZiMemory_Free(codes);
    ZiMemory_Free(windowPoints);
    ZiMemory_Free(worldPoints);
}

void TVgSurfacePickPoints::Window(const uint32_t *indices, TVgRationalPoint4D *corners) const {
    for (int k = 0; k < 3; ++k) {
        if (windowPoints)
            corners[k] = windowPoints[indices[k]];
        else
            ZiSurfacePick_ToWindow(points.At(indices[k]), sizeof(TVgPoint3D), 1, &pass.localToWindow, &corners[k]);
    }
}

void TVgSurfacePickPoints::World(const uint32_t *indices, TVgPoint3D *corners) const {
    for (int k = 0; k < 3; ++k) {
        if (worldPoints)
            corners[k] = worldPoints[indices[k]];
        else
            ZiPoint3D_Transform(points.At(indices[k]), &pass.localToWorld, &corners[k]);
    }
}

// Runs the tests from cheap to costly, and each may only reject. The side codes are checked here
// only when there is no code array. The hit comes from ZiSurfacePick_Intersect alone, so hitPoint
// and distance count only when this returns true.
bool TVgSurfacePickPoints::Test(const uint32_t *indices, TVgPoint3D *hitPoint, float *distance) const {
    TVgPoint3D world[3];
    if (culled) {
        /* The carried corners are the ones the ray test would see, so the
         * hits are those of the uncut walk. */
        if (codes == NULL &&
            TVgSurfaceRayCull::Separated(cull.Code(*points.At(indices[0])) & cull.Code(*points.At(indices[1])) &
                                         cull.Code(*points.At(indices[2]))))
            return false;
        World(indices, world);
        if (!cull.MayHit(world)) return false;
    }
    if (window) {
        TVgRationalPoint4D corners[3];
        Window(indices, corners);
        if (!ZiSurfacePick_MayHold(&corners[0], &corners[1], &corners[2], &pass.point)) return false;
    }
    // Without a cull the world corners are fetched only now, so a triangle rejected in the window
    // does not pay for them.
    if (!culled) World(indices, world);
    return ZiSurfacePick_Intersect(world, pass.windowPoint, &pass.worldToFrustum, hitPoint, distance);
}
