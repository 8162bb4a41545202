/*
 * Picking points, lines, polylines, polygons, boxes and bundles through a
 * view: window distances against the tolerances at their exact boundaries,
 * hit points and distances against closed forms in double, polygons under
 * rotations and unequal scales against a ray-plane test and a half-open
 * crossing test written here, rectangles, what the depth range and the eye
 * plane hide, and what reaches behind the eye.
 */
#include "SimpleGeometryFixture.h"

#include <cmath>
#include <random>

namespace {

/* The point of segment a, b nearest the line through o along unit d. */
Vec3 NearestOnSegment(const Vec3 &a, const Vec3 &b, const Vec3 &o, const Vec3 &d) {
    // Minimises the squared distance between a + s*u and o + t*d over both s and t, then solves
    // for s alone. With a = (-1,0,0), b = (1,0,0), o = (0,0,5) and d = (0,0,-1): A = 4, B = 0, C =
    // 1, D = -2, E = 5, so det = 4, s = 2/4 = 0.5 and the result is the origin.
    const Vec3 u = b - a, w = a - o;
    const double A = u.dot(u), B = u.dot(d), C = d.dot(d), D = u.dot(w), E = d.dot(w);
    const double det = A * C - B * B;
    // det is 0 when the segment is parallel to d or has no length. No single s is nearest then,
    // and s = 0 picks a instead of dividing by zero.
    double s = det > 1e-15 ? (B * E - C * D) / det : 0.0;
    // The squared distance is a convex quadratic in s, so clamping the unbounded solution gives
    // the true nearest point of the segment, not an approximation.
    s = std::min(1.0, std::max(0.0, s));
    return a + s * u;
}

double SegmentDistance2D(const Eigen::Vector2d &a, const Eigen::Vector2d &b, const Eigen::Vector2d &p) {
    const Eigen::Vector2d d = b - a;
    // Projects p on the segment; a segment of no length keeps t = 0 and yields the distance to a.
    // For a = (0,0), b = (10,0) and p = (13,4), t = 1.3 is clamped to 1 and the distance is 5,
    // measured to the end rather than to the extended line.
    double t = d.squaredNorm() > 0 ? (p - a).dot(d) / d.squaredNorm() : 0.0;
    t = std::min(1.0, std::max(0.0, t));
    return (a + t * d - p).norm();
}

/* Crossing number with half-open edges (an edge counts for
 * min y <= y < max y), on the coordinate plane the normal faces most. */
bool InsideHalfOpen(const std::vector<Vec3> &outline, const Vec3 &normal, const Vec3 &p, double *edgeDistance) {
    // Dropping the coordinate where the normal is largest keeps the projected outline from
    // collapsing to a line. A normal of (0,0,1) gives axis 2, so x and y are compared. The edge
    // distance is measured in this projection too, so it can be shorter than the distance in
    // space, but not longer.
    int axis = 0;
    normal.cwiseAbs().maxCoeff(&axis);
    const int ix = (axis + 1) % 3, iy = (axis + 2) % 3;
    bool inside = false;
    *edgeDistance = INFINITY;
    // j trails i by one and starts at the last vertex, so the closing edge from last to first is
    // tested as well. An empty outline skips the loop and returns false with an infinite edge
    // distance.
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Eigen::Vector2d a(outline[j][ix], outline[j][iy]), b(outline[i][ix], outline[i][iy]), q(p[ix], p[iy]);
        *edgeDistance = std::min(*edgeDistance, SegmentDistance2D(a, b, q));
        // A horizontal edge has both ends on the same side and is skipped, so the division below
        // can't be by zero. In the square from (0,0) to (2,2), q = (1,0) crosses just the right
        // edge beyond it and is inside, while q = (1,2) sees all corners at or below it and is
        // outside.
        if ((a.y() <= q.y()) != (b.y() <= q.y())) {
            const double x = a.x() + (q.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            // Crossings to the right of q alone are counted, as for a ray towards +x; an odd
            // number of them means inside.
            if (x > q.x()) inside = !inside;
        }
    }
    return inside;
}

// Four independent normal samples, normalised, give a direction uniform on the 4D sphere, and so a
// rotation with no preferred axis.
Mat4 RandomRotation(std::mt19937 &rng) {
    std::normal_distribution<double> n(0, 1);
    Eigen::Quaterniond q(n(rng), n(rng), n(rng), n(rng));
    q.normalize();
    Mat4 m = Mat4::Identity();
    m.topLeftCorner<3, 3>() = q.toRotationMatrix().transpose(); /* row vectors */
    return m;
}

/* A test geometry class whose window-rect pick only counts its calls. */
int gCountedPicks = 0;
// Reports success without adding a hit, so to the caller this part looks like one that was tried
// and missed. The test resets the counter before it relies on it.
TVgStatus CountedPick(TVgObject, const void *, TVgObject) {
    ++gCountedPicks;
    return kVgSuccess;
}
// The static int merely supplies a non-null address that stays valid; its value has no meaning.
const void *CountedPeek(TVgObject) {
    static int data;
    return &data;
}
// Answers for the rectangle pick and the peek alone. Any other method asked of the class gets a
// null pointer.
TVgXFunctionPointer CountedMeta(TVgXMethodType m) {
    switch (m) {
        case kVgPickTypeWindowRect: return Fn(CountedPick);
        case kVgXMethodTypeObjectPeek: return Fn(CountedPeek);
        default: return nullptr;
    }
}

}  // namespace

