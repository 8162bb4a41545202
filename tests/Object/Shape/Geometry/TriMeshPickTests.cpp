/*
 * Trimesh and triangle picks through a view: window-point picks against a
 * brute-force double-precision search over the triangles (distance, point,
 * normal, uv), including triangles that cross the eye plane, and
 * window-rect picks of triangles inside, across and beside the rectangle;
 * picks of large random trimeshes, objects picked again and edited between
 * picks, against the walk over every triangle.
 */
#include "PickViewFixture.h"

#include "Object/Shape/Geometry/Linear/TriMeshPickCache.h"

#include <algorithm>
#include <cstring>

using TriMeshPickTest = PickViewTest;

TEST_F(TriMeshPickTest, WindowPointPicksAgreeWithBruteForceAlsoAcrossTheEyePlane) {
    std::mt19937 rng(1234);
    const PickScene scene = RandomPickScene(rng);
    /* Loose triangles, a normal and a uv per point. */
    MeshRecord record;
    std::vector<TVgVector3D> normals;
    std::vector<TVgParam2D> uvs;
    for (const PickTriangle &t : scene.triangles) {
        const uint32_t first = (uint32_t)record.points.size();
        for (int i = 0; i < 3; ++i) {
            record.points.push_back(ToPoint(t.corners[i]));
            const TVgPoint3D n = ToPoint(t.normals[i]);
            normals.push_back(TVgVector3D{n.x, n.y, n.z});
            uvs.push_back(TVgParam2D{(float)t.uvs[i].x(), (float)t.uvs[i].y()});
        }
        record.triangles.push_back(TVgTriMeshTriangleData{{first, first + 1, first + 2}});
    }
    record.vertexArrays = {{kVgAttributeTypeNormal, normals.data(), nullptr},
                           {kVgAttributeTypeSurfaceUV, uvs.data(), nullptr}};
    TVgTriMeshData data = record.Data();
    TVgObject triMesh = Own(VgTriMesh_New(&data));
    ASSERT_NE(triMesh, nullptr);
    ExpectPicksAgreeWithBruteForce(
        scene, [&] { EXPECT_EQ(VgObject_Submit(triMesh, view), kVgSuccess); }, triMesh, rng);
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
    TVgObject pick = PointPick((float)at.x(), (float)at.y(), kAllPickDetails);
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

/* Picks of large trimeshes: an object picked again keeps a hierarchy of its
 * triangles, and every pick passes over the triangles away from the ray.
 * Both must leave every hit as the walk over every triangle finds it. */
namespace {

/* A hit's details as the list holds them. */
struct HitDetails {
    TVgPickDetailMasks validMask;
    float distance;
    TVgPoint3D xyz;
    TVgVector3D normal;
    TVgParam2D uv;
};

/* A random surface of a few thousand triangles in -2..2: a wavy sheet with
 * jittered points, and loose triangles of every size and shape around it,
 * slivers, ones without area, and a few with corners that are not finite.
 * A normal and a uv at every point. */
struct RandomMesh {
    MeshRecord record;
    std::vector<TVgVector3D> normals;
    std::vector<TVgParam2D> uvs;

    explicit RandomMesh(std::mt19937 &rng) {
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f), param(0.0f, 1.0f);
        const uint32_t columns = 24 + rng() % 10, rows = 24 + rng() % 10;
        for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t c = 0; c < columns; ++c) {
                const float x = 4.0f * c / (columns - 1) - 2.0f, y = 4.0f * r / (rows - 1) - 2.0f;
                Add({x + 0.02f * unit(rng), y + 0.02f * unit(rng), 0.3f * std::sin(2.0f * x) * std::cos(y)}, rng);
            }
        for (uint32_t r = 0; r + 1 < rows; ++r)
            for (uint32_t c = 0; c + 1 < columns; ++c) {
                const uint32_t i = r * columns + c, j = i + columns;
                if (rng() % 2) {
                    Triangle(i, i + 1, j + 1);
                    Triangle(i, j + 1, j);
                } else {
                    Triangle(i, i + 1, j);
                    Triangle(i + 1, j + 1, j);
                }
            }
        auto logUniform = [&](float lo, float hi) { return lo * std::pow(hi / lo, param(rng)); };
        for (int t = 0; t < 500; ++t) {
            const TVgPoint3D centre = {2.0f * unit(rng), 2.0f * unit(rng), unit(rng)};
            const float size = logUniform(1e-3f, 1.0f);
            TVgPoint3D p[3];
            for (TVgPoint3D &q : p)
                q = {centre.x + size * unit(rng), centre.y + size * unit(rng), centre.z + size * unit(rng)};
            switch (t % 10) {
                case 0: /* a sliver */
                    p[2] = {0.5f * (p[0].x + p[1].x), 0.5f * (p[0].y + p[1].y) + 1e-6f, 0.5f * (p[0].z + p[1].z)};
                    break;
                case 1: p[2] = p[1]; break; /* no area */
                case 2:
                    if (t % 50 == 2) p[1].x = t % 100 == 2 ? std::nanf("") : INFINITY;
                    break;
                default: break;
            }
            const uint32_t first = (uint32_t)record.points.size();
            for (const TVgPoint3D &q : p) Add(q, rng);
            Triangle(first, first + 1, first + 2);
        }
    }
    void Add(const TVgPoint3D &p, std::mt19937 &rng) {
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f), param(0.0f, 1.0f);
        record.points.push_back(p);
        TVgVector3D n = {unit(rng), unit(rng), 2.0f + unit(rng)};
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        normals.push_back({n.x / length, n.y / length, n.z / length});
        uvs.push_back({param(rng), param(rng)});
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) { record.triangles.push_back({{a, b, c}}); }
    TVgTriMeshData Data() {
        record.vertexArrays = {{kVgAttributeTypeNormal, normals.data(), nullptr},
                               {kVgAttributeTypeSurfaceUV, uvs.data(), nullptr}};
        return record.Data();
    }
};

