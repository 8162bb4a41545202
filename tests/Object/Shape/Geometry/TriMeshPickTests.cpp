/*
 * Trimesh and triangle picks through a view: window-point picks against a
 * brute-force double-precision search over the triangles (distance, point,
 * normal, uv), including triangles that cross the eye plane, and
 * window-rect picks of triangles inside, across and beside the rectangle.
 */
#include "PickViewFixture.h"

#include <random>

namespace {

constexpr TVgPickDetailMasks kAllDetails = kVgPickDetailMaskXYZ | kVgPickDetailMaskDistance | kVgPickDetailMaskNormal |
                                           kVgPickDetailMaskUV | kVgPickDetailMaskObject;

/* A mesh of loose triangles with a unit normal and a uv per point. */
struct PickMesh {
    MeshRecord record;
    std::vector<TVgVector3D> normals;
    std::vector<TVgParam2D> uvs;
    void Add(const Vec3 &a, const Vec3 &b, const Vec3 &c, std::mt19937 &rng) {
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f), param(0.0f, 1.0f);
        const uint32_t first = (uint32_t)record.points.size();
        for (const Vec3 *p : {&a, &b, &c}) {
            record.points.push_back(ToPoint(*p));
            Vec3 n(unit(rng), unit(rng), unit(rng) + 2.0);
            n.normalize();
            normals.push_back(TVgVector3D{(float)n.x(), (float)n.y(), (float)n.z()});
            uvs.push_back(TVgParam2D{param(rng), param(rng)});
        }
        record.triangles.push_back(TVgTriMeshTriangleData{{first, first + 1, first + 2}});
    }
    TVgTriMeshData Data() {
        record.vertexArrays = {{kVgAttributeTypeNormal, normals.data(), nullptr},
                               {kVgAttributeTypeSurfaceUV, uvs.data(), nullptr}};
        return record.Data();
    }
};

struct Expected {
    bool ambiguous = false, hit = false;
    uint32_t triangle = 0;
    double distance = 0;
    Vec3 point, normal;
    Eigen::Vector2d uv;
};

}  // namespace

class TriMeshPickTest : public PickViewTest {
protected:
    /* The nearest clear hit of the ray over every triangle; ambiguous when a
     * triangle lies within the tolerances of an edge, the plane, the depth
     * range or another hit's distance. */
    Expected BruteForce(PickMesh &mesh, const Mat4 &localToWorld, const Vec3 &origin, const Vec3 &direction) {
        Expected e;
        const Mat4 normalMatrix = localToWorld.inverse().transpose();
        std::vector<double> distances;
        for (uint32_t t = 0; t < mesh.record.triangles.size(); ++t) {
            const uint32_t *k = mesh.record.triangles[t].pointIndices;
            Vec3 w[3];
            for (int i = 0; i < 3; ++i) w[i] = TransformPoint(ToVec(mesh.record.points[k[i]]), localToWorld);
            double s, u, v, cosine;
            if (!MollerTrumbore(origin, direction, w[0], w[1], w[2], &s, &u, &v, &cosine) || cosine < 1e-3) {
                e.ambiguous |= cosine >= 1e-7;
                continue;
            }
            const double margin = 1e-3, smallest = std::min({1.0 - u - v, u, v});
            if (smallest < -margin || s < -margin) continue;
            if (smallest < margin || s < margin) {
                e.ambiguous = true;
                continue;
            }
            const Vec3 p = origin + s * direction;
            if (OutOfDepth(p, 1e-4)) continue;
            if (!InDepth(p, 1e-4)) {
                e.ambiguous = true;
                continue;
            }
            const double distance = (p - origin).norm();
            distances.push_back(distance);
            if (e.hit && distance >= e.distance) continue;
            e.hit = true;
            e.triangle = t;
            e.distance = distance;
            e.point = p;
            const double weights[3] = {1.0 - u - v, u, v};
            Vec3 n = Vec3::Zero();
            Eigen::Vector2d uv = Eigen::Vector2d::Zero();
            for (int i = 0; i < 3; ++i) {
                n += weights[i] * ToVec(mesh.normals[k[i]]);
                uv += weights[i] * Eigen::Vector2d(mesh.uvs[k[i]].u, mesh.uvs[k[i]].v);
            }
            const Eigen::Vector4d wn = (Eigen::RowVector4d(n.x(), n.y(), n.z(), 0.0) * normalMatrix).transpose();
            e.normal = wn.head<3>().normalized();
            e.uv = uv;
        }
        for (double d : distances)
            if (d != e.distance && std::abs(d - e.distance) < 1e-3 * e.distance) e.ambiguous = true;
        return e;
    }
};