// The readers below look at the first hit only, so a test checks the hit count before using them.
// A missing detail is a non-fatal failure, and the value returned then is one that can't satisfy
// the comparison that follows.
class SimplePickTest : public SimpleGeometryTest {
protected:
    // Asks for no sorting and no distance: the rectangle tests check whether something was hit,
    // not where. The object detail makes a hit hold on to the object picked.
    TVgObject RectPick(TVgArea rect) {
        TVgWindowRectPickData data = {{kVgPickSortNone, kVgPickDetailMaskObject | kVgPickDetailMaskXYZ, 0}, rect};
        return Own(ZiWindowRectPick_New(&data));
    }
    // -1 can't be mistaken for a real distance from the eye.
    float Distance(TVgObject pick) {
        float d = -1;
        EXPECT_TRUE(Detail(pick, kVgPickDetailMaskDistance, &d));
        return d;
    }
    // Starts from NAN because a comparison with NAN is false, so a point that was never written
    // fails the EXPECT_LT of the caller.
    Vec3 Point(TVgObject pick) {
        TVgPoint3D p = {NAN, NAN, NAN};
        EXPECT_TRUE(Detail(pick, kVgPickDetailMaskXYZ, &p));
        return ToVec(p);
    }
    static constexpr TVgPickDetailMasks kDetails =
        kVgPickDetailMaskObject | kVgPickDetailMaskXYZ | kVgPickDetailMaskDistance;
};