/* A rotation, a scale per axis (now and then far from uniform), a shear
 * and a small move. */
Mat4 RandomAffine(std::mt19937 &rng) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    Eigen::Matrix3d linear =
        Eigen::AngleAxisd(3.0 * unit(rng), Vec3(unit(rng), unit(rng), unit(rng)).normalized()).toRotationMatrix();
    const bool stretched = rng() % 3 == 0;
    for (int i = 0; i < 3; ++i) linear.col(i) *= stretched ? std::pow(4.0, unit(rng)) : 1.0 + 0.2 * unit(rng);
    if (rng() % 3 == 0) linear(1, 0) += 0.5 * unit(rng);
    Mat4 m = Mat4::Identity();
    m.topLeftCorner<3, 3>() = linear;
    m.block<1, 3>(3, 0) << 0.3 * unit(rng), 0.3 * unit(rng), 0.3 * unit(rng);
    return m;
}

bool SameBits(const void *a, const void *b, size_t size) { return memcmp(a, b, size) == 0; }

}  // namespace

class TriMeshCachedPickTest : public PickViewTest {
protected:
    /* The details of every hit of one window-point pick of what submit
     * submits. */
    std::vector<HitDetails> Picked(const TVgPoint2D &at, const std::function<void()> &submit) {
        TVgObject pick = PointPick(at.x, at.y, kAllPickDetails);
        Pick(pick, submit);
        std::vector<HitDetails> hits;
        for (uint32_t i = 0; i < Hits(pick); ++i) {
            const TVgHitDataPrivate *h = ZiPick_GetHit(pick, i);
            hits.push_back({h->data.validMask & ~kVgPickDetailMaskObject, h->data.distance, h->data.xyzPoint,
                            h->data.normal, h->uv});
        }
        return hits;
    }
    /* A camera looking at the mesh from a random side: mostly a
     * perspective one, now and then an orthographic one. */
    void RandomCamera(std::mt19937 &rng) {
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        Vec3 from = Vec3(unit(rng), unit(rng), unit(rng) + 1.5).normalized() * (4.0 + 3.0 * std::abs(unit(rng)));
        TVgCameraData data = {};
        const TVgPoint3D up = ToPoint(Vec3(0.5 * unit(rng), 1.0, 0.5 * unit(rng)).normalized());
        data.placement = {ToPoint(from), ToPoint(Vec3(0.3 * unit(rng), 0.3 * unit(rng), 0.0)), {up.x, up.y, up.z}};
        data.range = {0.5f, 30.0f};
        data.viewPort = {{-1, 1}, 2, 2};
        if (rng() % 4 == 0) {
            const TVgOrthographicCameraData ortho = {data, -3.0f, 1.5f, 3.0f, -1.5f};
            UseCamera(VgOrthographicCamera_New(&ortho));
        } else {
            const TVgViewAngleAspectCameraData perspective = {data, 0.8f + 0.4f * (float)std::abs(unit(rng)), 2.0f};
            UseCamera(VgViewAngleAspectCamera_New(&perspective));
        }
    }
    /* Now and then the window point of a point on an edge or at a corner of
     * a triangle, where the hit test's tolerance decides. */
    TVgPoint2D RandomPoint(std::mt19937 &rng, const MeshRecord &mesh, const Mat4 &localToWorld) {
        std::uniform_real_distribution<double> param(0.0, 1.0);
        if (rng() % 2) return {(float)(param(rng) * kWidth), (float)(param(rng) * kHeight)};
        const TVgTriMeshTriangleData &t = mesh.triangles[rng() % mesh.triangles.size()];
        const double s = rng() % 3 == 0 ? 0.0 : param(rng);
        const Vec3 a = ToVec(mesh.points[t.pointIndices[rng() % 3]]), b = ToVec(mesh.points[t.pointIndices[rng() % 3]]);
        const Eigen::Vector2d at = ToWindow(TransformPoint((1.0 - s) * a + s * b, localToWorld));
        return {(float)at.x(), (float)at.y()};
    }
    /* The pick of a trimesh object and of a duplicate of it moved aside, in
     * one pass, against immediate picks of their records, then against the
     * same picks under the transform written with w = 2 throughout: the
     * same transform, exactly, in a form the picks do not pass triangles
     * over for, so that every triangle is tried. */
    void ExpectSameHits(TVgObject mesh, TVgObject twin, TVgTriMeshData &data, TVgTriMeshData &twinData,
                        const Mat4 &localToWorld, const TVgPoint2D &at, int *hits) {
        const TVgMatrix4x4 m = FromEigen(localToWorld),
                           aside =
                               FromEigen(Eigen::Affine3d(Eigen::Translation3d(0.25, 0.0, -0.2)).matrix().transpose());
        TVgMatrix4x4 doubled = m;
        for (auto &row : doubled.value)
            for (float &v : row) v *= 2.0f;
        auto submit = [&](const TVgMatrix4x4 &transform, bool objects) {
            return [&, objects] {
                EXPECT_EQ(VgMatrixTransform_Submit(&transform, view), kVgSuccess);
                EXPECT_EQ(objects ? VgObject_Submit(mesh, view) : VgTriMesh_Submit(&data, view), kVgSuccess);
                EXPECT_EQ(VgMatrixTransform_Submit(&aside, view), kVgSuccess);
                EXPECT_EQ(objects ? VgObject_Submit(twin, view) : VgTriMesh_Submit(&twinData, view), kVgSuccess);
            };
        };
        const std::vector<HitDetails> picked = Picked(at, submit(m, true)), immediate = Picked(at, submit(m, false)),
                                      every = Picked(at, submit(doubled, false));
        ASSERT_EQ(picked.size(), immediate.size()) << "at " << at.x << ", " << at.y;
        ASSERT_EQ(picked.size(), every.size()) << "at " << at.x << ", " << at.y;
        for (size_t i = 0; i < picked.size(); ++i) {
            const HitDetails &p = picked[i], &q = immediate[i], &r = every[i];
            EXPECT_TRUE(SameBits(&p, &q, sizeof p)) << "hit " << i << " at " << at.x << ", " << at.y;
            /* The local point of the hit comes back through the inverse of
             * the doubled matrix, which rounds apart in the last bits. */
            EXPECT_EQ(p.validMask, r.validMask);
            EXPECT_TRUE(SameBits(&p.distance, &r.distance, sizeof p.distance) && SameBits(&p.xyz, &r.xyz, sizeof p.xyz))
                << "hit " << i << " at " << at.x << ", " << at.y << ": " << p.distance << " not " << r.distance;
            EXPECT_LT((ToVec(p.normal) - ToVec(r.normal)).norm(), 1e-5) << "hit " << i;
            EXPECT_LT(std::abs(p.uv.u - r.uv.u) + std::abs(p.uv.v - r.uv.v), 1e-4) << "hit " << i;
        }
        *hits += (int)picked.size();
    }
};

