/*
 * A view for picking geometries: a 200 x 100 pixmap draw context and a
 * view-angle-aspect camera at (0, 0, 5) looking down -z, with picking loops
 * run through the pick renderer, and the independent double-precision
 * arithmetic the picks are checked against: a brute-force search of the
 * nearest hit over a surface's triangles.
 */
#ifndef VG_TEST_PICK_VIEW_FIXTURE_H
#define VG_TEST_PICK_VIEW_FIXTURE_H

#include "GeometryFixture.h"
#include "MinimalRenderer.h"

#include "Object/Shape/Camera/Camera.h"
#include "Object/View/View.h"

#include <Eigen/Dense>

#include <functional>
#include <random>

using Mat4 = Eigen::Matrix4d;
using Vec3 = Eigen::Vector3d;

inline Mat4 ToEigen(const TVgMatrix4x4 &m) {
    Mat4 e;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) e(r, c) = m.value[r][c];
    return e;
}
inline TVgMatrix4x4 FromEigen(const Mat4 &e) {
    TVgMatrix4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.value[r][c] = (float)e(r, c);
    return m;
}
/* Row vectors: p' = [p 1] M. */
inline Eigen::Vector4d Homogeneous(const Vec3 &p, const Mat4 &m) {
    return (Eigen::RowVector4d(p.x(), p.y(), p.z(), 1.0) * m).transpose();
}
inline Vec3 TransformPoint(const Vec3 &p, const Mat4 &m) {
    Eigen::Vector4d h = Homogeneous(p, m);
    return h.head<3>() / h.w();
}
inline Vec3 ToVec(const TVgPoint3D &p) { return Vec3(p.x, p.y, p.z); }
inline Vec3 ToVec(const TVgVector3D &p) { return Vec3(p.x, p.y, p.z); }
inline TVgPoint3D ToPoint(const Vec3 &v) { return TVgPoint3D{(float)v.x(), (float)v.y(), (float)v.z()}; }

/* Moller-Trumbore in double: the ray parameter t and the weights of the
 * second and third corners; false only for a ray parallel to the plane. */
inline bool MollerTrumbore(const Vec3 &origin, const Vec3 &direction, const Vec3 &a, const Vec3 &b, const Vec3 &c,
                           double *t, double *u, double *v, double *cosine) {
    const Vec3 e1 = b - a, e2 = c - a, p = direction.cross(e2);
    const double det = e1.dot(p);
    *cosine = std::abs(e1.cross(e2).normalized().dot(direction.normalized()));
    if (det == 0.0) return false;
    const Vec3 s = origin - a, q = s.cross(e1);
    *u = s.dot(p) / det;
    *v = direction.dot(q) / det;
    *t = e2.dot(q) / det;
    return true;
}

/* One triangle of a surface in local coordinates, as a window-point pick
 * must see it: normals and uvs per corner where the surface has them. */
struct PickTriangle {
    Vec3 corners[3];
    bool hasNormals = false, hasUvs = false;
    Vec3 normals[3];
    Eigen::Vector2d uvs[3];
};

/* What a window-point pick must report. */
struct ExpectedHit {
    bool ambiguous = false, hit = false;
    uint32_t triangle = 0;
    double distance = 0;
    Vec3 point, normal;
    bool hasUv = false;
    Eigen::Vector2d uv;
};

constexpr TVgPickDetailMasks kAllPickDetails = kVgPickDetailMaskXYZ | kVgPickDetailMaskDistance |
                                               kVgPickDetailMaskNormal | kVgPickDetailMaskUV | kVgPickDetailMaskObject;

/* Loose triangles in front of the camera and large ones with a corner
 * behind the eye, in the local space of a rotated, scaled and moved
 * transform, with a unit normal and a uv at every corner. */
struct PickScene {
    Mat4 localToWorld;
    std::vector<PickTriangle> triangles;
    uint32_t crossingFirst; /* the triangles from here cross the eye plane */
};

