/*
 * The independent side of the camera tests: random valid cameras of each
 * kind, and their matrices written in double with Eigen, in the column
 * vector convention (v' = M v), straight from how each space is defined:
 * view space looks along -z with +y up; frustum x and y run from -1 to 1,
 * z from 0 at hither to -1 at yon; the perspective kinds have w = -z / yon;
 * the view port's rectangle is stretched onto the whole square.
 */
#ifndef VG_TEST_CAMERA_REFERENCE_H
#define VG_TEST_CAMERA_REFERENCE_H

#include "VgCamera.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

using Mat4 = Eigen::Matrix4d;
using Vec3 = Eigen::Vector3d;
using Vec4 = Eigen::Vector4d;

inline Vec3 ToEigen(const TVgPoint3D &p) { return Vec3(p.x, p.y, p.z); }
inline Vec3 ToEigen(const TVgVector3D &v) { return Vec3(v.x, v.y, v.z); }

/* A row-vector matrix of the library as the column-vector matrix it is. */
inline Mat4 Column(const TVgMatrix4x4 &m) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r(j, i) = m.value[i][j];
    return r;
}

/* A point through a row-vector matrix, divided by w. */
inline Vec3 Project(const TVgMatrix4x4 &m, const Vec3 &p) {
    Vec4 q = Column(m) * Vec4(p.x(), p.y(), p.z(), 1.0);
    return q.head<3>() / q.w();
}

/* The rotation with the view axes as rows, then the move of the camera
 * location to the origin. */
inline Mat4 RefWorldToView(const TVgCameraPlacement &placement) {
    const Vec3 l = ToEigen(placement.cameraLocation), p = ToEigen(placement.pointOfInterest);
    const Vec3 up = ToEigen(placement.upVector);
    const Vec3 z = (l - p).normalized();
    const Vec3 y = (up - up.dot(z) * z).normalized();
    const Vec3 x = y.cross(z);
    Eigen::Matrix3d r;
    r.row(0) = x;
    r.row(1) = y;
    r.row(2) = z;
    Mat4 m = Mat4::Identity();
    m.topLeftCorner<3, 3>() = r;
    m.topRightCorner<3, 1>() = -r * l;
    return m;
}

/* The extent of the yon plane at distance 1 for a view-angle-aspect camera:
 * the angle spans the picture's shorter side. */
inline void RefHalfTangents(const TVgViewAngleAspectCameraData &c, double *tx, double *ty) {
    const double t = std::tan(c.fov * 0.5);
    if (c.aspectRatioXToY >= 1) {
        *ty = t;
        *tx = t * c.aspectRatioXToY;
    } else {
        *tx = t;
        *ty = t / c.aspectRatioXToY;
    }
}

/* Clip z = (z + h) / (Y - h) and w = -z / Y give frustum z 0 at -h, -1 at -Y. */
inline Mat4 RefPerspectiveDepth(double h, double Y) {
    Mat4 m = Mat4::Zero();
    m(2, 2) = 1.0 / (Y - h);
    m(2, 3) = h / (Y - h);
    m(3, 2) = -1.0 / Y;
    return m;
}

inline Mat4 RefViewToFrustum(const TVgViewAngleAspectCameraData &c) {
    double tx, ty;
    RefHalfTangents(c, &tx, &ty);
    const double Y = c.cameraData.range.yon;
    Mat4 m = RefPerspectiveDepth(c.cameraData.range.hither, Y);
    m(0, 0) = 1.0 / (Y * tx);
    m(1, 1) = 1.0 / (Y * ty);
    return m;
}

/* On the view plane (z = -d) the rectangle of centre (cx, cy) and half
 * sizes (hw, hh) fills the square: x_f w = (x d + z cx) / (Y hw). */
inline Mat4 RefViewToFrustum(const TVgViewPlaneCameraData &c) {
    const double Y = c.cameraData.range.yon, d = c.viewPlane;
    Mat4 m = RefPerspectiveDepth(c.cameraData.range.hither, Y);
    m(0, 0) = d / (Y * c.halfWidthAtViewPlane);
    m(0, 2) = c.centerXOnViewPlane / (Y * c.halfWidthAtViewPlane);
    m(1, 1) = d / (Y * c.halfHeightAtViewPlane);
    m(1, 2) = c.centerYOnViewPlane / (Y * c.halfHeightAtViewPlane);
    return m;
}

inline Mat4 RefViewToFrustum(const TVgOrthographicCameraData &c) {
    const double h = c.cameraData.range.hither, Y = c.cameraData.range.yon;
    const double l = c.left, r = c.right, t = c.top, b = c.bottom;
    Mat4 m = Mat4::Identity();
    m(0, 0) = 2 / (r - l);
    m(0, 3) = -(r + l) / (r - l);
    m(1, 1) = 2 / (t - b);
    m(1, 3) = -(t + b) / (t - b);
    m(2, 2) = 1 / (Y - h);
    m(2, 3) = h / (Y - h);
    return m;
}

/* x' = (x - ox) 2 / W - 1 and y' = (y - (oy - H)) 2 / H - 1, in clip
 * coordinates (scaled by w). */