TEST_F(TriMeshCachedPickTest, PicksOfAnObjectPickedAgainAndEditedBetweenAgreeWithTheWalkOverEveryTriangle) {
    std::mt19937 rng(77);
    int hits = 0, picks = 0;
    for (int scene = 0; scene < 4; ++scene) {
        RandomMesh mesh(rng), twinMesh = mesh;
        TVgTriMeshData data = mesh.Data(), twinData = twinMesh.Data();
        ASSERT_GT(data.numTriangles, 1500u);
        TVgObject triMesh = Own(VgTriMesh_New(&data));
        ASSERT_NE(triMesh, nullptr);
        TVgObject twin = Own(VgObject_Duplicate(triMesh));
        ASSERT_NE(twin, nullptr);
        RandomCamera(rng);
        Mat4 localToWorld = RandomAffine(rng);
        for (int i = 0; i < 48; ++i, ++picks) {
            const TVgPoint2D at = RandomPoint(rng, mesh.record, localToWorld);
            ASSERT_NO_FATAL_FAILURE(ExpectSameHits(triMesh, twin, data, twinData, localToWorld, at, &hits));
            if (i == 0) {
                /* Picked again, the object has its hierarchy. */
                EXPECT_NE(ZiTriMeshPickCache_Get(triMesh, (const TVgTriMeshData *)ZiObject_PeekData(triMesh)), nullptr);
            }
            if (i % 12 != 11) continue;
            /* An edit between picks: points moved or triangles turned, or
             * the mesh's set replaced; either drops what the object keeps.
             * Now and then the object is seen under another transform. */
            switch (i / 12 % 3) {
                case 0:
                    for (TVgPoint3D &p : mesh.record.points) p = {p.y, -p.x + 0.1f, p.z + 0.05f};
                    break;
                case 1:
                    for (TVgTriMeshTriangleData &t : mesh.record.triangles)
                        std::swap(t.pointIndices[0], t.pointIndices[2]);
                    std::reverse(mesh.record.triangles.begin(), mesh.record.triangles.end());
                    break;
                default: break;
            }
            data = mesh.Data();
            if (i / 12 % 3 == 2) {
                TVgObject set = NewSet(kVgAttributeTypeAmbientCoefficient, 0.5f);
                ASSERT_EQ(VgGeometry_SetAttributeSet(triMesh, set), kVgSuccess);
                data.triMeshAttributeSet = set;
                localToWorld = RandomAffine(rng);
            } else {
                ASSERT_EQ(VgTriMesh_SetData(triMesh, &data), kVgSuccess);
            }
            EXPECT_EQ(ZiTriMeshPickCache_Get(triMesh, (const TVgTriMeshData *)ZiObject_PeekData(triMesh)), nullptr)
                << "an edit keeps the hierarchy";
        }
    }
    EXPECT_GT(hits, picks / 2) << "too few hits to compare";
}