TEST_F(TriMeshPickTest, WindowPointPicksAgreeWithBruteForceAlsoAcrossTheEyePlane) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> across(-3.0, 3.0), depth(-6.0, 3.0), size(0.3, 1.5);
    /* The local-to-world transform the mesh is submitted under. */
    Mat4 localToWorld = Mat4::Identity();
    localToWorld.topLeftCorner<3, 3>() =
        1.3 * Eigen::AngleAxisd(0.3, Vec3(0.2, 1.0, 0.1).normalized()).toRotationMatrix().transpose();
    localToWorld.row(3) << 0.2, -0.1, 0.4, 1.0;
    const Mat4 worldToLocal = localToWorld.inverse();
    PickMesh mesh;
    auto local = [&](const Vec3 &world) { return TransformPoint(world, worldToLocal); };
    for (int i = 0; i < 40; ++i) {
        const Vec3 c(across(rng), across(rng) * 0.6, depth(rng));
        const Vec3 a = c + Vec3(size(rng), 0.2 * size(rng), 0.3), b = c + Vec3(-size(rng), size(rng), -0.2),
                   d = c + Vec3(0.1, -size(rng), 0.1);
        mesh.Add(local(a), local(b), local(d), rng);
    }
    /* Large triangles with a corner behind the eye (z > 5). */
    const uint32_t crossingFirst = (uint32_t)mesh.record.triangles.size();
    for (int i = 0; i < 6; ++i) {
        const double x = across(rng) * 0.4, y = across(rng) * 0.2, z = -2.0 - i * 0.7;
        mesh.Add(local(Vec3(x - 4, y - 3, z)), local(Vec3(x + 4, y - 2, z + 0.5)), local(Vec3(x, y + 1, 9.0)), rng);
    }
    TVgTriMeshData data = mesh.Data();
    TVgObject triMesh = Own(VgTriMesh_New(&data));
    ASSERT_NE(triMesh, nullptr);
    const TVgMatrix4x4 m = FromEigen(localToWorld);

    std::uniform_real_distribution<float> wx(0.0f, (float)kWidth), wy(0.0f, (float)kHeight);
    int compared = 0, hits = 0, crossingHits = 0;
    for (int i = 0; i < 300; ++i) {
        const float x = wx(rng), y = wy(rng);
        TVgObject pick = PointPick(x, y, kAllDetails);
        Pick(pick, [&] {
            EXPECT_EQ(VgMatrixTransform_Submit(&m, view), kVgSuccess);
            EXPECT_EQ(VgObject_Submit(triMesh, view), kVgSuccess);
        });
        TVgWindowPointPickPrivate *wp = nullptr;
        ASSERT_EQ(ZiPick_GetPrivates(pick, kVgPickTypeWindowPoint, nullptr, (void **)&wp), kVgSuccess);
        const Vec3 origin = ToVec(wp->ray.origin), direction = ToVec(wp->ray.direction);
        /* The ray runs through the pick point on the window. */
        const Eigen::Vector2d onWindow = ToWindow(origin + 7.0 * direction);
        ASSERT_NEAR(onWindow.x(), x, 1e-2) << "pick " << i;
        ASSERT_NEAR(onWindow.y(), y, 1e-2) << "pick " << i;

        const Expected e = BruteForce(mesh, localToWorld, origin, direction);
        if (e.ambiguous) continue;
        ++compared;
        ASSERT_EQ(Hits(pick), e.hit ? 1u : 0u) << "pick " << i << " at " << x << ", " << y;
        if (!e.hit) continue;
        ++hits;
        crossingHits += e.triangle >= crossingFirst;
        const TVgHitDataPrivate *hit = ZiPick_GetHit(pick, 0);
        EXPECT_EQ(hit->data.validMask & kAllDetails, kAllDetails) << "pick " << i;
        EXPECT_EQ(hit->data.object, triMesh);
        EXPECT_NEAR(hit->data.distance, e.distance, 1e-4 * e.distance) << "pick " << i;
        EXPECT_LT((ToVec(hit->data.xyzPoint) - e.point).norm(), 1e-3) << "pick " << i;
        EXPECT_LT((ToVec(hit->data.normal) - e.normal).norm(), 1e-3) << "pick " << i;
        EXPECT_NEAR(hit->uv.u, e.uv.x(), 1e-3) << "pick " << i;
        EXPECT_NEAR(hit->uv.v, e.uv.y(), 1e-3) << "pick " << i;
    }
    EXPECT_GT(compared, 250);
    EXPECT_GT(hits, 60);
    EXPECT_GT(crossingHits, 5) << "triangles crossing the eye plane were hit";
}

