/*
 * Point arithmetic. The families that run over every field of a record
 * (distances, ratios, affine sums) share one template over the record's
 * fields; every operation reads its inputs before it writes the result.
 */
#include "Math/Point.h"

#include "System/ErrorManager.h"

#include <math.h>

// Does arithmetic on plain, parametric and homogeneous points, with C entry points for each record
// type. Operations that treat the fields alike are written once as templates, which loop over a
// table of member pointers chosen by the record type. The primary template is declared but not
// defined, so using such an operation on a type without a table fails to compile. The public
// functions for distances, ratios and affine sums just forward to these templates, while the
// setters, conversions, sums and differences are written out by hand. No state is kept between
// calls.
template <typename T>
struct iPoint_Fields;

// The table decides which fields take part in a distance, ratio or affine sum. A field added to
// the record but not listed here would be ignored by distances and left unset by the other two.
template <>
struct iPoint_Fields<TVgPoint2D> {
    static constexpr float TVgPoint2D::*list[] = {&TVgPoint2D::x, &TVgPoint2D::y};
};
// Same layout of work as for TVgPoint2D, but the fields are called u and v, which is why the
// templates go through member pointers instead of names.
template <>
struct iPoint_Fields<TVgParam2D> {
    static constexpr float TVgParam2D::*list[] = {&TVgParam2D::u, &TVgParam2D::v};
};
template <>
struct iPoint_Fields<TVgPoint3D> {
    static constexpr float TVgPoint3D::*list[] = {&TVgPoint3D::x, &TVgPoint3D::y, &TVgPoint3D::z};
};
// Despite the 3D in its name this record has no z: its three fields are x, y and the weight w.
template <>
struct iPoint_Fields<TVgRationalPoint3D> {
    static constexpr float TVgRationalPoint3D::*list[] = {&TVgRationalPoint3D::x, &TVgRationalPoint3D::y,
                                                          &TVgRationalPoint3D::w};
};
// The weight is listed like a coordinate, so the templates treat it as a fourth dimension and do
// not divide by it.
template <>
struct iPoint_Fields<TVgRationalPoint4D> {
    static constexpr float TVgRationalPoint4D::*list[] = {&TVgRationalPoint4D::x, &TVgRationalPoint4D::y,
                                                          &TVgRationalPoint4D::z, &TVgRationalPoint4D::w};
};

// Sums the squared differences of the listed fields in double and narrows once at the end, so
// float rounding enters only in the returned value.
template <typename T>
static float iPoint_DistanceSquared(const T *p1, const T *p2) {
    ZmMath_Require(p1, 0.0f);
    ZmMath_Require(p2, 0.0f);
    double sum = 0.0;
    for (float T::*field : iPoint_Fields<T>::list) {
        // The cast comes before the subtraction, so the difference itself is formed in double and
        // nearly equal coordinates lose no further digits.
        double d = (double)(p1->*field) - (p2->*field);
        sum += d * d;
    }
    return (float)sum;
}

// Repeats the sum instead of taking the root of iPoint_DistanceSquared, whose float result would
// be rounded and could overflow. Differences of 3e30 and 4e30 have squares summing to 2.5e61,
// beyond float, yet the distance 5e30 fits.
template <typename T>
static float iPoint_Distance(const T *p1, const T *p2) {
    ZmMath_Require(p1, 0.0f);
    ZmMath_Require(p2, 0.0f);
    double sum = 0.0;
    for (float T::*field : iPoint_Fields<T>::list) {
        double d = (double)(p1->*field) - (p2->*field);
        sum += d * d;
    }
    return (float)sqrt(sum);
}

template <typename T>
static T *iPoint_RRatio(const T *p1, const T *p2, float r1, float r2, T *result) {
    ZmMath_Require(p1, NULL);
    ZmMath_Require(p2, NULL);
    ZmMath_Require(result, NULL);
    ZmAssert(r1 >= 0.0);
    ZmAssert(r2 >= 0.0);
    // Two zero ratios would make the sum below 0 and leave both weights undefined.
    ZmAssert(!(r1 == 0.0 && r2 == 0.0));
    // Adding in double keeps two large float ratios from overflowing.
    double sum = (double)r1 + r2;
    double k1 = r1 / sum, k2 = r2 / sum;
    // The mix is built in a local record, so result may be the same record as p1 or p2.
    T mixed;
    for (float T::*field : iPoint_Fields<T>::list) mixed.*field = (float)((p1->*field) * k1 + (p2->*field) * k2);
    *result = mixed;
    return result;
}

