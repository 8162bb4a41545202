/*
 * The pick tools against independent answers: the ray-triangle test and
 * barycentric weights against Moller-Trumbore in double, point-in-polygon
 * against a half-open crossing test, clipping against the area and bounds of
 * the pick volume, the nearest segment point against closed-form geometry.
 */
#include "Object/Shape/Geometry/GeometryPickTools.h"

#include "PickViewFixture.h"

#include <random>

namespace {

/* The address of a value that lives to the end of the full expression. */
template <typename T>
const T *At(const T &value) {
    return &value;
}

// All entries start at zero and only the diagonal is set. Used as the clipping matrix it leaves w
// at 1, so corner coordinates can be read directly as pick volume coordinates: x and y from -1 to
// 1, z from -1 to 0.
TVgMatrix4x4 Identity() {
    TVgMatrix4x4 m = {};
    for (int i = 0; i < 4; ++i) m.value[i][i] = 1.0f;
    return m;
}

/* Crossing number with half-open edges, written apart from the library. */
bool ReferenceInside(const TVgPoint2D &p, const std::vector<TVgPoint2D> &polygon) {
    bool inside = false;
    // j trails i by one, so the first round takes the closing edge from the last vertex to the
    // first. For an empty polygon j wraps around, but the loop body never runs and the result is
    // false.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const TVgPoint2D &a = polygon[i], &b = polygon[j];
        // An end level with p.y counts as not above, so a vertex shared by two edges is never
        // counted inconsistently, and a level edge is skipped before its zero height could divide.
        // The <= puts a point on a right-hand edge inside and one on a left-hand edge outside: in
        // the unit square at y = 0.5, x = 1 crosses one edge, x = 0 crosses two.
        if ((a.y > p.y) != (b.y > p.y) && p.x <= (double)(b.x - a.x) * (p.y - a.y) / ((double)b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Sums the cross products of neighbouring vertices, which gives twice the signed area. The
// absolute value makes the winding irrelevant, and fewer than three points give 0.
double PolygonArea(const std::vector<TVgPoint2D> &p) {
    double twice = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const TVgPoint2D &a = p[i], &b = p[(i + 1) % p.size()];
        twice += (double)a.x * b.y - (double)b.x * a.y;
    }
    return std::abs(twice) / 2;
}

}  // namespace

class PickToolTest : public GeometryTest {};

TEST_F(PickToolTest, RayTriangleAndBarycentricAgreeWithMollerTrumbore) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
    int hits = 0, misses = 0;
    for (int i = 0; i < 4000; ++i) {
        TVgPoint3D corners[3];
        for (TVgPoint3D &c : corners) c = {coordinate(rng), coordinate(rng), coordinate(rng)};
        // Origins reach out to 6 on each axis while targets stay within 1 of the centre, so the
        // rays pass through the region of the corners often enough to give both hits and misses.
        const TVgPoint3D origin = {coordinate(rng) * 3, coordinate(rng) * 3, coordinate(rng) * 3};
        const TVgPoint3D target = {coordinate(rng) * 0.5f, coordinate(rng) * 0.5f, coordinate(rng) * 0.5f};
        const Vec3 direction = (ToVec(target) - ToVec(origin)).normalized();
        double t, u, v, cosine;
        const Vec3 a = ToVec(corners[0]), b = ToVec(corners[1]), c = ToVec(corners[2]);
        // Rays that graze the plane are left out as well as parallel ones: the division by a small
        // determinant would magnify single-precision rounding beyond the tolerances below.
        if (!MollerTrumbore(ToVec(origin), direction, a, b, c, &t, &u, &v, &cosine) || cosine < 1e-2) continue;
        /* Away from the tolerance band of the edges and of the origin. */
        const double smallest = std::min({1.0 - u - v, u, v});
        if (std::abs(smallest) < 1e-3 || std::abs(t) < 1e-3) continue;
        // A hit needs all three weights positive and the plane in front of the origin; a triangle
        // behind the ray counts as a miss.
        const bool expected = smallest > 0 && t > 0;
        // The direction has unit length, so the parameter t of the reference is also the distance.
        // The distance starts at 0, which the comparison below would reject for a hit if the call
        // left it unwritten.
        TVgPickRay ray = {origin, {(float)direction.x(), (float)direction.y(), (float)direction.z()}, 0};
        TVgPoint3D hit;
        ASSERT_EQ(ZiTriangle_RayIntersect(corners, &ray, &hit), expected ? kVgTrue : kVgFalse) << "ray " << i;
        if (!expected) {
            ++misses;
            continue;
        }
        ++hits;
        EXPECT_NEAR(ray.distance, t, 1e-4 * std::max(1.0, t)) << "ray " << i;
        float weights[3] = {-1, -1, -1};
        // The hit point just computed is fed back in, so this checks the two tools together.
        // Weights 1 and 2 belong to the second and third corners, as u and v do.
        ASSERT_TRUE(ZiGeometry_ComputeBarycentric(&hit, corners, sizeof(TVgPoint3D), weights)) << "ray " << i;
        EXPECT_NEAR(weights[1], u, 1e-3) << "ray " << i;
        EXPECT_NEAR(weights[2], v, 1e-3) << "ray " << i;
    }
    // Guards against a loop that passes because nearly every ray was skipped or fell on one side.
    EXPECT_GT(hits, 300);
    EXPECT_GT(misses, 300);
}

TEST_F(PickToolTest, BarycentricKeepsItsToleranceAndWritesNoWeightsOutside) {
    const TVgPoint3D corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    float weights[3] = {7, 7, 7};
    // On this triangle the weights are simply 1 - x - y, x and y, so the point gives 0.500005, 0.5
    // and -0.000005. The small negative weight must be accepted and returned as it is, not clamped
    // to zero.
    const TVgPoint3D justOutside = {0.5f, -0.000005f, 0};
    ASSERT_TRUE(ZiGeometry_ComputeBarycentric(&justOutside, corners, sizeof(TVgPoint3D), weights));
    EXPECT_FLOAT_EQ(weights[0], 0.500005f);
    EXPECT_FLOAT_EQ(weights[1], 0.5f);
    EXPECT_FLOAT_EQ(weights[2], -0.000005f);
    // Here the last weight is -0.0001, which must be refused. Together with the point above, this
    // pins the tolerance between 0.000005 and 0.0001 for this triangle.
    const TVgPoint3D outside = {0.5f, -0.0001f, 0};
    float untouched[3] = {7, 7, 7};
    EXPECT_FALSE(ZiGeometry_ComputeBarycentric(&outside, corners, sizeof(TVgPoint3D), untouched));
    EXPECT_EQ(untouched[0], 7.0f);
    /* Interpolation at a point the test finds outside uses the nearest point
     * of the triangle: the corner (1, 0, 0) for a point beyond it. */
    ZiGeometry_ComputeHitWeights(At(TVgPoint3D{2, -1, 0}), corners, sizeof(TVgPoint3D), untouched);
    // The plain weights of (2, -1, 0) would be 0, 2 and -1; moving to the nearest point of the
    // triangle turns them into 0, 1 and 0.
    EXPECT_FLOAT_EQ(untouched[0], 0.0f);
    EXPECT_FLOAT_EQ(untouched[1], 1.0f);
    EXPECT_FLOAT_EQ(untouched[2], 0.0f);
}

TEST_F(PickToolTest, InsideTestsStayRightForAnEdgeThatRunsAlmostAlongAnAxis) {
    /* The edge from A to B leans 2e-6 off the y axis: above the exact-zero
     * case, yet a weight divided by that component would be ruined. */
    const TVgPoint3D corners[3] = {{0, 0, 0}, {2e-6f, 1, 0}, {-1, 0, 0}};
    const TVgPoint2D a = {0, 0}, b = {2e-6f, 1}, c = {-1, 0};
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> x(-1.2f, 0.2f), y(-0.2f, 1.2f);
    int compared = 0;
    for (int i = 0; i < 400; ++i) {
        // The samples cover the triangle and a border of about 0.2 around it, so both verdicts
        // occur.
        const TVgPoint3D p = {x(rng), y(rng), 0};
        /* Exact weights of B and C: p = t B + s C. */
        const double s = 2e-6 * p.y - p.x, t = p.y;
        const double smallest = std::min({1.0 - s - t, s, t});
        if (std::abs(smallest) < 1e-3) continue;
        ++compared;
        float weights[3] = {0, 0, 0};
        const TVgPoint2D flat = {p.x, p.y};
        EXPECT_EQ(ZiGeometry_ComputeBarycentric(&p, corners, sizeof(TVgPoint3D), weights) != kVgFalse, smallest > 0)
            << p.x << ", " << p.y;
        // The flat test gets the same corners without z and must reach the same verdict as the
        // barycentric one.
        EXPECT_EQ(ZiGeometry_PointInTriangle2D(&flat, &a, &b, &c) != kVgFalse, smallest > 0) << p.x << ", " << p.y;
        if (smallest > 0) {
            EXPECT_NEAR(weights[1], t, 1e-5);
            EXPECT_NEAR(weights[2], s, 1e-5);
        }
    }
    EXPECT_GT(compared, 350);
}

TEST_F(PickToolTest, PointInPolygonAgreesWithAHalfOpenCrossingTestAlsoLevelWithVertices) {
    const std::vector<TVgPoint2D> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(ZiGeometry_PointInPolygon2D(At(TVgPoint2D{0.5f, 0.5f}), 4, square.data()));
    EXPECT_FALSE(ZiGeometry_PointInPolygon2D(At(TVgPoint2D{1.5f, 0.5f}), 4, square.data()));
    // Pins the edge rule: the right side of the square belongs to it, the left side does not, so
    // squares laid side by side do not both claim a point on their common edge.
    EXPECT_TRUE(ZiGeometry_PointInPolygon2D(At(TVgPoint2D{1.0f, 0.5f}), 4, square.data()));
    EXPECT_FALSE(ZiGeometry_PointInPolygon2D(At(TVgPoint2D{0.0f, 0.5f}), 4, square.data()));
    /* Level with a peak, left of it: outside. */
    const std::vector<TVgPoint2D> peak = {{0, 0}, {4, 0}, {2, 2}};
    // Neither slanted edge has an end above y = 2, so no crossing is counted. Counting the peak
    // for just one of its two edges would make the number odd and the point inside.
    EXPECT_FALSE(ZiGeometry_PointInPolygon2D(At(TVgPoint2D{1.0f, 2.0f}), 3, peak.data()));

    std::mt19937 rng(11);
    std::uniform_int_distribution<int> grid(0, 8), count(3, 9);
    for (int i = 0; i < 3000; ++i) {
        /* Vertices on a coarse grid, so that many test points lie level with
         * vertices and edges. */
        std::vector<TVgPoint2D> polygon(count(rng));
        // The vertices are unordered, so polygons may cross themselves or repeat a vertex; the
        // comparison therefore covers the even-odd rule and not just simple outlines.
        for (TVgPoint2D &p : polygon) p = {(float)grid(rng), (float)grid(rng)};
        // Even rounds put the point on a grid row, level with possible vertices; odd rounds lift
        // it by 0.25, clear of them. The half in x keeps it off the vertices themselves.
        const TVgPoint2D p = {grid(rng) + 0.5f, (float)grid(rng) + (i % 2 ? 0.25f : 0.0f)};
        EXPECT_EQ(ZiGeometry_PointInPolygon2D(&p, (uint32_t)polygon.size(), polygon.data()) == kVgTrue,
                  ReferenceInside(p, polygon))
            << "polygon " << i;
    }
}

TEST_F(PickToolTest, TrianglesClipToThePartInsideThePickVolume) {
    const TVgMatrix4x4 identity = Identity();
    // A nonzero start value shows that the call itself sets the count to 0 when nothing is left.
    uint32_t n = 9;
    TVgVertex3D *vertices = nullptr;
    // All corners lie at z = 0.5, past the z = 0 face. Being clipped away entirely is a success
    // with no vertices, not a failure.
    const TVgPoint3D beyond[3] = {{0, 0, 0.5f}, {1, 0, 0.5f}, {0, 1, 0.5f}};
    ASSERT_EQ(ZiGeometry_ClipTriangleToFrustum(beyond, sizeof(TVgPoint3D), &identity, &n, &vertices), kVgSuccess);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(vertices, nullptr);
    const TVgPoint3D inside[3] = {{0, 0, -0.5f}, {0.5f, 0, -0.5f}, {0, 0.5f, -0.5f}};
    ASSERT_EQ(ZiGeometry_ClipTriangleToFrustum(inside, sizeof(TVgPoint3D), &identity, &n, &vertices), kVgSuccess);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(vertices[1].point.x, 0.5f);
    // The clipped vertices are handed over to the caller, who frees them after each call, before
    // the pointer is reused.
    ZiMemory_Free(vertices);
    /* A triangle larger than the volume keeps the volume's whole square. */
    const TVgPoint3D huge[3] = {{-10, -10, -0.5f}, {10, -10, -0.5f}, {0, 20, -0.5f}};
    ASSERT_EQ(ZiGeometry_ClipTriangleToFrustum(huge, sizeof(TVgPoint3D), &identity, &n, &vertices), kVgSuccess);
    std::vector<TVgPoint2D> square;
    for (uint32_t i = 0; i < n; ++i) square.push_back({vertices[i].point.x, vertices[i].point.y});
    ZiMemory_Free(vertices);
    // The square from -1 to 1 in x and y has area 2 x 2 = 4. All corners share one z, so dropping
    // it loses nothing.
    EXPECT_NEAR(PolygonArea(square), 4.0, 1e-5);

    /* Random triangles: the clipped polygon lies in the volume and is never
     * larger than the triangle. */
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
    for (int i = 0; i < 2000; ++i) {
        TVgPoint3D corners[3];
        // Scaling and shifting z gives a range from -1.5 to 0.5, so triangles cross both the z =
        // -1 and the z = 0 face.
        for (TVgPoint3D &c : corners) c = {coordinate(rng), coordinate(rng), coordinate(rng) * 0.5f - 0.5f};
        ASSERT_EQ(ZiGeometry_ClipTriangleToFrustum(corners, sizeof(TVgPoint3D), &identity, &n, &vertices), kVgSuccess);
        std::vector<TVgPoint2D> clipped;
        for (uint32_t k = 0; k < n; ++k) {
            const TVgPoint3D &p = vertices[k].point;
            EXPECT_TRUE(p.x >= -1.0001f && p.x <= 1.0001f && p.y >= -1.0001f && p.y <= 1.0001f && p.z >= -1.0001f &&
                        p.z <= 0.0001f)
                << "triangle " << i;
            clipped.push_back({p.x, p.y});
        }
        ZiMemory_Free(vertices);
        const std::vector<TVgPoint2D> whole = {
            {corners[0].x, corners[0].y}, {corners[1].x, corners[1].y}, {corners[2].x, corners[2].y}};
        if (n) {
            // Clipping only removes parts, so the area seen along z cannot grow; the small
            // allowance is for rounding.
            EXPECT_LE(PolygonArea(clipped), PolygonArea(whole) + 1e-4) << "triangle " << i;
        }
    }
}

TEST_F(PickToolTest, SegmentsClipToThePickVolumeAndMeetRectangles) {
    const TVgMatrix4x4 identity = Identity();
    TVgPoint3D s, e;
    const TVgPoint3D a = {-0.5f, 0, -0.5f}, b = {0.5f, 0, -0.25f};
    ASSERT_TRUE(ZiGeometry_ClipLineToFrustum(&a, &b, &identity, &s, &e));
    // A segment wholly inside must come back with its ends exactly unchanged, hence the
    // comparisons without tolerance.
    EXPECT_EQ(s.x, a.x);
    EXPECT_EQ(e.z, b.z);
    const TVgPoint3D c = {0, 0, -0.5f}, d = {0, 0, 0.5f};
    ASSERT_TRUE(ZiGeometry_ClipLineToFrustum(&c, &d, &identity, &s, &e));
    EXPECT_NEAR(e.z, 0.0f, 1e-6) << "cut at z = 0";
    // Both ends lie beyond x = 1, so nothing remains and the result is false.
    const TVgPoint3D f = {2, 0, -0.5f}, g = {3, 0, -0.5f};
    EXPECT_FALSE(ZiGeometry_ClipLineToFrustum(&f, &g, &identity, &s, &e));

    const TVgArea rect = {{0, 0}, {1, 1}};
    // Touching counts as meeting: the first segment only reaches the corner (1, 1), and the
    // fourth, on x + y = 2, passes just through it. On x + y = 2.1 the corner is missed. The last
    // segment lies wholly inside and crosses no side, yet it meets the rectangle.
    struct {
        TVgPoint2D p0, p1;
        bool meets;
    } segments[] = {{{1, 1}, {2, 2}, true}, {{-1, 0.5f}, {2, 0.5f}, true}, {{1.5f, -1}, {1.5f, 2}, false},
                    {{2, 0}, {0, 2}, true}, {{2.1f, 0}, {0, 2.1f}, false}, {{0.2f, 0.2f}, {0.3f, 0.3f}, true}};
    for (const auto &seg : segments)
        EXPECT_EQ(ZiGeometry_LineSegmentIntersectsRect(&seg.p0, &seg.p1, &rect) == kVgTrue, seg.meets)
            << seg.p0.x << "," << seg.p0.y << " - " << seg.p1.x << "," << seg.p1.y;
}

TEST_F(PickToolTest, DominantAxisAndSegmentDistances) {
    // The axis is chosen by magnitude, so -2 wins over 1, and the flag tells the sign of that
    // component. On a tie the later axis wins: (1, 1, 1) gives 2 and (1, 1, 0) gives 1.
    struct {
        TVgVector3D v;
        uint32_t axis, negative;
    } axes[] = {{{1, 1, 1}, 2, 0}, {{1, 1, 0}, 1, 0}, {{-2, 1, 0}, 0, 1}, {{0, 0, -3}, 2, 1}};
    for (const auto &c : axes) {
        uint32_t axis = 9, negative = 9;
        ZiGeometry_GetDominantAxis(&c.v, &axis, &negative);
        EXPECT_EQ(axis, c.axis) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_EQ(negative, c.negative) << c.v.x << "," << c.v.y << "," << c.v.z;
    }
    // The ends are packed as x, y, x, y: a segment from (0, 0) to (2, 0).
    const float segment[4] = {0, 0, 2, 0};
    float t = -1;
    // The point projects to 1.5 times the segment, so t is held at 1 and the distance is measured
    // to the end (2, 0): the root of 1 + 16, about 4.1231. For (1, 1) below, t is 0.5, a fraction
    // of the segment and not a length.
    EXPECT_FLOAT_EQ(ZiGeometry_PointToSegmentDistance2D(segment, At(TVgPoint2D{3, 4}), &t), 4.1231055f);
    EXPECT_EQ(t, 1.0f);
    EXPECT_FLOAT_EQ(ZiGeometry_PointToSegmentDistance2D(segment, At(TVgPoint2D{1, 1}), &t), 1.0f);
    EXPECT_EQ(t, 0.5f);
}

TEST_F(PickToolTest, TheSegmentPointNearestARayAgreesWithClosedFormAndParallelRaysGiveAnEnd) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coordinate(-3.0, 3.0);
    for (int i = 0; i < 2000; ++i) {
        const Vec3 p0(coordinate(rng), coordinate(rng), coordinate(rng)),
            p1(coordinate(rng), coordinate(rng), coordinate(rng)), o(coordinate(rng), coordinate(rng), coordinate(rng)),
            r = Vec3(coordinate(rng), coordinate(rng), coordinate(rng)).normalized();
        const Vec3 d = (p1 - p0).normalized();
        const double length = (p1 - p0).norm();
        // Nearly parallel lines make 1 - b * b, the squared sine of their angle, almost zero, and
        // a very short segment has no dependable direction.
        if (d.cross(r).norm() < 1e-2 || length < 1e-2) continue;
        /* The closest points of the two lines, the segment's clamped. */
        const Vec3 w = p0 - o;
        const double b = d.dot(r), dd = d.dot(w), e = r.dot(w);
        // Setting the derivative of the squared distance to zero for both lines gives s, a length
        // along d from p0. With o at zero, r along x, p0 = (1, -1, 0) and p1 = (1, 3, 0), b is 0
        // and dd is -1, so s = 1 and the point is (1, 0, 0). Clamping s is enough because the
        // squared distance is a convex function of it. The ray counts as a full line here, also
        // behind its origin.
        const double s = std::clamp((b * e - dd) / (1 - b * b), 0.0, length);
        const Vec3 expected = p0 + s * d;
        TVgPoint3D out;
        const TVgPoint3D origin = ToPoint(o), a = ToPoint(p0), c = ToPoint(p1);
        const TVgVector3D direction = {(float)r.x(), (float)r.y(), (float)r.z()};
        ASSERT_TRUE(ZiGeometry_ClosestPointOnSegmentToRay(&origin, &direction, &a, &c, &out));
        EXPECT_LT((ToVec(out) - expected).norm(), 1e-3) << "segment " << i;
    }
    const TVgPoint3D origin = {0, 0, 0}, near = {1, 1, 0}, far = {1, 5, 0};
    const TVgVector3D up = {0, 1, 0};
    TVgPoint3D out = {9, 9, 9};
    // The farther end is passed first, so always returning the first end would fail. False reports
    // that no unique nearest point was found, but the output is still written.
    EXPECT_FALSE(ZiGeometry_ClosestPointOnSegmentToRay(&origin, &up, &far, &near, &out));
    EXPECT_EQ(out.y, 1.0f) << "a parallel ray gives the end nearest its origin";
    out = {9, 9, 9};
    EXPECT_FALSE(ZiGeometry_ClosestPointOnSegmentToRay(&origin, &up, &far, &far, &out));
    EXPECT_EQ(out.y, 5.0f) << "a segment of no length gives its point";
}