// Shows that the tolerance is inclusive: a distance equal to it hits, and the next smaller float
// misses. The window points are chosen as 3-4-5 offsets, so the distances are exact whole numbers
// and no rounding blurs the boundary.
TEST_F(SimplePickTest, PointsAndLinesHitAtExactlyTheirTolerance) {
    /* The origin lies on the view axis: at window (100, 50) exactly, 5 from
     * the eye. (103, 54) is 5 window units from it, (100, 54) is 4 from the
     * x axis. */
    TVgPointData point = {{0, 0, 0}, nullptr};
    TVgLineData across = {{{{-1, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}}, nullptr};
    // Starts at the origin, so the window point (97, 46) projects before its first end. The
    // distance is then the one to that end, 5, and not the 4 to the extended line.
    TVgLineData fromOrigin = {{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}}, nullptr};
    // Both ends coincide, which leaves no direction to project on; the line must then behave like
    // a point.
    TVgLineData noLength = {{{{0, 0, 0}, nullptr}, {{0, 0, 0}, nullptr}}, nullptr};
    struct Case {
        const char *what;
        float x, y, tolerance;
        std::function<TVgStatus()> submit;
        Vec3 at;
    } cases[] = {
        {"point", 103, 54, 5, [&] { return VgPoint_Submit(&point, view); }, {0, 0, 0}},
        {"line", 100, 54, 4, [&] { return VgLine_Submit(&across, view); }, {0, 0, 0}},
        {"beyond the line's end", 97, 46, 5, [&] { return VgLine_Submit(&fromOrigin, view); }, {0, 0, 0}},
        {"a line of no length", 103, 54, 5, [&] { return VgLine_Submit(&noLength, view); }, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        // nextafter towards 0 gives the largest float below the tolerance, the tightest possible
        // miss.
        for (const float tolerance : {c.tolerance, std::nextafter(c.tolerance, 0.0f)}) {
            // The same value serves as vertex and edge tolerance, so points and lines can share
            // the loop.
            TVgObject pick = TolerantPick(c.x, c.y, tolerance, tolerance, kDetails);
            Pick(pick, [&] { EXPECT_EQ(c.submit(), kVgSuccess); });
            const bool atTolerance = tolerance == c.tolerance;
            ASSERT_EQ(Hits(pick), atTolerance ? 1u : 0u) << c.what << " at tolerance " << tolerance;
            if (!atTolerance) continue;
            if (c.at.isZero()) {
                EXPECT_LT((Point(pick) - c.at).norm(), 1e-6) << c.what;
                EXPECT_FLOAT_EQ(Distance(pick), 5.0f) << c.what;
            }
        }
    }
}

// Compares random point picks with a window distance computed independently in double. Each sample
// puts the window point at a chosen distance of 0 to 6 around the projected point, so about half
// fall within the tolerance of 3.
TEST_F(SimplePickTest, PointPicksAgreeWithWindowDistancesInDouble) {
    std::mt19937 rng(113);
    std::uniform_real_distribution<double> u(-1, 1), offset(0, 6), angle(0, 2 * M_PI);
    const float tolerance = 3;
    int hits = 0, misses = 0;
    for (int i = 0; i < 200; ++i) {
        const Vec3 p(u(rng) * 3, u(rng) * 1.5, u(rng) * 3);
        const TVgPointData data = {ToPoint(p), nullptr};
        // Reads the point back after its conversion to float, so the expectation is built from the
        // coordinates the library really receives.
        const Vec3 world = ToVec(data.point);
        const Eigen::Vector2d at = ToWindow(world);
        const double r = offset(rng), a = angle(rng);
        const float x = (float)(at.x() + r * std::cos(a)), y = (float)(at.y() + r * std::sin(a));
        // Measured again from the rounded x and y, because the cast to float moves the window
        // point slightly away from distance r.
        const double d = (Eigen::Vector2d(x, y) - at).norm();
        // Within a thousandth of the tolerance, float rounding may decide either way, so such
        // samples are not compared.
        if (std::abs(d - tolerance) < 1e-3) continue;
        // An edge tolerance of 0 shows that points are governed by the vertex tolerance.
        TVgObject pick = TolerantPick(x, y, tolerance, 0, kDetails);
        Pick(pick, [&] { EXPECT_EQ(VgPoint_Submit(&data, view), kVgSuccess); });
        const bool expected = d < tolerance && InDepth(world, 0);
        ASSERT_EQ(Hits(pick), expected ? 1u : 0u) << i << ": window distance " << d;
        if (!expected) {
            ++misses;
            continue;
        }
        ++hits;
        // The distance runs from the eye at (0,0,5) to the point itself, not to the place on the
        // pick ray beside it.
        const double distance = (world - Vec3(0, 0, 5)).norm();
        EXPECT_NEAR(Distance(pick), distance, 1e-5 * distance) << i;
        EXPECT_LT((Point(pick) - world).norm(), 1e-5) << i;
    }
    // Keeps the test from passing with too few samples of either kind, for example if the skips or
    // the projection left nearly nothing to compare.
    EXPECT_GT(hits, 50);
    EXPECT_GT(misses, 50);
}

// Checks line picks in two spaces: the window distance decides hit or miss, while the expected hit
// point is the point of the 3D segment nearest the pick ray. The vertex tolerance is 0, so the
// edge tolerance alone must govern, beyond the ends of the line too.
TEST_F(SimplePickTest, LinePicksAgreeWithTheNearestPointsInDouble) {
    std::mt19937 rng(114);
    // along runs past both ends by a fifth of the length, and off reaches twice the tolerance to
    // either side, so ends, middle and clear misses are all sampled.
    std::uniform_real_distribution<double> u(-1, 1), along(-0.2, 1.2), off(-8, 8);
    const float tolerance = 4;
    int hits = 0, misses = 0;
    for (int i = 0; i < 200; ++i) {
        const Vec3 a(u(rng) * 3, u(rng) * 1.5, u(rng) * 2), b(u(rng) * 3, u(rng) * 1.5, u(rng) * 2);
        const TVgLineData data = {{{ToPoint(a), nullptr}, {ToPoint(b), nullptr}}, nullptr};
        const Vec3 A = ToVec(data.vertices[0].point), B = ToVec(data.vertices[1].point);
        const Eigen::Vector2d wa = ToWindow(A), wb = ToWindow(B);
        // A line shorter than 2 window units, such as one seen nearly end-on, gives no reliable
        // direction for the perpendicular below.
        if ((wb - wa).norm() < 2) continue;
        const Eigen::Vector2d across = Eigen::Vector2d(-(wb - wa).y(), (wb - wa).x()).normalized();
        const Eigen::Vector2d p = wa + along(rng) * (wb - wa) + off(rng) * across;
        // Beyond an end this exceeds the absolute value of off, since the distance is then taken
        // to the end.
        const double d = SegmentDistance2D(wa, wb, p);
        if (std::abs(d - tolerance) < 1e-2) continue;
        TVgObject pick = TolerantPick((float)p.x(), (float)p.y(), 0, tolerance, kDetails);
        Pick(pick, [&] { EXPECT_EQ(VgLine_Submit(&data, view), kVgSuccess); });
        if (d > tolerance) {
            ++misses;
            EXPECT_EQ(Hits(pick), 0u) << i;
            continue;
        }
        Vec3 origin = Vec3::Zero(), direction = Vec3::UnitZ();
        // The ray is taken from the pick itself, so the expected point rests on the same ray as
        // the pick under test.
        PickRay(pick, &origin, &direction);
        const Vec3 nearest = NearestOnSegment(A, B, origin, direction);
        ASSERT_EQ(Hits(pick), 1u) << i << ": window distance " << d;
        ++hits;
        // Measured straight from the ray's origin to the point on the segment, which may lie
        // beside the ray by up to the tolerance.
        const double distance = (nearest - origin).norm();
        EXPECT_NEAR(Distance(pick), distance, 1e-4 * distance) << i;
        EXPECT_LT((Point(pick) - nearest).norm(), 1e-3) << i;
    }
    EXPECT_GT(hits, 50);
    EXPECT_GT(misses, 50);
}

// Anything hidden by the depth range must be missed by both kinds of pick. The points share one
// window position, so depth alone separates them: 4.5 is 0.5 from the eye, nearer than the hither
// plane at 1, and -200 is 205 away, past the yon plane at 100.
TEST_F(SimplePickTest, WhatTheDepthRangeAndTheEyeHideIsNotHit) {
    /* The eye is at z = 5, the hither plane at z = 4 and the yon plane at
     * z = -95: every one of these lies under the window point (100, 50). */
    struct Case {
        const char *what;
        TVgPoint3D at;
        bool hit;
    } points[] = {
        {"in the range", {0, 0, 0}, true},
        {"behind the eye", {0, 0, 6}, false},
        {"between the eye and the hither plane", {0, 0, 4.5f}, false},
        {"beyond the yon plane", {0, 0, -200}, false},
    };
    for (const Case &c : points) {
        const TVgPointData data = {c.at, nullptr};
        TVgObject pick = TolerantPick(100, 50, 2, 2, kDetails);
        Pick(pick, [&] { EXPECT_EQ(VgPoint_Submit(&data, view), kVgSuccess); });
        EXPECT_EQ(Hits(pick), c.hit ? 1u : 0u) << c.what;
        // The same point again with a rectangle centred on (100, 50), since this pick has no ray
        // and must apply the depth limits in its own way.
        TVgObject rect = RectPick({{95, 45}, {105, 55}});
        Pick(rect, [&] { EXPECT_EQ(VgPoint_Submit(&data, view), kVgSuccess); });
        EXPECT_EQ(Hits(rect), c.hit ? 1u : 0u) << c.what << ", rectangle";
    }

    /* A line along the view axis is seen end-on: the ray runs along it, and
     * the hit is its end nearest the eye inside the range, at the hither
     * plane. */
    const TVgLineData axis = {{{{0, 0, 0}, nullptr}, {{0, 0, 10}, nullptr}}, nullptr};
    // The line runs from z = 0 through the eye at z = 5 to z = 10. Clipping leaves z = 0 to 4, so
    // the expected distance is 5 - 4 = 1.
    TVgObject pick = TolerantPick(100, 50, 1, 1, kDetails);
    Pick(pick, [&] { EXPECT_EQ(VgLine_Submit(&axis, view), kVgSuccess); });
    ASSERT_EQ(Hits(pick), 1u);
    EXPECT_NEAR(Distance(pick), 1.0, 1e-4);
    EXPECT_LT((Point(pick) - Vec3(0, 0, 4)).norm(), 1e-4);

    /* A line crossing the hither plane is picked by its part inside only. */
    const TVgLineData crossing = {{{{0.3f, 0, 4.8f}, nullptr}, {{0.3f, 0, 0}, nullptr}}, nullptr};
    // The line stands off the axis so that different depths land on different window positions.
    // Sideways offset over depth is 0.3/0.6 = 0.5 at z = 4.4 and 0.3/3 = 0.1 at z = 2, while the
    // visible part from z = 4 to 0 covers 0.3 down to 0.06. The first position is therefore beyond
    // its clipped end.
    const Eigen::Vector2d outside = ToWindow(Vec3(0.3, 0, 4.4)), inside = ToWindow(Vec3(0.3, 0, 2));
    for (const auto &[at, hit] : {std::pair{outside, false}, std::pair{inside, true}}) {
        TVgObject p = TolerantPick((float)at.x(), (float)at.y(), 1, 1, kDetails);
        Pick(p, [&] { EXPECT_EQ(VgLine_Submit(&crossing, view), kVgSuccess); });
        EXPECT_EQ(Hits(p), hit ? 1u : 0u) << "at " << at.transpose();
    }
}

// Guards the case where corners can't simply be projected to the window: geometry that passes the
// eye plane must be clipped or met by the ray in space.
TEST_F(SimplePickTest, WhatReachesBehindTheEyeIsHitWhereItIsSeen) {
    /* A floor under the camera from behind the eye (z = 20) to far ahead,
     * and a line along it: their corners behind the eye have no window
     * position, yet the part ahead is picked at the true point. */
    std::vector<TVgVertex3D> floor = Vertices({{-10, -1, 20}, {10, -1, 20}, {10, -1, -40}, {-10, -1, -40}});
    const TVgPolygonData polygon = {4, floor.data(), nullptr};
    const TVgLineData line = {{{{0.5f, -1, 20}, nullptr}, {{0.5f, -1, -40}, nullptr}}, nullptr};
    // Spans x from -10 to 10, y from -2 to -1 and z from -40 to 20, so its top face coincides with
    // the floor polygon and the eye is above it.
    const TVgBoxData box = {{-10, -1, -40}, {20, 0, 0}, {0, -1, 0}, {0, 0, 60}, nullptr, nullptr};
    struct Case {
        const char *what;
        std::function<TVgStatus()> submit;
        Vec3 at;
    } cases[] = {
        {"polygon", [&] { return VgPolygon_Submit(&polygon, view); }, {0.3, -1, -2}},
        {"line", [&] { return VgLine_Submit(&line, view); }, {0.5, -1, -2}},
        {"box top", [&] { return VgBox_Submit(&box, view); }, {-0.4, -1, 1}},
    };
    for (const Case &c : cases) {
        const Eigen::Vector2d w = ToWindow(c.at);
        // The small edge tolerance absorbs the rounding of the window point to float, which could
        // otherwise place it just off the line. It plays no part in where a face is met.
        TVgObject pick = TolerantPick((float)w.x(), (float)w.y(), 0, 0.5f, kDetails);
        Pick(pick, [&] { EXPECT_EQ(c.submit(), kVgSuccess) << c.what; });
        ASSERT_EQ(Hits(pick), 1u) << c.what;
        const double distance = (c.at - Vec3(0, 0, 5)).norm();
        // The bounds are looser than in the tests above because the floor is seen at a shallow
        // angle: at z = -2 the ray drops 1 unit over 7, so a small error in the window becomes a
        // larger one in depth.
        EXPECT_NEAR(Distance(pick), distance, 1e-3 * distance) << c.what;
        EXPECT_LT((Point(pick) - c.at).norm(), 1e-2) << c.what;
        TVgObject rect = RectPick({{(float)w.x() - 1, (float)w.y() - 1}, {(float)w.x() + 1, (float)w.y() + 1}});
        Pick(rect, [&] { EXPECT_EQ(c.submit(), kVgSuccess) << c.what; });
        EXPECT_EQ(Hits(rect), 1u) << c.what << ", rectangle";
    }
}

// A rectangle pick is inclusive at its border and counts the inside of a face, not just its
// outline. The cases pair a touch with a near miss, the closest being 0.01 beside the point.
TEST_F(SimplePickTest, RectanglesHitWhatTheyTouchEdgesIncluded) {
    const TVgPointData point = {{0, 0, 0}, nullptr}; /* at window (100, 50) */
    const TVgLineData line = {{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}}, nullptr};
    // Large enough that the test rectangle touches none of its edges, so a hit has to come from
    // the rectangle lying inside the polygon.
    std::vector<TVgVertex3D> big = Vertices({{-3, -1.5f, 0}, {3, -1.5f, 0}, {3, 1.5f, 0}, {-3, 1.5f, 0}});
    const TVgPolygonData polygon = {4, big.data(), nullptr};
    // An open path of two segments whose last vertex is (1,1,0), the corner projected below.
    // Nothing joins that vertex back to the first.
    std::vector<TVgVertex3D> v = Vertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}});
    const TVgPolyLineData polyLine = {3, v.data(), nullptr, nullptr};
    const TVgBoxData box = {{-0.5f, -0.5f, -0.5f}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, nullptr, nullptr};
    const Eigen::Vector2d corner = ToWindow(Vec3(1, 1, 0));
    struct Case {
        const char *what;
        TVgArea rect;
        std::function<TVgStatus()> submit;
        bool hit;
    } cases[] = {
        {"an edge through the point", {{100, 40}, {110, 60}}, [&] { return VgPoint_Submit(&point, view); }, true},
        {"a corner on the point", {{90, 50}, {100, 60}}, [&] { return VgPoint_Submit(&point, view); }, true},
        {"beside the point", {{100.01f, 40}, {110, 60}}, [&] { return VgPoint_Submit(&point, view); }, false},
        {"holding one end of the line", {{95, 45}, {101, 55}}, [&] { return VgLine_Submit(&line, view); }, true},
        {"beside the line", {{95, 51}, {130, 55}}, [&] { return VgLine_Submit(&line, view); }, false},
        {"wholly inside a large polygon",
         {{80, 40}, {120, 60}},
         [&] { return VgPolygon_Submit(&polygon, view); },
         true},
        {"beside the polygon's corner",
         {{(float)corner.x() + 1, (float)corner.y() - 5}, {(float)corner.x() + 5, (float)corner.y() - 1}},
         [&] { return VgPolyLine_Submit(&polyLine, view); },
         false},
        {"on the polyline's corner",
         {{(float)corner.x() - 1, (float)corner.y() - 1}, {(float)corner.x() + 1, (float)corner.y() + 1}},
         [&] { return VgPolyLine_Submit(&polyLine, view); },
         true},
        {"inside a box's faces", {{99, 49}, {101, 51}}, [&] { return VgBox_Submit(&box, view); }, true},
        {"beside the box", {{10, 10}, {20, 20}}, [&] { return VgBox_Submit(&box, view); }, false},
    };
    for (const Case &c : cases) {
        TVgObject pick = RectPick(c.rect);
        Pick(pick, [&] { EXPECT_EQ(c.submit(), kVgSuccess) << c.what; });
        EXPECT_EQ(Hits(pick), c.hit ? 1u : 0u) << c.what;
    }
}