// Adds the weights first, derives one correction factor from them, and then accumulates the
// points. The name is that of the public caller and serves only the text of the warning.
template <typename T>
static T *iPoint_AffineComb(const char *name, const T *points, const float *weights, uint32_t nPoints, T *result) {
    ZmMath_Require(points, NULL);
    ZmMath_Require(weights, NULL);
    ZmMath_Require(result, NULL);
    float sum = 0.0f;
    for (uint32_t i = 0; i < nPoints; ++i) sum += weights[i];
    double factor = 1.0;
    // Written as a negation so that a NaN sum also enters the branch, where its reciprocal is not
    // finite and the answer is NULL. A sum within the tolerance keeps the factor 1, so the weights
    // are used exactly as given.
    if (!(fabs(1.0 - (double)sum) <= ZcAffineWeightTolerance)) {
        ZmWarning_Post(
            kVgWarningSuspiciousValue,
            ZiError_FormatString("%s: Weights should sum to 1.0. Normalizing weights for computation.", name));
        // Weights 1, 1 and 2 sum to 4, so the factor is 0.25 and they act as 0.25, 0.25 and 0.5.
        // With nPoints = 0 the sum is 0 and the call ends here with NULL, after the warning has
        // been posted.
        float inverse = 1.0f / sum;
        /* Weights summing to zero have nothing to be normalised by. */
        if (!isfinite(inverse)) return NULL;
        factor = inverse;
    }
    // The number of fields comes from the table, so the accumulator follows any change to it.
    constexpr size_t n = sizeof iPoint_Fields<T>::list / sizeof iPoint_Fields<T>::list[0];
    double accumulator[n] = {};
    for (uint32_t i = 0; i < nPoints; ++i) {
        double weight = (double)weights[i] * factor;
        for (size_t f = 0; f < n; ++f) accumulator[f] += (double)(points[i].*iPoint_Fields<T>::list[f]) * weight;
    }
    // The result is written only after every point has been read, so it may be an element of the
    // points array.
    for (size_t f = 0; f < n; ++f) result->*iPoint_Fields<T>::list[f] = (float)accumulator[f];
    return result;
}