inline Mat4 RefViewPort(const TVgCameraViewPort &v) {
    Mat4 m = Mat4::Identity();
    m(0, 0) = 2.0 / v.width;
    m(0, 3) = -2.0 * v.origin.x / v.width - 1.0;
    m(1, 1) = 2.0 / v.height;
    m(1, 3) = -2.0 * (v.origin.y - v.height) / v.height - 1.0;
    return m;
}

/* The corners of the seen volume in view space, at hither (z = -h) then
 * yon; index bits 1 and 2 pick +x and +y. */
inline Vec3 RefCorner(const TVgViewAngleAspectCameraData &c, int i) {
    double tx, ty;
    RefHalfTangents(c, &tx, &ty);
    const double s = (i & 4) ? c.cameraData.range.yon : c.cameraData.range.hither;
    return Vec3((i & 1 ? 1 : -1) * s * tx, (i & 2 ? 1 : -1) * s * ty, -s);
}
inline Vec3 RefCorner(const TVgViewPlaneCameraData &c, int i) {
    const double s = ((i & 4) ? c.cameraData.range.yon : c.cameraData.range.hither) / c.viewPlane;
    return Vec3(s * (c.centerXOnViewPlane + (i & 1 ? 1 : -1) * c.halfWidthAtViewPlane),
                s * (c.centerYOnViewPlane + (i & 2 ? 1 : -1) * c.halfHeightAtViewPlane), -s * c.viewPlane);
}
inline Vec3 RefCorner(const TVgOrthographicCameraData &c, int i) {
    const double s = (i & 4) ? c.cameraData.range.yon : c.cameraData.range.hither;
    return Vec3(i & 1 ? c.right : c.left, i & 2 ? c.top : c.bottom, -s);
}
inline Vec3 RefCornerInFrustum(int i) { return Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? -1 : 0); }

/* Random valid cameras: placements kept away from degenerate ones, depth
 * ratios up to 500. */
class RandomCameras {
public:
    explicit RandomCameras(uint32_t seed) : rng_(seed) {}
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    TVgCameraData Data(bool wholeSquare) {
        TVgCameraData d;
        Vec3 l, p, up;
        do {
            l = Vec3(Uniform(-50, 50), Uniform(-50, 50), Uniform(-50, 50));
            p = Vec3(Uniform(-50, 50), Uniform(-50, 50), Uniform(-50, 50));
            up = Vec3(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
        } while ((l - p).norm() < 1 || up.norm() < 0.2 || up.normalized().cross((l - p).normalized()).norm() < 0.1);
        up.normalize();
        d.placement = {{(float)l.x(), (float)l.y(), (float)l.z()},
                       {(float)p.x(), (float)p.y(), (float)p.z()},
                       {(float)up.x(), (float)up.y(), (float)up.z()}};
        d.range.hither = Uniform(0.1f, 5);
        d.range.yon = d.range.hither * Uniform(2, 500);
        if (wholeSquare)
            d.viewPort = {{-1, 1}, 2, 2};
        else
            d.viewPort = {{Uniform(-1, 1), Uniform(-1, 1)}, Uniform(0.2f, 2), Uniform(0.2f, 2)};
        return d;
    }
    TVgViewAngleAspectCameraData ViewAngleAspect(bool wholeSquare) {
        return {Data(wholeSquare), Uniform(0.2f, 2.8f), Uniform(0.3f, 3)};
    }
    TVgViewPlaneCameraData ViewPlane(bool wholeSquare) {
        return {Data(wholeSquare), Uniform(0.5f, 10), Uniform(0.2f, 5),
                Uniform(0.2f, 5),  Uniform(-2, 2),    Uniform(-2, 2)};
    }
    TVgOrthographicCameraData Orthographic(bool wholeSquare) {
        TVgOrthographicCameraData c;
        c.cameraData = Data(wholeSquare);
        c.left = Uniform(-10, 10);
        c.right = c.left + Uniform(0.5f, 20);
        c.bottom = Uniform(-10, 10);
        c.top = c.bottom + Uniform(0.5f, 20);
        return c;
    }

private:
    std::mt19937 rng_;
};

/* Each element within tol of the reference, relative to the element and to
 * a thousandth of the largest element (float rounding of the whole). */
inline ::testing::AssertionResult MatrixNear(const TVgMatrix4x4 &ours, const Mat4 &referenceColumn, double tol) {
    const Mat4 m = Column(ours);
    const double scale = referenceColumn.cwiseAbs().maxCoeff();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double want = referenceColumn(i, j), got = m(i, j);
            if (!(std::abs(got - want) <= tol * (std::abs(want) + 1e-3 * scale)))
                return ::testing::AssertionFailure() << "column-form element (" << i << ", " << j << ") is " << got
                                                     << ", reference " << want << "\nours (column form):\n"
                                                     << m << "\nreference:\n"
                                                     << referenceColumn;
        }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult PointNear(const Vec3 &got, const Vec3 &want, double tol) {
    if ((got - want).cwiseAbs().maxCoeff() <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.transpose() << ") instead of (" << want.transpose() << ")";
}

#endif