// Runs up to 24 * 25 = 600 picks against a double-precision ray-plane intersection followed by
// InsideHalfOpen. The tolerances are 0, so only the polygon's interior may count as a hit.
TEST_F(SimplePickTest, PolygonPicksUnderRotationsAndUnequalScalesAgreeWithARayPlaneTest) {
    std::mt19937 rng(120);
    std::uniform_real_distribution<double> u(-1, 1), scale(0.3, 2.5);
    int compared = 0, hits = 0;
    for (int trial = 0; trial < 24; ++trial) {
        /* A convex outline in the local plane z = 0, with or without its
         * normal as an attribute. */
        std::vector<TVgPoint3D> local;
        // Gives 3 to 7 corners. Since the normal alternates with trial % 2, ten trials cover each
        // corner count with and without the attribute.
        const int n = 3 + trial % 5;
        for (int k = 0; k < n; ++k) {
            // Jitter of at most 0.3 of a step leaves neighbours at least 0.4 of a step apart, so
            // the corners keep their order on the unit circle and the outline stays convex.
            const double a = 2 * M_PI * (k + 0.3 * u(rng)) / n;
            local.push_back({(float)std::cos(a), (float)std::sin(a), 0});
        }
        std::vector<TVgVertex3D> vertices = Vertices(local);
        const bool withNormal = trial % 2 == 1;
        TVgObject set = withNormal ? NewSet(kVgAttributeTypeNormal, TVgVector3D{0, 0, 1}) : nullptr;
        const TVgPolygonData data = {(uint32_t)n, vertices.data(), set};
        Mat4 s = Mat4::Identity();
        s(0, 0) = scale(rng), s(1, 1) = scale(rng), s(2, 2) = scale(rng);
        Mat4 t = Mat4::Identity();
        t(3, 0) = u(rng), t(3, 1) = 0.5 * u(rng), t(3, 2) = u(rng);
        // With row vectors the leftmost matrix applies first: scale, then rotate, then translate.
        // Another order would shear the outline or scale its offset.
        const Mat4 localToWorld = s * RandomRotation(rng) * t;
        const TVgMatrix4x4 m = FromEigen(localToWorld);
        // Converted back from the float matrix, so the expectation uses the rounded transform that
        // is submitted and not the double one.
        const Mat4 used = ToEigen(m);
        std::vector<Vec3> world;
        for (const TVgPoint3D &p : local) world.push_back(TransformPoint(ToVec(p), used));
        /* the true plane, whatever the normal attribute */
        Vec3 normal = Vec3::Zero();
        // The cross products of successive corners add up to twice the area times the plane's
        // normal. The sum does not depend on where the origin lies or on any single corner being
        // well shaped.
        for (size_t i = 0; i < world.size(); ++i) normal += world[i].cross(world[(i + 1) % world.size()]);
        normal.normalize();
        for (int i = 0; i < 25; ++i) {
            /* window points over the polygon and around it */
            const Eigen::Vector2d w = ToWindow(TransformPoint(Vec3(1.3 * u(rng), 1.3 * u(rng), 0), used));
            const float x = (float)w.x(), y = (float)w.y();
            TVgObject pick = TolerantPick(x, y, 0, 0, kDetails | kVgPickDetailMaskNormal);
            Pick(pick, [&] {
                EXPECT_EQ(VgMatrixTransform_Submit(&m, view), kVgSuccess);
                EXPECT_EQ(VgPolygon_Submit(&data, view), kVgSuccess);
            });
            Vec3 origin = Vec3::Zero(), direction = Vec3::UnitZ();
            PickRay(pick, &origin, &direction);
            const double cosine = normal.dot(direction);
            // A ray nearly in the plane makes the division below ill-conditioned, so the sample is
            // dropped.
            if (std::abs(cosine) < 1e-2) continue;
            // The direction has unit length, so this parameter is also the distance from the ray's
            // origin. It is negative when the plane is met behind the eye.
            const double along = (world[0] - origin).dot(normal) / cosine;
            const Vec3 at = origin + along * direction;
            double edge = INFINITY;
            const bool inside = along > 0 && InsideHalfOpen(world, normal, at, &edge);
            // Drops points too close to an edge or a depth limit for float and double to agree.
            // When along is not positive, edge is still infinite, so the sample is kept and a miss
            // is expected.
            if (edge < 1e-3 || (along > 0 && !InDepth(at, 1e-4) && !OutOfDepth(at, 1e-4))) continue;
            const bool expected = inside && InDepth(at, 0);
            ++compared;
            ASSERT_EQ(Hits(pick), expected ? 1u : 0u) << trial << "." << i;
            if (!expected) continue;
            ++hits;
            EXPECT_NEAR(Distance(pick), along, 1e-4 * along) << trial << "." << i;
            EXPECT_LT((Point(pick) - at).norm(), 1e-3 * along) << trial << "." << i;
            TVgVector3D got;
            ASSERT_TRUE(Detail(pick, kVgPickDetailMaskNormal, &got));
            // Taking the absolute value accepts either side of the plane; a result near 1 still
            // demands a normal of unit length parallel to the true one.
            EXPECT_NEAR(std::abs(ToVec(got).dot(normal)), 1.0, 1e-4) << trial << "." << i;
        }
    }
    EXPECT_GT(compared, 500);
    EXPECT_GT(hits, 100);
}

