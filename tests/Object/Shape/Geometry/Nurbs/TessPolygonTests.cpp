/*
 * The record tessellated triangles are handed on in: where each component
 * of a vertex lies for every combination of flags, the plane through the
 * points against the cross product, the uv gradients against u and v at
 * the corners and inside random triangles, and an emitted triangle of the
 * patch tessellator as its record and its Triangle carry it.
 */
#include "Object/Shape/Geometry/GeometryBundle.h"
#include "Object/Shape/Geometry/Nurbs/NURBPatchTessPrivate.h"
#include "Object/Shape/Geometry/Nurbs/TessPolygon.h"

#include "NurbsFixture.h"

#include <cmath>
#include <random>

namespace {

using Vec3 = Eigen::Vector3d;

Vec3 V(const TVgPoint3D &p) { return Vec3(p.x, p.y, p.z); }
Vec3 V(const TVgVector3D &n) { return Vec3(n.x, n.y, n.z); }
Vec3 V(const float *f) { return Vec3(f[0], f[1], f[2]); }

TVgPoint3D RandomPoint(std::mt19937 &rng) {
    std::uniform_real_distribution<float> at(-1.0f, 1.0f);
    return {at(rng), at(rng), at(rng)};
}

/* Triangles whose smallest height is a fair share of their longest side,
 * so that single precision answers them closely. */
bool WellShaped(const TVgPoint3D p[3]) {
    const Vec3 a = V(p[0]), b = V(p[1]), c = V(p[2]);
    const double longest = std::max({(b - a).norm(), (c - b).norm(), (a - c).norm()});
    return (b - a).cross(c - a).norm() > 0.3 * longest * longest;
}

}  // namespace

/* A component starts past the components of the lower bits that are set
 * (3, 3, 2 and 6 floats), whether its own bit is set or not; the vertices
 * lie a stride apart. The stride here has a spare float past the packed
 * components, so an accessor that took the packed size for the stride
 * shows. */
TEST(TessPolygon, EachComponentStartsPastTheSetComponentsOfTheBitsBelowIt) {
    const int sizes[4] = {3, 3, 2, 6};
    for (uint32_t flags = 0; flags < 16; ++flags) {
        int offset[5] = {0};
        for (int k = 0; k < 4; ++k) offset[k + 1] = offset[k] + ((flags >> k) & 1 ? sizes[k] : 0);
        const uint8_t stride = (uint8_t)(offset[4] + 1);
        std::vector<float> data(3 * stride);
        TVgPoint3D points[3] = {};
        const TVgTessPolygon polygon = {3, (uint8_t)flags, stride, {}, points, data.data()};
        for (uint32_t i = 0; i < 3; ++i) {
            const float *base = data.data() + i * stride;
            const std::string what = "flags " + std::to_string(flags) + ", vertex " + std::to_string(i);
            EXPECT_EQ(ZiTessPolygon_GetFirstComponent(&polygon, i), base + offset[0]) << what;
            EXPECT_EQ(ZiTessPolygon_GetNormal(&polygon, i), base + offset[1]) << what;
            EXPECT_EQ(ZiTessPolygon_GetUV(&polygon, i), base + offset[2]) << what;
            EXPECT_EQ(ZiTessPolygon_GetVectorPair(&polygon, i), base + offset[3]) << what;
            EXPECT_EQ(ZiTessPolygon_GetSecondVector(&polygon, i), base + offset[3] + 3) << what;
            EXPECT_EQ(ZiTessPolygon_GetComponentsEnd(&polygon, i), base + offset[4]) << what;
        }
    }
}

/* Newell's normal of a triangle is its unit cross-product normal, and a
 * planar quadrilateral (not convex) gets its plane's normal, turned by its
 * direction; every vertex lies on the plane. Points that make no area
 * leave a plane of zeros, not a division by zero. */