inline PickScene RandomPickScene(std::mt19937 &rng) {
    std::uniform_real_distribution<double> across(-3.0, 3.0), depth(-6.0, 3.0), size(0.3, 1.5), unit(-1.0, 1.0),
        param(0.0, 1.0);
    PickScene scene;
    scene.localToWorld = Mat4::Identity();
    scene.localToWorld.topLeftCorner<3, 3>() =
        1.3 * Eigen::AngleAxisd(0.3, Vec3(0.2, 1.0, 0.1).normalized()).toRotationMatrix().transpose();
    scene.localToWorld.row(3) << 0.2, -0.1, 0.4, 1.0;
    const Mat4 worldToLocal = scene.localToWorld.inverse();
    auto add = [&](const Vec3 &a, const Vec3 &b, const Vec3 &c) {
        PickTriangle t;
        t.hasNormals = t.hasUvs = true;
        const Vec3 *world[3] = {&a, &b, &c};
        for (int i = 0; i < 3; ++i) {
            /* Single precision, as the surfaces hold them. */
            t.corners[i] = ToVec(ToPoint(TransformPoint(*world[i], worldToLocal)));
            t.normals[i] = ToVec(ToPoint(Vec3(unit(rng), unit(rng), unit(rng) + 2.0).normalized()));
            t.uvs[i] = Eigen::Vector2d((float)param(rng), (float)param(rng));
        }
        scene.triangles.push_back(t);
    };
    for (int i = 0; i < 40; ++i) {
        const Vec3 c(across(rng), across(rng) * 0.6, depth(rng));
        add(c + Vec3(size(rng), 0.2 * size(rng), 0.3), c + Vec3(-size(rng), size(rng), -0.2),
            c + Vec3(0.1, -size(rng), 0.1));
    }
    scene.crossingFirst = (uint32_t)scene.triangles.size();
    for (int i = 0; i < 6; ++i) {
        const double x = across(rng) * 0.4, y = across(rng) * 0.2, z = -2.0 - i * 0.7;
        add(Vec3(x - 4, y - 3, z), Vec3(x + 4, y - 2, z + 0.5), Vec3(x, y + 1, 9.0));
    }
    return scene;
}

class PickViewTest : public GeometryTest {
protected:
    static constexpr uint32_t kWidth = 200, kHeight = 100;

