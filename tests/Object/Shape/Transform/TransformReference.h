/*
 * The independent side of the transform tests: each kind's matrix written
 * with Eigen in the column vector convention (v' = M v) from what the kind
 * means (a rotation about an axis through a point, a scale, a quaternion's
 * rotation), and random records of every kind.
 */
#ifndef VG_TEST_TRANSFORM_REFERENCE_H
#define VG_TEST_TRANSFORM_REFERENCE_H

#include "VgTransform.h"

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

using Mat4 = Eigen::Matrix4d;
using Vec3 = Eigen::Vector3d;

/* A row-vector matrix of the library as the column-vector matrix it is. */
inline Mat4 Column(const TVgMatrix4x4 &m) {
    /* The library multiplies row vectors from the left, Eigen column vectors from the right, so
       the same transform is the transpose. A move along x stored in value[3][0] lands in r(0, 3). */
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r(j, i) = m.value[i][j];
    return r;
}

/* Whatever is neither X nor Y counts as Z, so the reference has no notion of a bad axis. Compare
   it only with records whose axis is valid. */
inline Vec3 Axis(TVgAxis axis) {
    return axis == kVgAxisX ? Vec3::UnitX() : axis == kVgAxisY ? Vec3::UnitY() : Vec3::UnitZ();
}

/* A rotation by the angle about the direction, through the point. */
inline Mat4 RefRotation(const Vec3 &through, const Vec3 &direction, double radians) {
    /* The product acts from right to left: move the point to the origin, rotate, move back. For a
       quarter turn about z through (1, 0, 0), the point (2, 0, 0) becomes (1, 0, 0), then (0, 1,
       0), then (1, 1, 0). Eigen's AngleAxis expects a unit axis, hence the normalizing. */
    Eigen::Affine3d a = Eigen::Translation3d(through) * Eigen::AngleAxisd(radians, direction.normalized()) *
                        Eigen::Translation3d(-through);
    return a.matrix();
}

/* One transform of any kind, as a record the test keeps. */
struct AnyTransform {
    /* Decides which one of the records below counts. The others may hold values too, as they do
       after RandomTransforms::Next, and are ignored. */
    TVgObjectType kind;
    TVgMatrix4x4 matrix;
    TVgRotateTransformData rotate;
    TVgRotateAboutPointTransformData aboutPoint;
    TVgRotateAboutAxisTransformData aboutAxis;
    TVgVector3D vector; /* scale or translate */
    /* The scalar part w comes first in this record, so {0, 1, 0, 0} is a half turn about x. */
    TVgQuaternion quaternion;

    /* Points into this object, so the result is good only as long as the object lives and stays in
       place. */
    const void *Data() const {
        switch (kind) {
            case kVgTransformTypeMatrix: return &matrix;
            case kVgTransformTypeRotate: return &rotate;
            case kVgTransformTypeRotateAboutPoint: return &aboutPoint;
            case kVgTransformTypeRotateAboutAxis: return &aboutAxis;
            case kVgTransformTypeQuaternion: return &quaternion;
            /* Scale and translate share the vector. A reset ends up here too, though it has no
               record of its own. */
            default: return &vector;
        }
    }

    Mat4 Reference() const {
        /* Scale, translate and quaternion overwrite only their part of the identity; a reset
           returns it unchanged through the default. */
        Mat4 m = Mat4::Identity();
        switch (kind) {
            case kVgTransformTypeMatrix: return Column(matrix);
            case kVgTransformTypeRotate: return RefRotation(Vec3::Zero(), Axis(rotate.axis), rotate.radians);
            case kVgTransformTypeRotateAboutPoint:
                return RefRotation(Vec3(aboutPoint.about.x, aboutPoint.about.y, aboutPoint.about.z),
                                   Axis(aboutPoint.axis), aboutPoint.radians);
            case kVgTransformTypeRotateAboutAxis:
                return RefRotation(Vec3(aboutAxis.origin.x, aboutAxis.origin.y, aboutAxis.origin.z),
                                   Vec3(aboutAxis.orientation.x, aboutAxis.orientation.y, aboutAxis.orientation.z),
                                   aboutAxis.radians);
            case kVgTransformTypeScale: m.diagonal() << vector.x, vector.y, vector.z, 1; return m;
            case kVgTransformTypeTranslate: m.topRightCorner<3, 1>() = Vec3(vector.x, vector.y, vector.z); return m;
            case kVgTransformTypeQuaternion:
                /* Eigen's constructor takes w first as well. The conversion does not normalize, so
                   the quaternion should already be of unit length. */
                m.topLeftCorner<3, 3>() =
                    Eigen::Quaterniond(quaternion.w, quaternion.x, quaternion.y, quaternion.z).toRotationMatrix();
                return m;
            default: return m;
        }
    }
};