TEST_F(TriMeshPickTest, OverlappingTrianglesKeepTheNearestAndAMeshBehindTheEyeIsNotHit) {
    /* Two squares' worth of triangles under the window centre at z 0 and -1. */
    MeshRecord record;
    record.points = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}, {-1, -1, -1}, {1, -1, -1}, {0, 1, -1}};
    record.triangles = {{{3, 4, 5}}, {{0, 1, 2}}};
    TVgTriMeshData data = record.Data();
    TVgObject pick = PointPick(100, 50, kVgPickDetailMaskDistance | kVgPickDetailMaskNormal);
    Pick(pick, [&] { EXPECT_EQ(VgTriMesh_Submit(&data, view), kVgSuccess); });
    ASSERT_EQ(Hits(pick), 1u);
    const TVgHitDataPrivate *hit = ZiPick_GetHit(pick, 0);
    EXPECT_NEAR(hit->data.distance, 5.0f, 1e-5);
    EXPECT_NEAR(hit->data.normal.z, 1.0f, 1e-6) << "the face normal without vertex normals";
    EXPECT_EQ(hit->data.object, nullptr) << "immediate data names no object";

    for (TVgPoint3D &p : record.points) p.z += 10.0f;
    data = record.Data();
    TVgObject behind = PointPick(100, 50, kVgPickDetailMaskDistance);
    Pick(behind, [&] { EXPECT_EQ(VgTriMesh_Submit(&data, view), kVgSuccess); });
    EXPECT_EQ(Hits(behind), 0u);
}

TEST_F(TriMeshPickTest, UvNeedsASurfaceUvArray) {
    MeshRecord record;
    record.points = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
    record.triangles = {{{0, 1, 2}}};
    const float ambient[3] = {0.1f, 0.2f, 0.3f};
    record.vertexArrays = {{kVgAttributeTypeAmbientCoefficient, (void *)ambient, nullptr}};
    TVgTriMeshData data = record.Data();
    TVgObject pick = PointPick(100, 50, kVgPickDetailMaskUV | kVgPickDetailMaskXYZ);
    Pick(pick, [&] { EXPECT_EQ(VgTriMesh_Submit(&data, view), kVgSuccess); });
    ASSERT_EQ(Hits(pick), 1u);
    EXPECT_EQ(ZiPick_GetHit(pick, 0)->data.validMask & kVgPickDetailMaskUV, 0u);
}

