/*
 * The independent arithmetic the NURB tests check against, all in double:
 * B-spline basis functions by the Cox-de Boor recursion on a chosen span,
 * rational curves and tensor-product patches from them, Bernstein
 * polynomials for Bezier polygons and nets, and random valid curves and
 * patches.
 */
#ifndef VG_TEST_NURBS_REFERENCE_H
#define VG_TEST_NURBS_REFERENCE_H

#include "VgTypes.h"

#include <Eigen/Dense>

#include <cmath>
#include <random>
#include <vector>

namespace nurbs_reference {

using Vec4 = Eigen::Vector4d;

/* The k basis functions of order k that are non-zero on span s
 * (knots[s] <= t <= knots[s + 1]), N[s - k + 1 .. s]. */
inline std::vector<double> Basis(const std::vector<float> &knots, int s, int k, double t) {
    const int m = (int)knots.size();
    std::vector<double> N(m, 0.0);
    N[s] = 1.0;
    for (int order = 2; order <= k; ++order)
        for (int i = s - order + 1; i <= s; ++i) {
            double value = 0.0;
            const double d0 = (double)knots[i + order - 1] - knots[i];
            const double d1 = (double)knots[i + order] - knots[i + 1];
            if (d0 > 0) value += (t - knots[i]) / d0 * N[i];
            if (d1 > 0) value += ((double)knots[i + order] - t) / d1 * N[i + 1];
            N[i] = value;
        }
    return std::vector<double>(N.begin() + (s - k + 1), N.begin() + s + 1);
}

inline Vec4 H(const TVgRationalPoint4D &p) { return Vec4(p.x, p.y, p.z, p.w); }

/* The homogeneous curve point on span s. */
inline Vec4 CurveH(const std::vector<TVgRationalPoint4D> &points, const std::vector<float> &knots, int k, int s,
                   double t) {
    const std::vector<double> N = Basis(knots, s, k, t);
    Vec4 c = Vec4::Zero();
    for (int i = 0; i < k; ++i) c += N[i] * H(points[s - k + 1 + i]);
    return c;
}
inline Eigen::Vector3d Project(const Vec4 &h) { return h.head<3>() / h.w(); }

/* The homogeneous patch point on span (su, sv): rows are v. */
inline Vec4 PatchH(const std::vector<TVgRationalPoint4D> &points, uint32_t columns, const std::vector<float> &uKnots,
                   const std::vector<float> &vKnots, int ku, int kv, int su, int sv, double u, double v) {
    const std::vector<double> Nu = Basis(uKnots, su, ku, u), Nv = Basis(vKnots, sv, kv, v);
    Vec4 c = Vec4::Zero();
    for (int j = 0; j < kv; ++j)
        for (int i = 0; i < ku; ++i) c += Nv[j] * Nu[i] * H(points[(sv - kv + 1 + j) * columns + (su - ku + 1 + i)]);
    return c;
}

inline double Bernstein(int n, int i, double s) {
    double binomial = 1.0;
    for (int j = 1; j <= i; ++j) binomial = binomial * (n - i + j) / j;
    return binomial * std::pow(s, i) * std::pow(1.0 - s, n - i);
}

/* A knot vector of count values for order k: clamped ends, interior values
 * with repeats below the order, at least one non-empty span. */
inline std::vector<float> RandomKnots(std::mt19937 &rng, int k, int numPoints) {
    std::uniform_real_distribution<float> step(0.2f, 1.5f);
    std::uniform_int_distribution<int> repeat(1, k > 2 ? k - 1 : 1);
    std::vector<float> knots(k, 0.0f);
    float at = 0.0f;
    while ((int)knots.size() < numPoints) {
        at += step(rng);
        for (int r = repeat(rng); r > 0 && (int)knots.size() < numPoints; --r) knots.push_back(at);
    }
    at += step(rng);
    for (int i = 0; i < k; ++i) knots.push_back(at);
    return knots;
}

inline std::vector<TVgRationalPoint4D> RandomPoints(std::mt19937 &rng, size_t n) {
    std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f), weight(0.3f, 3.0f);
    std::vector<TVgRationalPoint4D> points;
    for (size_t i = 0; i < n; ++i) {
        const float w = weight(rng);
        points.push_back({coordinate(rng) * w, coordinate(rng) * w, coordinate(rng) * w, w});
    }
    return points;
}

}  // namespace nurbs_reference

#endif
