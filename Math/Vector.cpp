/*
 * Vector arithmetic in two, three and four dimensions. Every operation reads
 * its inputs before it writes the result, so the result may be an input.
 */
#include "Math/Vector.h"

#include <math.h>

/* Normalisation by the length taken in double; a vector shorter than 2^-23
 * is copied unchanged and NULL answered. */
template <typename T, size_t N>
static T *iVector_Normalize(const T *vector, T *result, float T::*const (&fields)[N]) {
    // Squares are summed in double, so components near the largest or smallest float neither
    // overflow nor vanish on the way to the length.
    double squared = 0.0;
    for (size_t i = 0; i < N; ++i) squared += (double)(vector->*fields[i]) * (vector->*fields[i]);
    double length = sqrt(squared);
    // Written as a negated >= so that a NaN length also takes this branch; length < epsilon would
    // be false for NaN and let it through to the division. A zero vector ends here too, which
    // keeps 1.0 / length finite.
    if (!(length >= (double)ZcFloatEpsilon)) {
        *result = *vector;
        // NULL means too short to normalise, not that nothing was written: result already holds
        // the copy, and ZiVector3D_GetPerpendicular counts on it being filled either way.
        return NULL;
    }
    // One division, then a multiplication for each field: (3, 4) has squared 25 and length 5, so
    // inverse is 0.2 and the result (0.6, 0.8). The scaled values collect in a local, so result
    // may be the input vector.
    double inverse = 1.0 / length;
    T scaled;
    for (size_t i = 0; i < N; ++i) scaled.*fields[i] = (float)((vector->*fields[i]) * inverse);
    *result = scaled;
    return result;
}

// These tables of member pointers let one template serve three record types, N being deduced from
// the table's length. Each table must name every float of its type: a field left out would be
// missing from the length and stay uninitialised in the scaled copy.
static float TVgVector2D::*const ZcVector2DFields[] = {&TVgVector2D::x, &TVgVector2D::y};
static float TVgVector3D::*const ZcVector3DFields[] = {&TVgVector3D::x, &TVgVector3D::y, &TVgVector3D::z};
static float TVgVector4D::*const ZcVector4DFields[] = {&TVgVector4D::x, &TVgVector4D::y, &TVgVector4D::z,
                                                       &TVgVector4D::w};

/* The 3x3 determinant of rows (a0 a1 a2), (b0 b1 b2), (c0 c1 c2). */
static double iVector_Det3(double a0, double a1, double a2, double b0, double b1, double b2, double c0, double c1,
                           double c2) {
    // Expansion along the first row, with the signs + - +. Swapping two rows flips the sign of the
    // result, and two equal rows give 0, which ZiVector4D_Cross relies on.
    return a0 * (b1 * c2 - b2 * c1) - a1 * (b0 * c2 - b2 * c0) + a2 * (b0 * c1 - b1 * c0);
}