    void SetUp() override {
        GeometryTest::SetUp();
        pixels.assign(kWidth * kHeight, 0);
        TVgPixmapDrawContextData data = {};
        data.pixmap = {pixels.data(),     kWidth,       kHeight,        kWidth * 4, 32,
                       kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        drawContext = Own(VgPixmapDrawContext_New(&data));
        view = Own(VgView_New());
        ASSERT_TRUE(drawContext && view);
        ASSERT_EQ(VgView_SetDrawContext(view, drawContext), kVgSuccess);
        TVgViewAngleAspectCameraData camera = {};
        camera.cameraData.placement = {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}};
        camera.cameraData.range = {1.0f, 100.0f};
        camera.cameraData.viewPort = {{-1, 1}, 2, 2};
        camera.fov = 1.0f;
        camera.aspectRatioXToY = 2.0f;
        UseCamera(VgViewAngleAspectCamera_New(&camera));
    }
    void UseCamera(TVgObject made) {
        ASSERT_NE(made, nullptr);
        camera = Own(made);
        ASSERT_EQ(VgView_SetCamera(view, camera), kVgSuccess);
        TVgMatrix4x4 worldToFrustum;
        ASSERT_EQ(ZiCamera_GetWorldToFrustum(camera, &worldToFrustum), kVgSuccess);
        toFrustum = ToEigen(worldToFrustum);
    }
    TVgObject PointPick(float x, float y, TVgPickDetailMasks mask) {
        TVgWindowPointPickData data = {{kVgPickSortNearToFar, mask, 0}, {x, y}, 0.0f, 0.0f};
        return Own(ZiWindowPointPick_New(&data));
    }
    TVgObject RectPick(TVgArea rect) {
        TVgWindowRectPickData data = {{kVgPickSortNone, kVgPickDetailMaskObject, 0}, rect};
        return Own(ZiWindowRectPick_New(&data));
    }
    /* One picking loop of the pick with what submit submits. */
    void Pick(TVgObject pick, const std::function<void()> &submit) {
        ASSERT_EQ(ZiView_StartPicking(view, pick), kVgSuccess);
        submit();
        ASSERT_EQ(ZiView_EndPicking(view), kVgViewStatusDone);
    }
    /* One loop of a renderer class of the type (registered with the
     * metahandler the first time) with what submit submits. */
    void Loop(TVgObject inView, TVgObjectType type, TVgXMetaHandler meta, const std::function<void()> &submit) {
        TVgXObjectClass c = ZiObjectHierarchy_FindClassByType(type);
        if (c == nullptr)
            c = ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeRenderer, type, nullptr, meta, nullptr, 0, 0);
        ASSERT_NE(c, nullptr);
        TVgObject renderer = Own(ZmObject_New(c, nullptr));
        ASSERT_EQ(ZiView_Start(inView, renderer), kVgSuccess);
        submit();
        ASSERT_EQ(ZiView_End(inView, nullptr), kVgViewStatusDone);
    }
    uint32_t Hits(TVgObject pick) {
        uint32_t n = 0;
        ZiPick_GetNumHits(pick, &n);
        return n;
    }
    /* The window point a world point lands on. */
    Eigen::Vector2d ToWindow(const Vec3 &world) const {
        Eigen::Vector4d h = Homogeneous(world, toFrustum);
        return Eigen::Vector2d((h.x() / h.w() + 1.0) * 0.5 * kWidth, (1.0 - h.y() / h.w()) * 0.5 * kHeight);
    }
    /* Inside the pick depth range, as the picks test it (undivided z). */
    bool InDepth(const Vec3 &world, double margin) const {
        Eigen::Vector4d h = Homogeneous(world, toFrustum);
        return h.w() > margin && h.z() < -margin && h.z() > -1.0 + margin;
    }
    bool OutOfDepth(const Vec3 &world, double margin) const {
        Eigen::Vector4d h = Homogeneous(world, toFrustum);
        return h.w() < -margin || h.z() > margin || h.z() < -1.0 - margin;
    }

    /* The nearest clear hit of the ray over every triangle; ambiguous when a
     * triangle lies within the tolerances of an edge, the plane, the depth
     * range or another hit's distance. The normal is the corners' normals
     * weighted at the hit, or the face normal. */
    ExpectedHit BruteForce(const std::vector<PickTriangle> &triangles, const Mat4 &localToWorld, const Vec3 &origin,
                           const Vec3 &direction) const {
        ExpectedHit e;
        const Mat4 normalMatrix = localToWorld.inverse().transpose();
        std::vector<double> distances;
        for (uint32_t t = 0; t < triangles.size(); ++t) {
            const PickTriangle &triangle = triangles[t];
            Vec3 w[3];
            for (int i = 0; i < 3; ++i) w[i] = TransformPoint(triangle.corners[i], localToWorld);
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
            const Vec3 *c = triangle.corners;
            Vec3 n = (c[1] - c[0]).cross(c[2] - c[1]).normalized();
            e.uv = Eigen::Vector2d::Zero();
            if (triangle.hasNormals) n = Vec3::Zero();
            for (int i = 0; i < 3; ++i) {
                if (triangle.hasNormals) n += weights[i] * triangle.normals[i];
                e.uv += weights[i] * triangle.uvs[i];
            }
            e.hasUv = triangle.hasUvs;
            const Eigen::Vector4d wn = (Eigen::RowVector4d(n.x(), n.y(), n.z(), 0.0) * normalMatrix).transpose();
            e.normal = wn.head<3>().normalized();
        }
        for (double d : distances)
            if (d != e.distance && std::abs(d - e.distance) < 1e-3 * e.distance) e.ambiguous = true;
        return e;
    }
    /* The world ray of a window-point pick after its loop. */
    void PickRay(TVgObject pick, Vec3 *origin, Vec3 *direction) {
        TVgWindowPointPickPrivate *wp = nullptr;
        ASSERT_EQ(ZiPick_GetPrivates(pick, kVgPickTypeWindowPoint, nullptr, (void **)&wp), kVgSuccess);
        *origin = ToVec(wp->ray.origin);
        *direction = ToVec(wp->ray.direction);
    }
    /* Whether the pick's one hit (or none) is the expected one. */
    ::testing::AssertionResult SameHit(TVgObject pick, const ExpectedHit &e, TVgObject object,
                                       TVgPickDetailMasks mask) {
        if (Hits(pick) != (e.hit ? 1u : 0u)) return ::testing::AssertionFailure() << Hits(pick) << " hits";
        if (!e.hit) return ::testing::AssertionSuccess();
        const TVgHitDataPrivate *hit = ZiPick_GetHit(pick, 0);
        /* No uv where the surface has none, no object for immediate data. */
        const TVgPickDetailMasks uv = e.hasUv ? kVgPickDetailMaskUV : 0;
        const TVgPickDetailMasks named = object ? kVgPickDetailMaskObject : 0;
        const TVgPickDetailMasks expected = mask & ~(kVgPickDetailMaskUV | kVgPickDetailMaskObject);
        if ((hit->data.validMask & mask) != (expected | (mask & (uv | named))))
            return ::testing::AssertionFailure() << "details " << hit->data.validMask;
        if (hit->data.object != object) return ::testing::AssertionFailure() << "object";
        if (std::abs(hit->data.distance - e.distance) > 1e-4 * e.distance)
            return ::testing::AssertionFailure() << "distance " << hit->data.distance << " not " << e.distance;
        if ((ToVec(hit->data.xyzPoint) - e.point).norm() > 1e-3) return ::testing::AssertionFailure() << "point";
        if ((mask & kVgPickDetailMaskNormal) && (ToVec(hit->data.normal) - e.normal).norm() > 1e-3)
            return ::testing::AssertionFailure()
                   << "normal " << ToVec(hit->data.normal).transpose() << " not " << e.normal.transpose();
        if (uv && (mask & kVgPickDetailMaskUV) &&
            (std::abs(hit->uv.u - e.uv.x()) > 1e-3 || std::abs(hit->uv.v - e.uv.y()) > 1e-3))
            return ::testing::AssertionFailure() << "uv";
        return ::testing::AssertionSuccess();
    }

    /* Window-point picks at random window points of what submit submits
     * under the scene's transform, each against the brute force over the
     * triangles the pick must see (by default the scene's). */
    void ExpectPicksAgreeWithBruteForce(const PickScene &scene, const std::function<void()> &submit, TVgObject object,
                                        std::mt19937 &rng, TVgPickDetailMasks mask = kAllPickDetails,
                                        const std::vector<PickTriangle> *seen = nullptr) {
        const TVgMatrix4x4 m = FromEigen(scene.localToWorld);
        std::uniform_real_distribution<float> wx(0.0f, (float)kWidth), wy(0.0f, (float)kHeight);
        int compared = 0, hits = 0, crossingHits = 0;
        for (int i = 0; i < 300; ++i) {
            const float x = wx(rng), y = wy(rng);
            TVgObject pick = PointPick(x, y, mask);
            Pick(pick, [&] {
                EXPECT_EQ(VgMatrixTransform_Submit(&m, view), kVgSuccess);
                submit();
            });
            Vec3 origin = Vec3::Zero(), direction = Vec3::UnitZ();
            PickRay(pick, &origin, &direction);
            /* The ray runs through the pick point on the window. */
            const Eigen::Vector2d onWindow = ToWindow(origin + 7.0 * direction);
            ASSERT_NEAR(onWindow.x(), x, 1e-2) << "pick " << i;
            ASSERT_NEAR(onWindow.y(), y, 1e-2) << "pick " << i;
            const ExpectedHit e = BruteForce(seen ? *seen : scene.triangles, scene.localToWorld, origin, direction);
            if (e.ambiguous) continue;
            ++compared;
            ASSERT_TRUE(SameHit(pick, e, object, mask)) << "pick " << i << " at " << x << ", " << y;
            hits += e.hit;
            crossingHits += e.hit && e.triangle >= scene.crossingFirst;
        }
        EXPECT_GT(compared, 250);
        EXPECT_GT(hits, 60);
        EXPECT_GT(crossingHits, 5) << "triangles crossing the eye plane were hit";
    }

    std::vector<uint32_t> pixels;
    TVgObject drawContext = nullptr, view = nullptr, camera = nullptr;
    Mat4 toFrustum;
};

#endif