TEST_F(PickToolTest, UvNeedsEveryVertexToCarryIt) {
    // The third vertex has an attribute set, but one holding only a normal, so the failure below
    // comes from the missing uv and not from a missing set.
    TVgVertex3D vertices[3] = {{{0, 0, 0}, NewSet(kVgAttributeTypeSurfaceUV, TVgParam2D{0, 0})},
                               {{1, 0, 0}, NewSet(kVgAttributeTypeSurfaceUV, TVgParam2D{1, 0})},
                               {{0, 1, 0}, NewSet(kVgAttributeTypeNormal, TVgVector3D{0, 0, 1})}};
    TVgParam2D uv = {7, 7};
    const TVgPoint3D at = {0.25f, 0.25f, 0};
    EXPECT_EQ(ZiGeometry_InterpolateTriangleUV(&at, vertices, &uv), kVgFailure);
    ASSERT_EQ(ZiAttributeSet_Add(vertices[2].attributeSet, kVgAttributeTypeSurfaceUV, At(TVgParam2D{0, 1})),
              kVgSuccess);
    // The weights at (0.25, 0.25) are 0.5, 0.25 and 0.25, so the uvs (0, 0), (1, 0) and (0, 1)
    // blend to (0.25, 0.25).
    ASSERT_EQ(ZiGeometry_InterpolateTriangleUV(&at, vertices, &uv), kVgSuccess);
    EXPECT_FLOAT_EQ(uv.u, 0.25f);
    EXPECT_FLOAT_EQ(uv.v, 0.25f);
}