// Covers the steps of a polygon pick one by one: the plane equation with and without a stored
// normal, a ray that never meets the plane, the triangulation, and uvs interpolated at the hit.
TEST_F(SimplePickTest, PolygonPlanesAndUvs) {
    /* The stored normal is the plane's as it stands, not normalised. */
    std::vector<TVgVertex3D> v = Vertices({{0, 0, 1.5f}, {1, 0, 1.5f}, {1, 1, 1.5f}, {0, 1, 1.5f}});
    TVgPolygonData data = {4, v.data(), NewSet(kVgAttributeTypeNormal, TVgVector3D{0, 0, 2})};
    TVgPlaneEquation plane;
    ASSERT_EQ(ZiPolygon_GetPlaneEquation(nullptr, &data, &plane), kVgSuccess);
    EXPECT_TRUE(plane.normal.x == 0 && plane.normal.y == 0 && plane.normal.z == 2);
    // The constant is minus the normal dotted with a vertex: -(2 * 1.5) = -3. A normalised normal
    // would give -1.5.
    EXPECT_EQ(plane.constant, -3.0f);
    // Without the attribute the normal comes from the vertices, whose counterclockwise order makes
    // it +1 in z.
    data.polygonAttributeSet = nullptr;
    ASSERT_EQ(ZiPolygon_GetPlaneEquation(nullptr, &data, &plane), kVgSuccess);
    EXPECT_EQ(plane.normal.z, 1.0f);

    /* A ray along the plane of a polygon misses it. */
    std::vector<TVgVertex3D> flat = Vertices({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
    // Lies in the plane y = 0, which contains the view axis, so normal and ray direction are
    // perpendicular and there is no single intersection.
    const TVgPolygonData edgeOn = {4, flat.data(), nullptr};
    TVgObject pick = TolerantPick(100, 50, 0, 0, kDetails);
    Pick(pick, [&] { EXPECT_EQ(VgPolygon_Submit(&edgeOn, view), kVgSuccess); });
    EXPECT_EQ(Hits(pick), 0u);

    /* A closed outline (last vertex = first) with uv = (x, y) at each
     * corner: the uv of any hit is its own x and y. */
    std::vector<TVgVertex3D> square =
        Vertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0.2f, 1.4f, 0}, {-1, 1, 0}, {-1, -1, 0}});
    for (TVgVertex3D &c : square) c.attributeSet = NewSet(kVgAttributeTypeSurfaceUV, TVgParam2D{c.point.x, c.point.y});
    const TVgPolygonData closed = {6, square.data(), nullptr};
    TVgTriangleData *triangles = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(ZiPolygon_ComputeTriangles(&closed, &triangles, &count), kVgSuccess);
    // Six vertices with the last repeating the first leave five distinct corners, and a pentagon
    // splits into 5 - 2 = 3 triangles.
    EXPECT_EQ(count, 3u) << "the repeated vertex makes no triangle";
    ZiPolygon_FreeTriangles(triangles, count);
    // The uvs are linear in x and y, so the expected value is the same whichever triangle holds
    // the point. The last point lies above y = 1, in the peak towards (0.2, 1.4).
    for (const Vec3 &at : {Vec3(-0.5, -0.6, 0), Vec3(0.7, 0.4, 0), Vec3(-0.6, 0.8, 0), Vec3(0.1, 1.2, 0)}) {
        const Eigen::Vector2d w = ToWindow(at);
        TVgObject p = TolerantPick((float)w.x(), (float)w.y(), 0, 0, kDetails | kVgPickDetailMaskUV);
        Pick(p, [&] { EXPECT_EQ(VgPolygon_Submit(&closed, view), kVgSuccess); });
        TVgParam2D uv = {NAN, NAN};
        ASSERT_TRUE(Detail(p, kVgPickDetailMaskUV, &uv)) << at.transpose();
        EXPECT_NEAR(uv.u, at.x(), 1e-4);
        EXPECT_NEAR(uv.v, at.y(), 1e-4);
    }
    /* Without uvs on the corners: the hit, with no uv. */
    const TVgPolygonData bare = {4, v.data(), nullptr};
    const Eigen::Vector2d w = ToWindow(Vec3(0.5, 0.5, 1.5));
    TVgObject p = TolerantPick((float)w.x(), (float)w.y(), 0, 0, kDetails | kVgPickDetailMaskUV);
    Pick(p, [&] { EXPECT_EQ(VgPolygon_Submit(&bare, view), kVgSuccess); });
    TVgParam2D uv;
    EXPECT_EQ(Hits(p), 1u);
    // A detail that was asked for but can't be computed is absent from the hit; it does not cancel
    // the hit.
    EXPECT_FALSE(Detail(p, kVgPickDetailMaskUV, &uv));
}