TEST(TessPolygon, ThePlaneIsTheUnitCrossProductNormalThroughThePoints) {
    std::mt19937 rng(3);
    int wrong = 0;
    auto check = [&](TVgPoint3D *p, uint16_t n, const Vec3 &want, const char *what) {
        TVgTessPolygon polygon = {n, ZcTessTriangleFlags, ZcTessTriangleStride, {}, p, nullptr};
        ZiTessPolygon_ComputePlane(&polygon);
        const Vec3 got(polygon.plane[0], polygon.plane[1], polygon.plane[2]);
        bool good = (got - want).norm() < 2e-6;
        for (uint16_t k = 0; k < n; ++k) good = good && std::abs(got.dot(V(p[k])) + polygon.plane[3]) < 4e-6;
        if (!good && ++wrong <= 5)
            ADD_FAILURE() << what << ": plane " << got.transpose() << " " << polygon.plane[3] << ", want normal "
                          << want.transpose();
    };
    for (int k = 0; k < 200; ++k) {
        TVgPoint3D p[3] = {RandomPoint(rng), RandomPoint(rng), RandomPoint(rng)};
        if (!WellShaped(p)) continue;
        check(p, 3, (V(p[1]) - V(p[0])).cross(V(p[2]) - V(p[0])).normalized(), "triangle");
        /* An arrowhead on the plane through the triangle, both ways round. */
        const Vec3 o = V(p[0]), a = V(p[1]) - o, b = V(p[2]) - o;
        const Vec3 arrow[4] = {o, o + a, o + 0.3 * (a + b), o + b};
        TVgPoint3D q[4], r[4];
        for (int i = 0; i < 4; ++i) {
            q[i] = {(float)arrow[i].x(), (float)arrow[i].y(), (float)arrow[i].z()};
            r[3 - i] = q[i];
        }
        const Vec3 normal = a.cross(b).normalized();
        check(q, 4, normal, "arrowhead");
        check(r, 4, -normal, "arrowhead reversed");
    }
    EXPECT_EQ(wrong, 0);
    TVgPoint3D same[3] = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
    TVgTessPolygon none = {3, ZcTessTriangleFlags, ZcTessTriangleStride, {}, same, nullptr};
    ZiTessPolygon_ComputePlane(&none);
    for (float f : none.plane) EXPECT_EQ(f, 0.0f);
}

/* The gradients give u and v back at the three corners and at points
 * inside random triangles, and lie in the plane, whichever axis of the
 * normal is dominant and whichever edge the elimination pivots on, for the
 * unit normal and for a longer one the other way. */