TEST_F(TriMeshPickTest, RectPicksFindTrianglesInsideAcrossAndCoveringTheView) {
    /* The window centre (100, 50) is the origin of the z = 0 plane; one
     * world unit there is about 46 pixels. */
    struct Case {
        const char *what;
        std::vector<TVgPoint3D> points;
        TVgArea rect;
        bool hit;
    } cases[] = {
        {"rectangle wholly inside", {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {{98, 48}, {102, 52}}, true},
        {"rectangle across an edge", {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {{60, 40}, {95, 60}}, true},
        {"rectangle beside", {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {{180, 5}, {190, 10}}, false},
        {"first outside the view, second under it",
         {{-1, -1, 50}, {1, -1, 50}, {0, 1, 50}, {-1, -1, 0}, {1, -1, 0}, {0, 1, 0}},
         {{98, 48}, {102, 52}},
         true},
        {"a triangle larger than the view", {{-100, -100, 0}, {100, -100, 0}, {0, 100, 0}}, {{1, 1}, {3, 3}}, true},
    };
    for (const Case &c : cases) {
        MeshRecord record;
        record.points = c.points;
        for (uint32_t t = 0; t * 3 < c.points.size(); ++t) record.triangles.push_back({{3 * t, 3 * t + 1, 3 * t + 2}});
        TVgTriMeshData data = record.Data();
        TVgObject pick = RectPick(c.rect);
        Pick(pick, [&] { EXPECT_EQ(VgTriMesh_Submit(&data, view), kVgSuccess); });
        EXPECT_EQ(Hits(pick), c.hit ? 1u : 0u) << c.what;

        TVgTriangleData triangle = {{{c.points.back(), nullptr}}, nullptr};
        for (int k = 0; k < 3; ++k) triangle.vertices[k].point = c.points[c.points.size() - 3 + k];
        TVgObject trianglePick = RectPick(c.rect);
        Pick(trianglePick, [&] { EXPECT_EQ(VgTriangle_Submit(&triangle, view), kVgSuccess); });
        EXPECT_EQ(Hits(trianglePick), c.hit ? 1u : 0u) << c.what << " (triangle)";
    }
}

TEST_F(TriMeshPickTest, ATrianglePicksWithItsVertexNormalsAndUv) {
    TVgTriangleData data = {};
    const TVgPoint3D corners[3] = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
    const TVgParam2D uvs[3] = {{0, 0}, {1, 0}, {0, 1}};
    for (int k = 0; k < 3; ++k) {
        data.vertices[k].point = corners[k];
        data.vertices[k].attributeSet = NewSet(kVgAttributeTypeSurfaceUV, uvs[k]);
    }
    const TVgVector3D tilted = {0.6f, 0.0f, 0.8f};
    ASSERT_EQ(ZiAttributeSet_Add(data.vertices[1].attributeSet, kVgAttributeTypeNormal, &tilted), kVgSuccess);
    TVgObject triangle = Own(VgTriangle_New(&data));
    /* The window point over (0, -0.5, 0), whose weights are (0.375, 0.375,
     * 0.25). */
    const Eigen::Vector2d at = ToWindow(Vec3(0.0, -0.5, 0.0));
    TVgObject pick = PointPick((float)at.x(), (float)at.y(), kAllDetails);
    Pick(pick, [&] { EXPECT_EQ(VgObject_Submit(triangle, view), kVgSuccess); });
    ASSERT_EQ(Hits(pick), 1u);
    const TVgHitDataPrivate *hit = ZiPick_GetHit(pick, 0);
    EXPECT_EQ(hit->data.object, triangle);
    EXPECT_NEAR(hit->uv.u, 0.375f, 1e-4);
    EXPECT_NEAR(hit->uv.v, 0.25f, 1e-4);
    /* The tilted normal at corner 1, the face normal (0, 0, 1) at the others. */
    const Vec3 expected = (0.625 * Vec3(0, 0, 1) + 0.375 * Vec3(0.6, 0, 0.8)).normalized();
    EXPECT_LT((ToVec(hit->data.normal) - expected).norm(), 1e-4);
}
