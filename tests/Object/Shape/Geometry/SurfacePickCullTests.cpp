/*
 * The cull of the surface picks on its own: random triangles laid across
 * random rays under random affine transforms (slivers, needles, triangles
 * seen edge-on, tiny and far ones, rays along an axis), each that the ray
 * test hits, however near its tolerance, must pass every test of the cull:
 * the side codes of its corners, the test near the ray and the box test of
 * a box holding it. A triangle well away from the ray is passed over.
 */
#include "Object/Shape/Geometry/Linear/SurfacePick.h"
#include "Object/Shape/Geometry/Linear/Triangle.h"

#include "Math/Transform.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <random>

namespace {

using Vec3 = Eigen::Vector3d;
using Mat3 = Eigen::Matrix3d;

TVgPoint3D ToPoint(const Vec3 &v) { return TVgPoint3D{(float)v.x(), (float)v.y(), (float)v.z()}; }
Vec3 ToVec(const TVgPoint3D &p) { return Vec3(p.x, p.y, p.z); }

/* One case: a ray, a transform and a triangle (local corners) near the
 * ray, in the shape the kind asks for. */
struct CullCase {
    TVgMatrix4x4 localToWorld;
    TVgPoint3D origin;
    TVgVector3D direction;
    TVgPoint3D local[3];
};

enum Shape { kRound, kSliver, kNeedle, kEdgeOn, kTiny, kLarge, kShapes };

CullCase RandomCase(std::mt19937 &rng, Shape shape) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0), param(0.0, 1.0);
    auto direction = [&] { return Vec3(unit(rng), unit(rng), unit(rng)).normalized(); };
    auto logUniform = [&](double lo, double hi) { return lo * std::pow(hi / lo, param(rng)); };
    CullCase c;
    /* A rotation, a scale per axis (now and then far from uniform), a shear
     * and a move. */
    Mat3 linear = Eigen::AngleAxisd(3.0 * unit(rng), direction()).toRotationMatrix();
    if (rng() % 4 == 0) linear = Mat3::Identity();
    const bool stretched = rng() % 3 == 0;
    for (int i = 0; i < 3; ++i) linear.col(i) *= stretched ? logUniform(1e-2, 1e2) : logUniform(0.3, 3.0);
    if (rng() % 3 == 0) linear(0, 1) += unit(rng);
    const Vec3 move(5.0 * unit(rng), 5.0 * unit(rng), 5.0 * unit(rng));
    Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
    m.topLeftCorner<3, 3>() = linear;
    m.block<1, 3>(3, 0) = move.transpose();
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) c.localToWorld.value[r][col] = (float)m(r, col);
    /* The ray, now and then along an axis or of a length other than 1. */
    Vec3 d = direction();
    if (rng() % 6 == 0) d = Vec3::Unit(rng() % 3) * (rng() % 2 ? 1.0 : -1.0);
    if (rng() % 6 == 0) d *= logUniform(0.2, 5.0);
    /* Tiny triangles far out, where rounding weighs most: a triangle whose
     * edges' cross product is shorter than the single-precision epsilon is
     * never hit, so they are not smaller than that. */
    const double far = shape == kTiny ? 300.0 : 0.0;
    c.origin = ToPoint(Vec3(4.0 * unit(rng) + far, 4.0 * unit(rng) - far, 4.0 * unit(rng) + far));
    c.direction = TVgVector3D{(float)d.x(), (float)d.y(), (float)d.z()};
    const Vec3 o = ToVec(c.origin), dir(c.direction.x, c.direction.y, c.direction.z);
    /* The triangle in the world around a point of the ray, with weights a
     * little outside now and then, so the hit lies at the tolerance. */
    const Vec3 at = o + logUniform(0.1, 20.0) * dir.normalized();
    double size = logUniform(0.01, 3.0);
    if (shape == kTiny) size = logUniform(1e-3, 1e-2);
    if (shape == kLarge) size = logUniform(10.0, 1e3);
    Vec3 u = direction(), v = direction();
    if (shape == kEdgeOn) u = (dir.normalized() + 0.05 * unit(rng) * direction()).normalized();
    Vec3 corners[3] = {Vec3::Zero(), size * u, size * v};
    if (shape == kSliver) corners[2] = 0.5 * corners[1] + logUniform(1e-7, 1e-2) * size * v;
    if (shape == kNeedle) corners[2] = corners[1] * (1.0 + logUniform(1e-6, 1e-2));
    double w[3] = {param(rng), param(rng), param(rng)};
    if (rng() % 2) w[rng() % 3] = -logUniform(1e-8, 1e-4);
    const double sum = w[0] + w[1] + w[2];
    const Vec3 inside = (w[0] * corners[0] + w[1] * corners[1] + w[2] * corners[2]) / sum;
    const Mat3 toLocal = linear.transpose().inverse();
    for (int i = 0; i < 3; ++i) {
        /* Row vectors: world = local A + move. */
        const Vec3 world = at + corners[i] - inside;
        c.local[i] = ToPoint(toLocal * (world - move));
    }
    return c;
}

/* A pass of a window-point pick, with what the cull reads of it. */
struct CullPass {
    TVgWindowPointPickPrivate windowPoint = {};
    TVgPointPickPass pass = {};
    explicit CullPass(const CullCase &c) {
        windowPoint.ray.origin = c.origin;
        windowPoint.ray.direction = c.direction;
        pass.windowPoint = &windowPoint;
        pass.localToWorld = c.localToWorld;
    }
};