TEST(NURBPatchTess, UVGradientsGiveUAndVOverTheTriangleInItsPlane) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> param(-2.0f, 2.0f);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int cases[3][2] = {}, wrong = 0;
    auto done = [&] {
        for (auto &axis : cases)
            for (int pivot : axis)
                if (pivot < 20) return false;
        return true;
    };
    for (int attempt = 0; attempt < 100000 && !done(); ++attempt) {
        const TVgPoint3D p[3] = {RandomPoint(rng), RandomPoint(rng), RandomPoint(rng)};
        if (!WellShaped(p)) continue;
        const TVgParam2D uv[3] = {{param(rng), param(rng)}, {param(rng), param(rng)}, {param(rng), param(rng)}};
        const Vec3 unitNormal = (V(p[1]) - V(p[0])).cross(V(p[2]) - V(p[0])).normalized();
        const Vec3 n = attempt % 2 ? Vec3(-2.5 * unitNormal) : unitNormal;
        const TVgVector3D normal = {(float)n.x(), (float)n.y(), (float)n.z()};
        const float ax = std::abs(normal.x), ay = std::abs(normal.y), az = std::abs(normal.z);
        const int dominant = ax > ay && ax > az ? 0 : ay > az ? 1 : 2, first = dominant == 0 ? 1 : 0;
        const float e1 = (&p[1].x)[first] - (&p[0].x)[first], e2 = (&p[2].x)[first] - (&p[0].x)[first];
        ++cases[dominant][std::abs(e1) > std::abs(e2) ? 0 : 1];
        float g[6] = {};
        ASSERT_TRUE(ZiNURBPatchTess_ComputeUVGradients(g, p, uv, &normal));
        const Vec3 gu = V(g), gv = V(g + 3);
        const double diameter = std::max({(V(p[1]) - V(p[0])).norm(), (V(p[2]) - V(p[1])).norm(),
                                          (V(p[0]) - V(p[2])).norm()});
        bool good = std::abs(gu.dot(unitNormal)) < 1e-5 * gu.norm() + 1e-6 &&
                    std::abs(gv.dot(unitNormal)) < 1e-5 * gv.norm() + 1e-6;
        for (int s = 0; s < 8; ++s) {
            /* The corners, then points inside. */
            double b[3] = {s == 0 ? 1.0 : 0.0, s == 1 ? 1.0 : 0.0, s == 2 ? 1.0 : 0.0};
            if (s >= 3) {
                b[0] = unit(rng), b[1] = unit(rng) * (1 - b[0]);
                b[2] = 1 - b[0] - b[1];
            }
            Vec3 P = Vec3::Zero();
            double u = 0, v = 0;
            for (int i = 0; i < 3; ++i) {
                P += b[i] * V(p[i]);
                u += b[i] * uv[i].u;
                v += b[i] * uv[i].v;
            }
            good = good && std::abs(uv[0].u + gu.dot(P - V(p[0])) - u) < 2e-5 * (1 + gu.norm() * diameter) &&
                   std::abs(uv[0].v + gv.dot(P - V(p[0])) - v) < 2e-5 * (1 + gv.norm() * diameter);
        }
        if (!good && ++wrong <= 5)
            ADD_FAILURE() << "axis " << dominant << ": gradients " << gu.transpose() << " and " << gv.transpose()
                          << " over " << V(p[0]).transpose() << ", " << V(p[1]).transpose() << ", "
                          << V(p[2]).transpose();
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(done()) << "every dominant axis with either pivot";

    /* Nothing to solve: false, and gradients of zero. */
    const TVgPoint3D line[3] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}, tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const TVgParam2D uv[3] = {{0, 0}, {1, 0}, {0, 1}};
    const TVgVector3D up = {0, 0, 1}, zero = {0, 0, 0};
    const struct {
        const char *what;
        const TVgPoint3D *points;
        const TVgVector3D *normal;
    } degenerate[] = {{"points on a line", line, &up}, {"a normal of no length", tri, &zero}};
    for (const auto &c : degenerate) {
        float g[6] = {7, 7, 7, 7, 7, 7};
        EXPECT_FALSE(ZiNURBPatchTess_ComputeUVGradients(g, c.points, uv, c.normal)) << c.what;
        for (float f : g) EXPECT_EQ(f, 0.0f) << c.what;
    }
}

/* A triangle the tessellator emits is assembled in its record (three
 * vertices, the normal then the uv of each, five floats apart, the plane
 * of the points made anew for each triangle) and comes out as a Triangle
 * with those positions, normals and uvs, and the shading uv over the knot
 * range. */