/* A transform object of the kind with the record, through its export. */
inline TVgObject NewTransform(const AnyTransform &t) {
    /* A kind without a case of its own silently becomes a reset. A new kind therefore needs an
       entry here, in SubmitImmediate and in AnyTransform. */
    switch (t.kind) {
        case kVgTransformTypeMatrix: return VgMatrixTransform_New(&t.matrix);
        case kVgTransformTypeRotate: return VgRotateTransform_New(&t.rotate);
        case kVgTransformTypeRotateAboutPoint: return VgRotateAboutPointTransform_New(&t.aboutPoint);
        case kVgTransformTypeRotateAboutAxis: return VgRotateAboutAxisTransform_New(&t.aboutAxis);
        case kVgTransformTypeScale: return VgScaleTransform_New(&t.vector);
        case kVgTransformTypeTranslate: return VgTranslateTransform_New(&t.vector);
        case kVgTransformTypeQuaternion: return VgQuaternionTransform_New(&t.quaternion);
        default: return VgResetTransform_New();
    }
}

/* The record submitted without an object. */
inline TVgStatus SubmitImmediate(const AnyTransform &t, TVgObject view) {
    switch (t.kind) {
        case kVgTransformTypeMatrix: return VgMatrixTransform_Submit(&t.matrix, view);
        case kVgTransformTypeRotate: return VgRotateTransform_Submit(&t.rotate, view);
        case kVgTransformTypeRotateAboutPoint: return VgRotateAboutPointTransform_Submit(&t.aboutPoint, view);
        case kVgTransformTypeRotateAboutAxis: return VgRotateAboutAxisTransform_Submit(&t.aboutAxis, view);
        case kVgTransformTypeScale: return VgScaleTransform_Submit(&t.vector, view);
        case kVgTransformTypeTranslate: return VgTranslateTransform_Submit(&t.vector, view);
        case kVgTransformTypeQuaternion: return VgQuaternionTransform_Submit(&t.quaternion, view);
        default: return VgResetTransform_Submit(view);
    }
}

/* All state is in the generator, so a seed gives the same run again with the same build. Several
   draws appear as arguments of one call, whose order C++ leaves to the compiler, so another
   compiler may see other values. */
class RandomTransforms {
public:
    explicit RandomTransforms(uint32_t seed) : rng_(seed) {}
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    /* The distribution includes both ends, hence n - 1: Below(3) gives 0, 1 or 2. n must be at
       least 1. */
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    TVgVector3D Unit() {
        Vec3 v;
        /* Short vectors are drawn again, because dividing by a length near 0 would blow up
           rounding errors. */
        do v = Vec3(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
        while (v.norm() < 0.2);
        v.normalize();
        return {(float)v.x(), (float)v.y(), (float)v.z()};
    }

    /* Invertible and well conditioned: a reset, rotations, scales between
     * 0.5 and 2, moves and near-identity matrices. */
    AnyTransform Next(bool withReset = true) {
        /* Reset has to stay last: drawing below 7 instead of 8 is what leaves it out. */
        static const TVgObjectType kinds[] = {
            kVgTransformTypeMatrix,          kVgTransformTypeRotate, kVgTransformTypeRotateAboutPoint,
            kVgTransformTypeRotateAboutAxis, kVgTransformTypeScale,  kVgTransformTypeTranslate,
            kVgTransformTypeQuaternion,      kVgTransformTypeReset};
        AnyTransform t = {};
        t.kind = kinds[Below(withReset ? 8 : 7)];
        /* The fourth column stays 0, 0, 0, 1, so the matrix is affine with its move in the last
           row. In the upper 3x3 the diagonal is at least 0.7 and the other two entries of a row
           add up to at most 0.6, which keeps it invertible. */
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                t.matrix.value[i][j] = (i == j ? 1.0f : 0.0f) + (j < 3 ? Uniform(-0.3f, 0.3f) : 0);
        t.rotate = {(TVgAxis)Below(3), Uniform(-3, 3)};
        t.aboutPoint = {(TVgAxis)Below(3), Uniform(-3, 3), {Uniform(-2, 2), Uniform(-2, 2), Uniform(-2, 2)}};
        t.aboutAxis = {{Uniform(-2, 2), Uniform(-2, 2), Uniform(-2, 2)}, Unit(), Uniform(-3, 3)};
        /* Scale factors stay clear of 0 and of negative values, which the library reports, so
           tests that expect a silent log can use these records. */
        if (t.kind == kVgTransformTypeScale)
            t.vector = {Uniform(0.5f, 2), Uniform(0.5f, 2), Uniform(0.5f, 2)};
        else
            t.vector = {Uniform(-2, 2), Uniform(-2, 2), Uniform(-2, 2)};
        const TVgVector3D axis = Unit();
        const float half = Uniform(-1.5f, 1.5f);
        /* The angle goes in by its half: the cosine as w, the sine along the unit axis. That gives
           unit length, and turns of up to 3 radians either way. */
        t.quaternion = {std::cos(half), axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half)};
        return t;
    }

private:
    std::mt19937 rng_;
};

inline ::testing::AssertionResult MatrixNear(const TVgMatrix4x4 &ours, const Mat4 &referenceColumn, double tol) {
    const Mat4 m = Column(ours);
    /* The tolerance is absolute while the reference's entries stay within 1 and grows with the
       largest one beyond that: with 1e-5 and a largest entry of 4, a difference of 4e-5 still
       passes. */
    const double scale = std::max(1.0, referenceColumn.cwiseAbs().maxCoeff());
    if ((m - referenceColumn).cwiseAbs().maxCoeff() <= tol * scale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "ours (column form):\n" << m << "\nreference:\n" << referenceColumn;
}

#endif
