/*
 * Trimesh and triangle picks through a view: window-point picks against a
 * brute-force double-precision search over the triangles (distance, point,
 * normal, uv), including triangles that cross the eye plane, and
 * window-rect picks of triangles inside, across and beside the rectangle.
 */
#include "PickViewFixture.h"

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