// The segments compete for a single hit, and the sort order decides which one stays: z = 1 is 5 -
// 1 = 4 from the eye, z = -1 is 5 + 1 = 6.
TEST_F(SimplePickTest, PolylinesOfferEverySegmentAndKeepTheNearest) {
    /* Two segments cross the view axis at depths 1 and -1. */
    std::vector<TVgVertex3D> v = Vertices({{-1, 0, 1}, {1, 0, 1}, {1, 0.001f, -1}, {-1, 0, -1}});
    const TVgPolyLineData data = {4, v.data(), nullptr, nullptr};
    TVgObject polyLine = Own(VgPolyLine_New(&data));
    for (TVgPickSort sort : {kVgPickSortNearToFar, kVgPickSortFarToNear}) {
        // Built by hand because TolerantPick always sorts near to far.
        TVgWindowPointPickData d = {{sort, kDetails, 0}, {100, 50}, 0, 2};
        TVgObject pick = Own(ZiWindowPointPick_New(&d));
        Pick(pick, [&] { EXPECT_EQ(VgObject_Submit(polyLine, view), kVgSuccess); });
        ASSERT_EQ(Hits(pick), 1u) << "one hit for the polyline";
        EXPECT_NEAR(Distance(pick), sort == kVgPickSortNearToFar ? 4.0 : 6.0, 1e-3);
        TVgObject object = nullptr;
        ASSERT_TRUE(Detail(pick, kVgPickDetailMaskObject, &object));
        // The hit names the retained polyline that was submitted, not one of its segments.
        EXPECT_EQ(object, polyLine);
        // The object detail comes with a reference of its own, which the reader must give back.
        if (object) VgObject_Dispose(object);
    }
}