TEST_F(TriMeshCachedPickTest, OfTrianglesHitAtOneDistanceTheLastOfferedStaysAlsoThroughTheHierarchy) {
    /* A grid of 512 triangles on z = 0 with uv (0, 0), after one large
     * triangle over all of it with uv (1, 1). Of hits at one distance the
     * pick keeps the one offered last, the grid's: at a point away from the
     * middle the grid's triangle comes first along the hierarchy, so the
     * hierarchy's triangles must be offered in the mesh's order. */
    MeshRecord record;
    std::vector<TVgParam2D> uvs;
    record.points = {{-3, -3, 0}, {3, -3, 0}, {0, 3, 0}};
    uvs = {{1, 1}, {1, 1}, {1, 1}};
    record.triangles = {{{0, 1, 2}}};
    for (int r = 0; r <= 16; ++r)
        for (int c = 0; c <= 16; ++c) {
            record.points.push_back({c / 8.0f - 1.0f, r / 8.0f - 1.0f, 0.0f});
            uvs.push_back({0, 0});
        }
    for (uint32_t r = 0; r < 16; ++r)
        for (uint32_t c = 0; c < 16; ++c) {
            const uint32_t i = 3 + r * 17 + c;
            record.triangles.push_back({{i, i + 1, i + 18}});
            record.triangles.push_back({{i, i + 18, i + 17}});
        }
    record.vertexArrays = {{kVgAttributeTypeSurfaceUV, uvs.data(), nullptr}};
    TVgTriMeshData data = record.Data();
    TVgObject triMesh = Own(VgTriMesh_New(&data));
    for (const Vec3 &at : {Vec3(-0.7, -0.7, 0.0), Vec3(-0.8, 0.3, 0.0), Vec3(0.3, -0.6, 0.0)}) {
        const Eigen::Vector2d window = ToWindow(at);
        const TVgPoint2D point = {(float)window.x(), (float)window.y()};
        const std::vector<HitDetails> immediate =
            Picked(point, [&] { EXPECT_EQ(VgTriMesh_Submit(&data, view), kVgSuccess); });
        ASSERT_EQ(immediate.size(), 1u);
        EXPECT_EQ(immediate[0].uv.u, 0.0f) << "at " << at.transpose();
        for (int again = 0; again < 3; ++again) {
            const std::vector<HitDetails> hits =
                Picked(point, [&] { EXPECT_EQ(VgObject_Submit(triMesh, view), kVgSuccess); });
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_TRUE(SameBits(&hits[0], &immediate[0], sizeof hits[0]))
                << "pick " << again << " at " << at.transpose();
        }
    }
}