extern "C" {

// The setters hand back the record they fill, so a call can stand directly as an argument of
// another function.
TVgPoint2D *ZiPoint2D_Set(TVgPoint2D *point2D, float x, float y) {
    ZmMath_Require(point2D, NULL);
    *point2D = TVgPoint2D{x, y};
    return point2D;
}

TVgParam2D *ZiParam2D_Set(TVgParam2D *param2D, float u, float v) {
    ZmMath_Require(param2D, NULL);
    *param2D = TVgParam2D{u, v};
    return param2D;
}

TVgPoint3D *ZiPoint3D_Set(TVgPoint3D *point3D, float x, float y, float z) {
    ZmMath_Require(point3D, NULL);
    *point3D = TVgPoint3D{x, y, z};
    return point3D;
}

TVgRationalPoint3D *ZiRationalPoint3D_Set(TVgRationalPoint3D *rationalPoint3D, float x, float y, float w) {
    ZmMath_Require(rationalPoint3D, NULL);
    *rationalPoint3D = TVgRationalPoint3D{x, y, w};
    return rationalPoint3D;
}

TVgRationalPoint4D *ZiRationalPoint4D_Set(TVgRationalPoint4D *point4D, float x, float y, float z, float w) {
    ZmMath_Require(point4D, NULL);
    *point4D = TVgRationalPoint4D{x, y, z, w};
    return point4D;
}

/* Plain and homogeneous forms --------------------------------------------- */

TVgRationalPoint3D *ZiPoint2D_To3D(const TVgPoint2D *point2D, TVgRationalPoint3D *result) {
    ZmMath_Require(point2D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgRationalPoint3D{point2D->x, point2D->y, 1.0f};
    return result;
}

// Drops the weight by dividing it out: (6, 4, 2) becomes (3, 2). A point from ZiPoint2D_To3D has w
// = 1 and comes back unchanged.
TVgPoint2D *ZiRationalPoint3D_To2D(const TVgRationalPoint3D *rationalPoint3D, TVgPoint2D *result) {
    ZmMath_Require(rationalPoint3D, NULL);
    ZmMath_Require(result, NULL);
    // One division serves all the coordinates; the products may differ in the last bit from
    // dividing each by w.
    float inverse = 1.0f / rationalPoint3D->w;
    *result = TVgPoint2D{rationalPoint3D->x * inverse, rationalPoint3D->y * inverse};
    return result;
}

TVgRationalPoint4D *ZiPoint3D_To4D(const TVgPoint3D *point3D, TVgRationalPoint4D *result) {
    ZmMath_Require(point3D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgRationalPoint4D{point3D->x, point3D->y, point3D->z, 1.0f};
    return result;
}

// The inverse of ZiPoint3D_To4D for w = 1; for other weights it gives the point's position, so (2,
// 4, 6, 2) and (1, 2, 3, 1) both yield (1, 2, 3).
TVgPoint3D *ZiRationalPoint4D_To3D(const TVgRationalPoint4D *point4D, TVgPoint3D *result) {
    ZmMath_Require(point4D, NULL);
    ZmMath_Require(result, NULL);
    float inverse = 1.0f / point4D->w;
    *result = TVgPoint3D{point4D->x * inverse, point4D->y * inverse, point4D->z * inverse};
    return result;
}

/* Differences, and points moved by vectors ------------------------------- */

TVgVector2D *ZiPoint2D_Subtract(const TVgPoint2D *p1, const TVgPoint2D *p2, TVgVector2D *result) {
    ZmMath_Require(p1, NULL);
    ZmMath_Require(p2, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector2D{p1->x - p2->x, p1->y - p2->y};
    return result;
}

// The vector runs from p2 to p1, with the u difference in x and the v difference in y.
// ZiParam2D_Vector2D_Add uses the same pairing.
TVgVector2D *ZiParam2D_Subtract(const TVgParam2D *p1, const TVgParam2D *p2, TVgVector2D *result) {
    ZmMath_Require(p1, NULL);
    ZmMath_Require(p2, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector2D{p1->u - p2->u, p1->v - p2->v};
    return result;
}

TVgVector3D *ZiPoint3D_Subtract(const TVgPoint3D *p1, const TVgPoint3D *p2, TVgVector3D *result) {
    ZmMath_Require(p1, NULL);
    ZmMath_Require(p2, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector3D{p1->x - p2->x, p1->y - p2->y, p1->z - p2->z};
    return result;
}

// Subtracts the homogeneous fields without dividing by w. Two points with w = 1 give a vector with
// w = 0, but (2, 0, 0, 2) minus (1, 0, 0, 1) is (1, 0, 0, 1) although both stand for the same
// position.
TVgVector4D *ZiRationalPoint4D_Subtract(const TVgRationalPoint4D *p1, const TVgRationalPoint4D *p2,
                                        TVgVector4D *result) {
    ZmMath_Require(p1, NULL);
    ZmMath_Require(p2, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector4D{p1->x - p2->x, p1->y - p2->y, p1->z - p2->z, p1->w - p2->w};
    return result;
}

TVgPoint2D *ZiPoint2D_Vector2D_Add(const TVgPoint2D *point2D, const TVgVector2D *vector2D, TVgPoint2D *result) {
    ZmMath_Require(point2D, NULL);
    ZmMath_Require(vector2D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgPoint2D{point2D->x + vector2D->x, point2D->y + vector2D->y};
    return result;
}

TVgParam2D *ZiParam2D_Vector2D_Add(const TVgParam2D *param2D, const TVgVector2D *vector2D, TVgParam2D *result) {
    ZmMath_Require(param2D, NULL);
    ZmMath_Require(vector2D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgParam2D{param2D->u + vector2D->x, param2D->v + vector2D->y};
    return result;
}

TVgPoint3D *ZiPoint3D_Vector3D_Add(const TVgPoint3D *point3D, const TVgVector3D *vector3D, TVgPoint3D *result) {
    ZmMath_Require(point3D, NULL);
    ZmMath_Require(vector3D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgPoint3D{point3D->x + vector3D->x, point3D->y + vector3D->y, point3D->z + vector3D->z};
    return result;
}

// The vector's w is added to the weight, so a vector with w other than 0 changes the divisor that
// ZiRationalPoint4D_To3D later applies to x, y and z.
TVgRationalPoint4D *ZiRationalPoint4D_Vector4D_Add(const TVgRationalPoint4D *point4D, const TVgVector4D *vector4D,
                                                   TVgRationalPoint4D *result) {
    ZmMath_Require(point4D, NULL);
    ZmMath_Require(vector4D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgRationalPoint4D{point4D->x + vector4D->x, point4D->y + vector4D->y, point4D->z + vector4D->z,
                                 point4D->w + vector4D->w};
    return result;
}

TVgPoint2D *ZiPoint2D_Vector2D_Subtract(const TVgPoint2D *point2D, const TVgVector2D *vector2D, TVgPoint2D *result) {
    ZmMath_Require(point2D, NULL);
    ZmMath_Require(vector2D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgPoint2D{point2D->x - vector2D->x, point2D->y - vector2D->y};
    return result;
}

TVgParam2D *ZiParam2D_Vector2D_Subtract(const TVgParam2D *param2D, const TVgVector2D *vector2D, TVgParam2D *result) {
    ZmMath_Require(param2D, NULL);
    ZmMath_Require(vector2D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgParam2D{param2D->u - vector2D->x, param2D->v - vector2D->y};
    return result;
}

TVgPoint3D *ZiPoint3D_Vector3D_Subtract(const TVgPoint3D *point3D, const TVgVector3D *vector3D, TVgPoint3D *result) {
    ZmMath_Require(point3D, NULL);
    ZmMath_Require(vector3D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgPoint3D{point3D->x - vector3D->x, point3D->y - vector3D->y, point3D->z - vector3D->z};
    return result;
}

TVgRationalPoint4D *ZiRationalPoint4D_Vector4D_Subtract(const TVgRationalPoint4D *point4D, const TVgVector4D *vector4D,
                                                        TVgRationalPoint4D *result) {
    ZmMath_Require(point4D, NULL);
    ZmMath_Require(vector4D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgRationalPoint4D{point4D->x - vector4D->x, point4D->y - vector4D->y, point4D->z - vector4D->z,
                                 point4D->w - vector4D->w};
    return result;
}

/* Distances ----------------------------------------------------------------- */

float ZiPoint2D_Distance(const TVgPoint2D *p1, const TVgPoint2D *p2) { return iPoint_Distance(p1, p2); }
float ZiParam2D_Distance(const TVgParam2D *p1, const TVgParam2D *p2) { return iPoint_Distance(p1, p2); }
float ZiPoint3D_Distance(const TVgPoint3D *p1, const TVgPoint3D *p2) { return iPoint_Distance(p1, p2); }
// Points that project to the same place can still be apart here: (2, 0, 2) and (1, 0, 1) both mean
// (1, 0), yet their distance is the square root of 2. Convert with ZiRationalPoint3D_To2D first to
// measure positions.
float ZiRationalPoint3D_Distance(const TVgRationalPoint3D *p1, const TVgRationalPoint3D *p2) {
    return iPoint_Distance(p1, p2);
}
float ZiRationalPoint4D_Distance(const TVgRationalPoint4D *p1, const TVgRationalPoint4D *p2) {
    return iPoint_Distance(p1, p2);
}

float ZiPoint2D_DistanceSquared(const TVgPoint2D *p1, const TVgPoint2D *p2) { return iPoint_DistanceSquared(p1, p2); }
float ZiParam2D_DistanceSquared(const TVgParam2D *p1, const TVgParam2D *p2) { return iPoint_DistanceSquared(p1, p2); }
// Enough for comparing distances without a root, provided the limit is squared as well: 0.25 for a
// distance of 0.5.
float ZiPoint3D_DistanceSquared(const TVgPoint3D *p1, const TVgPoint3D *p2) { return iPoint_DistanceSquared(p1, p2); }
float ZiRationalPoint3D_DistanceSquared(const TVgRationalPoint3D *p1, const TVgRationalPoint3D *p2) {
    return iPoint_DistanceSquared(p1, p2);
}
float ZiRationalPoint4D_DistanceSquared(const TVgRationalPoint4D *p1, const TVgRationalPoint4D *p2) {
    return iPoint_DistanceSquared(p1, p2);
}

/* Ratios and triangles -------------------------------------------------------- */

TVgPoint2D *ZiPoint2D_RRatio(const TVgPoint2D *p1, const TVgPoint2D *p2, float r1, float r2, TVgPoint2D *result) {
    return iPoint_RRatio(p1, p2, r1, r2, result);
}
TVgParam2D *ZiParam2D_RRatio(const TVgParam2D *p1, const TVgParam2D *p2, float r1, float r2, TVgParam2D *result) {
    return iPoint_RRatio(p1, p2, r1, r2, result);
}
TVgPoint3D *ZiPoint3D_RRatio(const TVgPoint3D *p1, const TVgPoint3D *p2, float r1, float r2, TVgPoint3D *result) {
    return iPoint_RRatio(p1, p2, r1, r2, result);
}
// The weight is mixed too, so the projected result need not divide the projected segment in the
// same ratio. Halfway between (0, 0, 0, 1) and (9, 0, 0, 3) lies (4.5, 0, 0, 2), which projects to
// x = 2.25, while the projected ends 0 and 3 have their middle at 1.5.
TVgRationalPoint4D *ZiRationalPoint4D_RRatio(const TVgRationalPoint4D *p1, const TVgRationalPoint4D *p2, float r1,
                                             float r2, TVgRationalPoint4D *result) {
    return iPoint_RRatio(p1, p2, r1, r2, result);
}

// Both edges start at point2. For (0,0,0), (1,0,0), (0,1,0) they are a = (-1, 1, 0) and b = (-1,
// 0, 0), and a x b = (0, 0, 1), pointing to the side from which the points run counter-clockwise.
// Points on one line give a zero vector.
TVgVector3D *ZiPoint3D_CrossProductTri(const TVgPoint3D *point1, const TVgPoint3D *point2, const TVgPoint3D *point3,
                                       TVgVector3D *crossVector) {
    ZmMath_Require(point1, NULL);
    ZmMath_Require(point2, NULL);
    ZmMath_Require(point3, NULL);
    ZmMath_Require(crossVector, NULL);
    // The order of the edges fixes the sign: swapping a and b would turn the normal round.
    float ax = point3->x - point2->x, ay = point3->y - point2->y, az = point3->z - point2->z;
    float bx = point1->x - point2->x, by = point1->y - point2->y, bz = point1->z - point2->z;
    *crossVector = TVgVector3D{ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
    return crossVector;
}

/* Affine combinations ----------------------------------------------------- */

TVgPoint2D *ZiPoint2D_AffineComb(const TVgPoint2D *points2D, const float *weights, uint32_t nPoints,
                                 TVgPoint2D *result) {
    return iPoint_AffineComb("ZiPoint2D_AffineComb", points2D, weights, nPoints, result);
}

TVgParam2D *ZiParam2D_AffineComb(const TVgParam2D *param2Ds, const float *weights, uint32_t nPoints,
                                 TVgParam2D *result) {
    return iPoint_AffineComb("ZiParam2D_AffineComb", param2Ds, weights, nPoints, result);
}

// Sums x, y and w alike, so a later division by w gives a rational combination. Half of (0, 0, 1)
// and half of (4, 0, 2) make (2, 0, 1.5), which projects to x = 1.333, not to the mean 1 of the
// projected points.
TVgRationalPoint3D *ZiRationalPoint3D_AffineComb(const TVgRationalPoint3D *points3D, const float *weights,
                                                 uint32_t nPoints, TVgRationalPoint3D *result) {
    return iPoint_AffineComb("ZiRationalPoint3D_AffineComb", points3D, weights, nPoints, result);
}

TVgPoint3D *ZiPoint3D_AffineComb(const TVgPoint3D *points3D, const float *weights, uint32_t nPoints,
                                 TVgPoint3D *result) {
    return iPoint_AffineComb("ZiPoint3D_AffineComb", points3D, weights, nPoints, result);
}

// Normalising the weights argument does not make the resulting w equal 1; that w is the weighted
// sum of the points' own weights.
TVgRationalPoint4D *ZiRationalPoint4D_AffineComb(const TVgRationalPoint4D *points4D, const float *weights,
                                                 uint32_t nPoints, TVgRationalPoint4D *result) {
    return iPoint_AffineComb("ZiRationalPoint4D_AffineComb", points4D, weights, nPoints, result);
}

}  // extern "C"