// The view axis pierces the front face at z = 0.5 and the back face at z = -0.5. The nearer one
// must win, at 5 - 0.5 = 4.5, with its normal towards +z.
TEST_F(SimplePickTest, BoxesArePickedThroughTheirFaces) {
    const TVgBoxData data = {{-0.5f, -0.5f, -0.5f}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, nullptr, nullptr};
    TVgObject box = Own(VgBox_New(&data));
    TVgObject pick = TolerantPick(100, 50, 0, 0, kDetails | kVgPickDetailMaskNormal);
    Pick(pick, [&] { EXPECT_EQ(VgObject_Submit(box, view), kVgSuccess); });
    ASSERT_EQ(Hits(pick), 1u);
    EXPECT_NEAR(Distance(pick), 4.5, 1e-5) << "the face nearest the eye";
    TVgObject object = nullptr;
    ASSERT_TRUE(Detail(pick, kVgPickDetailMaskObject, &object));
    EXPECT_EQ(object, box) << "the hit is the box's, not a face's";
    if (object) VgObject_Dispose(object);
    TVgVector3D normal;
    ASSERT_TRUE(Detail(pick, kVgPickDetailMaskNormal, &normal));
    EXPECT_NEAR(normal.z, 1.0, 1e-6) << "the front face faces the eye";
}