TEST_F(NurbsTest, AnEmittedTriangleIsAssembledInItsRecordAndHandedOnWithItsUvs) {
    const float uKnots[4] = {0, 0, 2, 2}, vKnots[4] = {1, 1, 3, 3};
    const TVgNURBPatchTessData data = {2, 2, 2, 2, uKnots, vKnots, nullptr, nullptr};
    TVgNURBPatchTessInfo *info = (TVgNURBPatchTessInfo *)calloc(1, sizeof(TVgNURBPatchTessInfo));
    info->data = &data;
    info->wantResult = true;
    info->resultBundle = Own(ZiGeometryBundle_New());
    ZiMeshStorage_Init(&info->storage);
    const TVgPoint3D positions[4] = {{0, 0, 0}, {2, 0, 1}, {0, 3, 0.5f}, {2, 3, -1}};
    const TVgVector3D normals[4] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0.6f, 0, 0.8f}};
    const TVgParam2D uvs[4] = {{0, 1}, {2, 1}, {0, 3}, {0.5f, 2.5f}};
    TVgTrimPoint corners[4];
    for (int k = 0; k < 4; ++k) {
        corners[k] = {uvs[k].u, uvs[k].v, -1, -1, -1};
        ASSERT_EQ(ZiMeshStorage_AddPoint(&positions[k], &corners[k].positionIndex, &info->storage), kVgSuccess);
        ASSERT_EQ(ZiMeshStorage_AddNormal(&normals[k], &corners[k].normalIndex, &info->storage), kVgSuccess);
    }
    const int triangles[2][3] = {{0, 1, 2}, {3, 2, 1}};
    for (const auto &t : triangles) {
        ASSERT_TRUE(ZiNURBPatchTess_EmitTriangle(&corners[t[0]], &corners[t[1]], &corners[t[2]], info));
        const TVgTessPolygon &record = info->triangle.polygon;
        EXPECT_EQ(record.numVertices, 3);
        EXPECT_EQ(record.vertexFlags, ZcTessPolygonNormal);
        EXPECT_EQ(record.vertexStride, 5);
        const Vec3 plane = (V(positions[t[1]]) - V(positions[t[0]]))
                               .cross(V(positions[t[2]]) - V(positions[t[0]]))
                               .normalized();
        EXPECT_LT((Vec3(record.plane[0], record.plane[1], record.plane[2]) - plane).norm(), 1e-6);
        EXPECT_NEAR(record.plane[3], -plane.dot(V(positions[t[0]])), 1e-6);
        for (int i = 0; i < 3; ++i) {
            const float *vertex = record.vertexData + 5 * i;
            EXPECT_EQ(V(record.points[i]), V(positions[t[i]]));
            EXPECT_EQ(V(vertex), V(normals[t[i]]));
            EXPECT_EQ(vertex[3], uvs[t[i]].u);
            EXPECT_EQ(vertex[4], uvs[t[i]].v);
        }
    }
    const TVgGeometryBundleData *made = ZiGeometryBundle_GetData(info->resultBundle);
    ASSERT_EQ(made->numGeometries, 2);
    for (int k = 0; k < 2; ++k) {
        const TVgTriangleData *t = (const TVgTriangleData *)ZiObject_PeekData(made->geometries[k]);
        EXPECT_EQ(t->triangleAttributeSet, nullptr);
        for (int i = 0; i < 3; ++i) {
            const int c = triangles[k][i];
            TVgVector3D n = {};
            TVgParam2D surface = {}, shading = {};
            EXPECT_EQ(ZiAttributeSet_Get(t->vertices[i].attributeSet, kVgAttributeTypeNormal, &n), kVgSuccess);
            EXPECT_EQ(ZiAttributeSet_Get(t->vertices[i].attributeSet, kVgAttributeTypeSurfaceUV, &surface), kVgSuccess);
            EXPECT_EQ(ZiAttributeSet_Get(t->vertices[i].attributeSet, kVgAttributeTypeShadingUV, &shading), kVgSuccess);
            EXPECT_EQ(V(t->vertices[i].point), V(positions[c]));
            EXPECT_EQ(V(n), V(normals[c]));
            EXPECT_EQ(surface.u, uvs[c].u);
            EXPECT_EQ(surface.v, uvs[c].v);
            EXPECT_EQ(shading.u, uvs[c].u / 2);
            EXPECT_EQ(shading.v, (uvs[c].v - 1) / 2);
        }
    }
    ZiMeshStorage_Free(&info->storage);
    free(info);
}