TEST_F(TriMeshCachedPickTest, WhereMemoryRunsOutThePickGoesOnWithoutTheHierarchyAndKeepsItsHit) {
    std::mt19937 rng(5);
    RandomMesh mesh(rng);
    TVgTriMeshData data = mesh.Data();
    TVgObject triMesh = Own(VgTriMesh_New(&data));
    const Eigen::Vector2d window = ToWindow(Vec3(0.4, -0.3, 0.3 * std::sin(0.8) * std::cos(0.3)));
    const TVgPoint2D at = {(float)window.x(), (float)window.y()};
    const std::vector<HitDetails> reference = Picked(at, [&] { EXPECT_EQ(VgTriMesh_Submit(&data, view), kVgSuccess); });
    ASSERT_FALSE(reference.empty());
    int kept = 0;
    for (uint32_t n = 1; n < 100; ++n) {
        /* An edit drops the hierarchy; the first pick after it makes none,
         * the second makes one, with allocation n failing. */
        ASSERT_EQ(VgGeometry_SetAttributeSet(triMesh, nullptr), kVgSuccess);
        Picked(at, [&] { EXPECT_EQ(VgObject_Submit(triMesh, view), kVgSuccess); });
        log->Clear();
        TVgStatus status = kVgFailure;
        bool failed = false;
        const std::vector<HitDetails> hits = Picked(at, [&] {
            ZiMemory_FailAllocationAfter(n);
            status = VgObject_Submit(triMesh, view);
            failed = ZiMemory_GetAllocationCount() >= n;
            ZiMemory_FailAllocationAfter(0);
        });
        if (!failed) {
            EXPECT_EQ(status, kVgSuccess);
            EXPECT_TRUE(hits.size() == reference.size() && SameBits(hits.data(), reference.data(), sizeof hits[0]));
            EXPECT_GE(kept, 3) << "the hierarchy's own allocations cost the hit";
            return;
        }
        EXPECT_TRUE(log->HasError(kVgErrorOutOfMemory)) << "allocation " << n;
        if (status != kVgSuccess) continue;
        /* (A hit whose uv's sets could not be made has no uv.) */
        ++kept;
        ASSERT_EQ(hits.size(), reference.size()) << "allocation " << n;
        EXPECT_TRUE(SameBits(&hits[0].distance, &reference[0].distance, sizeof(float)) &&
                    SameBits(&hits[0].xyz, &reference[0].xyz, sizeof(TVgPoint3D)) &&
                    SameBits(&hits[0].normal, &reference[0].normal, sizeof(TVgVector3D)))
            << "allocation " << n;
        /* Later picks do as well, with or without the hierarchy. */
        const std::vector<HitDetails> later =
            Picked(at, [&] { EXPECT_EQ(VgObject_Submit(triMesh, view), kVgSuccess); });
        EXPECT_TRUE(later.size() == reference.size() && SameBits(later.data(), reference.data(), sizeof later[0]));
    }
    ADD_FAILURE() << "the pick takes too many allocations";
}