float Magnitude(const TVgPoint3D *corners) {
    float m = 0.0f;
    for (int i = 0; i < 3; ++i)
        m = std::max({m, std::fabs(corners[i].x), std::fabs(corners[i].y), std::fabs(corners[i].z)});
    return m;
}

}  // namespace

TEST(SurfacePickCullTest, EveryTriangleTheRayTestHitsPassesTheCull) {
    std::mt19937 rng(20240611);
    int hits[kShapes] = {}, cases = 0;
    for (int i = 0; i < 12000; ++i) {
        const Shape shape = (Shape)(i % kShapes);
        const CullCase c = RandomCase(rng, shape);
        TVgPoint3D world[3];
        for (int k = 0; k < 3; ++k) ZiPoint3D_Transform(&c.local[k], &c.localToWorld, &world[k]);
        TVgPickRay ray = {c.origin, c.direction, 0.0f};
        TVgPoint3D hitPoint;
        if (!ZiTriangle_RayIntersect(world, &ray, &hitPoint)) continue;
        ++hits[shape];
        ++cases;
        const CullPass pass(c);
        TVgSurfaceRayCull cull;
        ASSERT_TRUE(cull.Begin(pass.pass)) << "case " << i;
        ASSERT_TRUE(cull.SetMagnitude(Magnitude(c.local))) << "case " << i;
        const uint32_t code = cull.Code(c.local[0]) & cull.Code(c.local[1]) & cull.Code(c.local[2]);
        ASSERT_FALSE(TVgSurfaceRayCull::Separated(code)) << "case " << i << " (shape " << shape << "): side codes";
        ASSERT_TRUE(cull.MayHit(world)) << "case " << i << " (shape " << shape << "): near the ray";
        float lo[3], hi[3];
        for (int j = 0; j < 3; ++j) {
            const float v[3] = {(&c.local[0].x)[j], (&c.local[1].x)[j], (&c.local[2].x)[j]};
            lo[j] = std::min({v[0], v[1], v[2]});
            hi[j] = std::max({v[0], v[1], v[2]});
        }
        ASSERT_TRUE(cull.BoxMayHit(lo, hi, TVgSurfaceRayCull::Shape(c.local)))
            << "case " << i << " (shape " << shape << "): box";
        /* The packed coder gives the codes the single one gives. */
        uint8_t packed[5];
        const TVgPoint3D five[5] = {c.local[0], c.local[1], c.local[2], c.local[0], c.local[2]};
        cull.CodeFinite(five, 5, packed);
        for (int k = 0; k < 5; ++k) ASSERT_EQ(packed[k], cull.Code(five[k])) << "case " << i;
    }
    for (int s = 0; s < kShapes; ++s) EXPECT_GT(hits[s], 100) << "shape " << s << " was hit too rarely";
    EXPECT_GT(cases, 5000);
}

TEST(SurfacePickCullTest, ATriangleAwayFromTheRayIsPassedOverAndOddValuesAreNot) {
    /* The ray down -z through the origin under no transform. */
    CullCase c = {};
    for (int i = 0; i < 4; ++i) c.localToWorld.value[i][i] = 1.0f;
    c.origin = {0, 0, 10};
    c.direction = {0, 0, -1};
    const CullPass pass(c);
    TVgSurfaceRayCull cull;
    ASSERT_TRUE(cull.Begin(pass.pass));
    ASSERT_TRUE(cull.SetMagnitude(10.0f));
    const TVgPoint3D away[3] = {{1, 1, 0}, {1.1f, 1, 0}, {1, 1.1f, 0}};
    float lo[3] = {1, 1, 0}, hi[3] = {1.1f, 1.1f, 0};
    EXPECT_TRUE(TVgSurfaceRayCull::Separated(cull.Code(away[0]) & cull.Code(away[1]) & cull.Code(away[2])));
    EXPECT_FALSE(cull.MayHit(away));
    EXPECT_FALSE(cull.BoxMayHit(lo, hi, TVgSurfaceRayCull::Shape(away)));
    /* Along the row of the ray (one plane passes through it), only the test
     * near the ray passes it over. */
    const TVgPoint3D row[3] = {{1, -0.1f, 0}, {1.1f, 0.1f, 0}, {1, 0.1f, 0}};
    EXPECT_FALSE(TVgSurfaceRayCull::Separated(cull.Code(row[0]) & cull.Code(row[1]) & cull.Code(row[2])));
    EXPECT_FALSE(cull.MayHit(row));
    /* A corner that is not finite keeps the triangle for the ray test. */
    const float nan = std::nanf(""), inf = INFINITY;
    for (float odd : {nan, inf, -inf}) {
        const TVgPoint3D corners[3] = {{1, 1, 0}, {odd, 1, 0}, {1, 1.1f, 0}};
        EXPECT_FALSE(
            TVgSurfaceRayCull::Separated(cull.Code(corners[0]) & cull.Code(corners[1]) & cull.Code(corners[2])));
        EXPECT_TRUE(cull.MayHit(corners));
    }
    /* No cull under a projective transform, nor for coordinates too large
     * for the slack. */
    CullCase projective = c;
    projective.localToWorld.value[2][3] = 0.5f;
    TVgSurfaceRayCull none;
    EXPECT_FALSE(none.Begin(CullPass(projective).pass));
    EXPECT_FALSE(cull.SetMagnitude(1e31f));
}
