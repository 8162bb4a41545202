/*
 * A view for picking geometries: a 200 x 100 pixmap draw context and a
 * view-angle-aspect camera at (0, 0, 5) looking down -z, with picking loops
 * run through the pick renderer, and the independent double-precision
 * arithmetic the picks are checked against.
 */
#ifndef VG_TEST_PICK_VIEW_FIXTURE_H
#define VG_TEST_PICK_VIEW_FIXTURE_H

#include "GeometryFixture.h"
#include "MinimalRenderer.h"

#include "Object/Shape/Camera/Camera.h"
#include "Object/View/View.h"

#include <Eigen/Dense>

#include <functional>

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

    std::vector<uint32_t> pixels;
    TVgObject drawContext = nullptr, view = nullptr, camera = nullptr;
    Mat4 toFrustum;
};

#endif