TEST_F(SimplePickTest, BundlesArePickedPartByPart) {
    /* A rectangle over the second part ends the pick there. */
    TVgXObjectClass counted =
        ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeGeometry, 'tcnt', "Counted", CountedMeta, nullptr, 0, 0);
    ASSERT_NE(counted, nullptr);
    // Not handed to Own, because it must be disposed before the counted class is unregistered at
    // the end.
    TVgObject bundle = ZiGeometryBundle_New();
    // The first line lies left of the rectangle and the second on the view axis inside it, so the
    // pick has to pass one miss before its hit.
    for (float x : {-2.0f, 0.0f}) {
        TVgLineData l = {{{{x, -0.1f, 0}, nullptr}, {{x, 0.1f, 0}, nullptr}}, nullptr};
        TVgObject line = VgLine_New(&l);
        ASSERT_EQ(ZiGeometryBundle_AddGeometry(bundle, line), kVgSuccess);
        // The bundle keeps its own reference to the part, so the test can drop this one at once.
        VgObject_Dispose(line);
    }
    // Added last, so its counter tells whether the walk over the parts went on after the hit.
    TVgObject third = ZmObject_New(counted, nullptr);
    ASSERT_EQ(ZiGeometryBundle_AddGeometry(bundle, third), kVgSuccess);
    VgObject_Dispose(third);
    gCountedPicks = 0;
    TVgObject rect = RectPick({{95, 45}, {105, 55}});
    Pick(rect, [&] { EXPECT_EQ(ZiGeometryBundle_Submit(bundle, view), kVgSuccess); });
    EXPECT_EQ(Hits(rect), 1u);
    EXPECT_EQ(gCountedPicks, 0) << "the part after the one hit is not picked";
    TVgObject elsewhere = RectPick({{1, 1}, {2, 2}});
    Pick(elsewhere, [&] { EXPECT_EQ(ZiGeometryBundle_Submit(bundle, view), kVgSuccess); });
    EXPECT_EQ(Hits(elsewhere), 0u);
    EXPECT_EQ(gCountedPicks, 1) << "a rectangle that misses tries every part";

    /* A window point picks every part through the view: the nearer one
     * under the point is the bundle's hit. */
    TVgObject lines = Own(ZiGeometryBundle_New());
    // The nearest line is the middle one, so keeping the first or the last part tried would give 8
    // or 6 instead of 4.
    for (float z : {-3.0f, 1.0f, -1.0f}) {
        TVgLineData l = {{{{-1, 0, z}, nullptr}, {{1, 0, z}, nullptr}}, nullptr};
        TVgObject line = VgLine_New(&l);
        ASSERT_EQ(ZiGeometryBundle_AddGeometry(lines, line), kVgSuccess);
        VgObject_Dispose(line);
    }
    TVgObject point = TolerantPick(100, 50, 0, 1, kDetails);
    Pick(point, [&] { EXPECT_EQ(ZiGeometryBundle_Submit(lines, view), kVgSuccess); });
    ASSERT_EQ(Hits(point), 1u);
    EXPECT_NEAR(Distance(point), 4.0, 1e-4) << "the part at z = 1";

    /* An empty bundle is a geometry with nothing to hit, not a failed pick. */
    TVgObject empty = Own(ZiGeometryBundle_New());
    // Tries both kinds of pick over wide areas; the submits must succeed and, as checked after the
    // loop, post no error.
    for (TVgObject pick : {TolerantPick(100, 50, 5, 5, kDetails), RectPick({{0, 0}, {200, 100}})}) {
        Pick(pick, [&] { EXPECT_EQ(ZiGeometryBundle_Submit(empty, view), kVgSuccess); });
        EXPECT_EQ(Hits(pick), 0u);
    }
    EXPECT_TRUE(NothingPosted());
    // The teardown order matters: the hit list lets go of the bundle, the bundle then lets go of
    // the counted part, and the class is unregistered once no object of it remains.
    ZiPick_EmptyHitList(rect); /* its hit holds the bundle */
    ZiObject_Dispose(bundle);
    ZiObjectHierarchy_UnregisterClass(counted);
}

// An unsupported primitive is not a failed submit: the call returns success and the problem shows
// up as a posted error. Each post is checked right after its own submit, so the two messages can't
// be confused.
TEST_F(SimplePickTest, ARendererWithoutPointsOrLinesSkipsThemWithAPost) {
    const TVgPointData point = {{0, 0, 0}, nullptr};
    const TVgLineData line = {{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}}, nullptr};
    Loop(view, 'tnon', MinimalRendererMeta, [&] {
        EXPECT_EQ(VgPoint_Submit(&point, view), kVgSuccess);
        EXPECT_TRUE(OnlyError(-28488, "Renderer does not support 'Point'"));
        EXPECT_EQ(VgLine_Submit(&line, view), kVgSuccess);
        EXPECT_TRUE(OnlyError(-28488, "Renderer does not support 'Line'"));
    });
}