extern "C" {

TVgVector2D *ZiVector2D_Set(TVgVector2D *vector2D, float x, float y) {
    ZmMath_Require(vector2D, NULL);
    vector2D->x = x;
    vector2D->y = y;
    return vector2D;
}

TVgVector3D *ZiVector3D_Set(TVgVector3D *vector3D, float x, float y, float z) {
    ZmMath_Require(vector3D, NULL);
    *vector3D = TVgVector3D{x, y, z};
    return vector3D;
}

TVgVector4D *ZiVector4D_Set(TVgVector4D *vector4D, float x, float y, float z, float w) {
    ZmMath_Require(vector4D, NULL);
    *vector4D = TVgVector4D{x, y, z, w};
    return vector4D;
}

TVgVector3D *ZiVector2D_To3D(const TVgVector2D *vector2D, TVgVector3D *result) {
    ZmMath_Require(vector2D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector3D{vector2D->x, vector2D->y, 1.0f};
    return result;
}

TVgVector2D *ZiVector3D_To2D(const TVgVector3D *vector3D, TVgVector2D *result) {
    ZmMath_Require(vector3D, NULL);
    ZmMath_Require(result, NULL);
    // For (6, 4, 2) the inverse is 0.5 and the result (3, 2). With IEEE floats a z of 0 makes the
    // inverse infinite, so nonzero components come out infinite and zero ones NaN.
    float inverse = 1.0f / vector3D->z;
    *result = TVgVector2D{vector3D->x * inverse, vector3D->y * inverse};
    return result;
}

// The appended 1 is the weight that ZiVector4D_To3D divides by, so converting there and back
// returns the same x, y and z.
TVgVector4D *ZiVector3D_To4D(const TVgVector3D *vector3D, TVgVector4D *result) {
    ZmMath_Require(vector3D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector4D{vector3D->x, vector3D->y, vector3D->z, 1.0f};
    return result;
}

TVgVector3D *ZiVector4D_To3D(const TVgVector4D *vector4D, TVgVector3D *result) {
    ZmMath_Require(vector4D, NULL);
    ZmMath_Require(result, NULL);
    // The weight is divided out of the other three components: (2, 4, 6, 2) becomes (1, 2, 3). A w
    // of 0 behaves like a z of 0 in ZiVector3D_To2D.
    float inverse = 1.0f / vector4D->w;
    *result = TVgVector3D{vector4D->x * inverse, vector4D->y * inverse, vector4D->z * inverse};
    return result;
}

/* Sums, differences, negation and scaling ------------------------------- */

TVgVector2D *ZiVector2D_Add(const TVgVector2D *a, const TVgVector2D *b, TVgVector2D *result) {
    ZmMath_Require(a, NULL);
    ZmMath_Require(b, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector2D{a->x + b->x, a->y + b->y};
    return result;
}

TVgVector3D *ZiVector3D_Add(const TVgVector3D *a, const TVgVector3D *b, TVgVector3D *result) {
    ZmMath_Require(a, NULL);
    ZmMath_Require(b, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector3D{a->x + b->x, a->y + b->y, a->z + b->z};
    return result;
}

// The weights add as well. (1, 0, 0, 1) + (3, 0, 0, 1) is (4, 0, 0, 2), which ZiVector4D_To3D
// turns into the midpoint (2, 0, 0), not the sum (4, 0, 0).
TVgVector4D *ZiVector4D_Add(const TVgVector4D *a, const TVgVector4D *b, TVgVector4D *result) {
    ZmMath_Require(a, NULL);
    ZmMath_Require(b, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector4D{a->x + b->x, a->y + b->y, a->z + b->z, a->w + b->w};
    return result;
}

TVgVector2D *ZiVector2D_Subtract(const TVgVector2D *a, const TVgVector2D *b, TVgVector2D *result) {
    ZmMath_Require(a, NULL);
    ZmMath_Require(b, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector2D{a->x - b->x, a->y - b->y};
    return result;
}

TVgVector3D *ZiVector3D_Subtract(const TVgVector3D *a, const TVgVector3D *b, TVgVector3D *result) {
    ZmMath_Require(a, NULL);
    ZmMath_Require(b, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector3D{a->x - b->x, a->y - b->y, a->z - b->z};
    return result;
}

// Two inputs of equal weight give w = 0, so such a difference is a direction and must not go
// through ZiVector4D_To3D.
TVgVector4D *ZiVector4D_Subtract(const TVgVector4D *a, const TVgVector4D *b, TVgVector4D *result) {
    ZmMath_Require(a, NULL);
    ZmMath_Require(b, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector4D{a->x - b->x, a->y - b->y, a->z - b->z, a->w - b->w};
    return result;
}

TVgVector2D *ZiVector2D_Negate(const TVgVector2D *vector2D, TVgVector2D *result) {
    ZmMath_Require(vector2D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector2D{-vector2D->x, -vector2D->y};
    return result;
}

TVgVector3D *ZiVector3D_Negate(const TVgVector3D *vector3D, TVgVector3D *result) {
    ZmMath_Require(vector3D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector3D{-vector3D->x, -vector3D->y, -vector3D->z};
    return result;
}

// The weight changes sign with the rest, so ZiVector4D_To3D gives the same point before and after:
// both signs cancel in the division.
TVgVector4D *ZiVector4D_Negate(const TVgVector4D *vector4D, TVgVector4D *result) {
    ZmMath_Require(vector4D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector4D{-vector4D->x, -vector4D->y, -vector4D->z, -vector4D->w};
    return result;
}

TVgVector2D *ZiVector2D_Scale(const TVgVector2D *vector2D, float scalar, TVgVector2D *result) {
    ZmMath_Require(vector2D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector2D{vector2D->x * scalar, vector2D->y * scalar};
    return result;
}

TVgVector3D *ZiVector3D_Scale(const TVgVector3D *vector3D, float scalar, TVgVector3D *result) {
    ZmMath_Require(vector3D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector3D{vector3D->x * scalar, vector3D->y * scalar, vector3D->z * scalar};
    return result;
}

// The weight is scaled too, so for a nonzero scalar the point that ZiVector4D_To3D yields stays
// the same apart from rounding.
TVgVector4D *ZiVector4D_Scale(const TVgVector4D *vector4D, float scalar, TVgVector4D *result) {
    ZmMath_Require(vector4D, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector4D{vector4D->x * scalar, vector4D->y * scalar, vector4D->z * scalar, vector4D->w * scalar};
    return result;
}

/* Lengths and products ----------------------------------------------------- */

float ZiVector2D_Length(const TVgVector2D *vector2D) {
    ZmMath_Require(vector2D, 0.0f);
    // Widened before squaring: a component of 1e20 squares to 1e40, beyond the float range but
    // well within double, and the root fits a float again.
    double x = vector2D->x, y = vector2D->y;
    return (float)sqrt(x * x + y * y);
}

float ZiVector3D_Length(const TVgVector3D *vector3D) {
    ZmMath_Require(vector3D, 0.0f);
    double x = vector3D->x, y = vector3D->y, z = vector3D->z;
    return (float)sqrt(x * x + y * y + z * z);
}

// The weight counts as an ordinary fourth component, so this is not the length of the 3D point the
// vector stands for.
float ZiVector4D_Length(const TVgVector4D *vector4D) {
    ZmMath_Require(vector4D, 0.0f);
    double x = vector4D->x, y = vector4D->y, z = vector4D->z, w = vector4D->w;
    return (float)sqrt(x * x + y * y + z * z + w * w);
}

float ZiVector2D_Dot(const TVgVector2D *a, const TVgVector2D *b) {
    ZmMath_Require(a, 0.0f);
    ZmMath_Require(b, 0.0f);
    // Unlike the lengths, the products are float expressions. The dot of a long vector with itself
    // can therefore overflow where its length does not, so the root of a dot product is no full
    // substitute for ZiVector2D_Length.
    return a->x * b->x + a->y * b->y;
}

float ZiVector3D_Dot(const TVgVector3D *a, const TVgVector3D *b) {
    ZmMath_Require(a, 0.0f);
    ZmMath_Require(b, 0.0f);
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

float ZiVector4D_Dot(const TVgVector4D *a, const TVgVector4D *b) {
    ZmMath_Require(a, 0.0f);
    ZmMath_Require(b, 0.0f);
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

float ZiVector2D_Cross(const TVgVector2D *a, const TVgVector2D *b) {
    ZmMath_Require(a, 0.0f);
    ZmMath_Require(b, 0.0f);
    // The sign tells the turn from a to b: (1, 0) and (0, 1) give 1, swapping them gives -1, and
    // parallel vectors give 0.
    return a->x * b->y - a->y * b->x;
}

// The three components are complete before the assignment starts. Writing them one at a time would
// spoil the later ones when result is a or b, since each needs two components of both inputs. The
// x axis crossed with the y axis gives (0, 0, 1); swapping the inputs negates it.
TVgVector3D *ZiVector3D_Cross(const TVgVector3D *a, const TVgVector3D *b, TVgVector3D *result) {
    ZmMath_Require(a, NULL);
    ZmMath_Require(b, NULL);
    ZmMath_Require(result, NULL);
    *result = TVgVector3D{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    return result;
}

/* Component i is (-1)^i times the minor left after deleting column i. */
TVgVector4D *ZiVector4D_Cross(const TVgVector4D *a, const TVgVector4D *b, const TVgVector4D *c, TVgVector4D *result) {
    ZmMath_Require(a, NULL);
    ZmMath_Require(b, NULL);
    ZmMath_Require(c, NULL);
    ZmMath_Require(result, NULL);
    // Here w is the whole third vector and w.w its last component; the fourth component of the
    // result is therefore kept in q.
    const TVgVector4D u = *a, v = *b, w = *c;
    // The alternating signs make the dot product of the result with an input equal to a 4x4
    // determinant with a repeated row, which is 0. The x, y and z axes as a, b and c give (0, 0,
    // 0, -1); linearly dependent inputs give the zero vector, apart from rounding.
    double x = iVector_Det3(u.y, u.z, u.w, v.y, v.z, v.w, w.y, w.z, w.w);
    double y = -iVector_Det3(u.x, u.z, u.w, v.x, v.z, v.w, w.x, w.z, w.w);
    double z = iVector_Det3(u.x, u.y, u.w, v.x, v.y, v.w, w.x, w.y, w.w);
    double q = -iVector_Det3(u.x, u.y, u.z, v.x, v.y, v.z, w.x, w.y, w.z);
    *result = TVgVector4D{(float)x, (float)y, (float)z, (float)q};
    return result;
}

/* Normalisation ------------------------------------------------------------ */

TVgVector2D *ZiVector2D_Normalize(const TVgVector2D *vector2D, TVgVector2D *result) {
    ZmMath_Require(vector2D, NULL);
    ZmMath_Require(result, NULL);
    return iVector_Normalize(vector2D, result, ZcVector2DFields);
}

TVgVector3D *ZiVector3D_Normalize(const TVgVector3D *vector3D, TVgVector3D *result) {
    ZmMath_Require(vector3D, NULL);
    ZmMath_Require(result, NULL);
    return iVector_Normalize(vector3D, result, ZcVector3DFields);
}

TVgVector4D *ZiVector4D_Normalize(const TVgVector4D *vector4D, TVgVector4D *result) {
    ZmMath_Require(vector4D, NULL);
    ZmMath_Require(result, NULL);
    return iVector_Normalize(vector4D, result, ZcVector4DFields);
}

/* normalise((src . e) src - e), e the axis of src's smallest component (x
 * unless y is smaller, then z if smaller still). */
TVgVector3D *ZiVector3D_GetPerpendicular(const TVgVector3D *src, TVgVector3D *result) {
    ZmMath_Require(src, NULL);
    ZmMath_Require(result, NULL);
    const TVgVector3D v = *src;
    TVgVector3D axis = {1.0f, 0.0f, 0.0f};
    // The comparisons below are strict, so a tie keeps the earlier axis: (1, 1, 1) stays with x.
    // For a unit vector the smallest component is at most about 0.577, which keeps the axis well
    // away from parallel and the vector built from it at least about 0.816 long.
    float smallest = fabsf(v.x);
    if (fabsf(v.y) < smallest) {
        axis = TVgVector3D{0.0f, 1.0f, 0.0f};
        smallest = fabsf(v.y);
    }
    if (fabsf(v.z) < smallest) axis = TVgVector3D{0.0f, 0.0f, 1.0f};
    float d = ZiVector3D_Dot(&v, &axis);
    // For src of unit length, src . perpendicular = d (src . src) - d = 0. With (1/3, 2/3, 2/3)
    // the axis is x and d is 1/3, giving (-8/9, 2/9, 2/9), whose dot product with src is -8/27 +
    // 4/27 + 4/27 = 0.
    TVgVector3D perpendicular = {d * v.x - axis.x, d * v.y - axis.y, d * v.z - axis.z};
    // The return value is not needed, because result is filled in either case. A zero src has d =
    // 0 and yields (-1, 0, 0).
    ZiVector3D_Normalize(&perpendicular, result);
    return result;
}

}  // extern "C"
