/*
 * Matrix operations and builders. Inversion and the 4x4 determinant go
 * through the LU decomposition on a private copy, so the caller's matrix is
 * never changed and the result may be the input. Products carry their sums
 * in double.
 */
#include "Math/Matrix.h"

#include "Math/LU.h"
#include "Math/Vector.h"
#include "System/ErrorManager.h"

#include <math.h>

// Points and vectors are rows multiplied from the left, so translations sit in the last row and a
// product a b applies a first. The entry points check their pointers and hand the bare arrays to
// templates shared by the 3x3 and 4x4 sizes. Simple builders overwrite a few entries of an
// identity, and the compound ones chain simpler matrices from left to right in the order they act.
// Angles go straight to cos and sin and are therefore in radians. A failed inversion warns and
// answers NULL, while a failed 4x4 determinant posts an error and answers 0.
template <int N>
static void iMatrix_Identity(float (&m)[N][N]) {
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
}

// The product is gathered in a local array and copied out at the end, so result may be a or b. The
// builders depend on this when they multiply into one of their own operands; writing directly
// would replace entries that later sums still read.
template <int N>
static void iMatrix_Multiply(const float (&a)[N][N], const float (&b)[N][N], float (&result)[N][N]) {
    float product[N][N];
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            double sum = 0.0;
            for (int k = 0; k < N; ++k) sum += (double)a[i][k] * b[k][j];
            product[i][j] = (float)sum;
        }
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) result[i][j] = product[i][j];
}

// Goes through a local array so that m and result may be the same matrix; otherwise m[1][0] would
// be overwritten before it is read for the other side of the diagonal.
template <int N>
static void iMatrix_Transpose(const float (&m)[N][N], float (&result)[N][N]) {
    float t[N][N];
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) t[i][j] = m[j][i];
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) result[i][j] = t[i][j];
}

/* Column j of the inverse solves the decomposed system for the unit vector
 * e_j. */
template <typename M, int N>
static M *iMatrix_Invert(const M *matrix, M *result, const char *name, TVgBoolean (*decompose)(M *, int32_t *, float *),
                         void (*substitute)(const M *, const int32_t *, float *)) {
    M work = *matrix;
    int32_t index[N];
    float sign;
    // A failure returns before the first write to result, which keeps its old contents. The sign
    // is needed only for determinants and is ignored here.
    if (!decompose(&work, index, &sign)) {
        ZmWarning_Post(kVgWarningNonInvertibleMatrix, ZiError_FormatString("%s: Non-invertible matrix", name));
        return NULL;
    }
    // The matrix is decomposed once and then solved N times. Each solve replaces the unit vector
    // by one column of the inverse, in the original row order because the substitution applies the
    // interchanges itself.
    for (int j = 0; j < N; ++j) {
        float column[N];
        for (int i = 0; i < N; ++i) column[i] = i == j ? 1.0f : 0.0f;
        substitute(&work, index, column);
        for (int i = 0; i < N; ++i) result->value[i][j] = column[i];
    }
    return result;
}

/* The 4x4 identity with its upper-left 3x3 block taken from r. */
static void iMatrix_SetUpper3x3(TVgMatrix4x4 *matrix, const double (&r)[3][3]) {
    iMatrix_Identity(matrix->value);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) matrix->value[i][j] = (float)r[i][j];
}

extern "C" {

TVgMatrix3x3 *ZiMatrix3x3_Copy(const TVgMatrix3x3 *matrix3x3, TVgMatrix3x3 *result) {
    ZmMath_Require(matrix3x3, NULL);
    ZmMath_Require(result, NULL);
    *result = *matrix3x3;
    return result;
}

TVgMatrix4x4 *ZiMatrix4x4_Copy(const TVgMatrix4x4 *matrix4x4, TVgMatrix4x4 *result) {
    ZmMath_Require(matrix4x4, NULL);
    ZmMath_Require(result, NULL);
    *result = *matrix4x4;
    return result;
}

TVgMatrix3x3 *ZiMatrix3x3_SetIdentity(TVgMatrix3x3 *matrix3x3) {
    ZmMath_Require(matrix3x3, NULL);
    iMatrix_Identity(matrix3x3->value);
    return matrix3x3;
}

TVgMatrix4x4 *ZiMatrix4x4_SetIdentity(TVgMatrix4x4 *matrix4x4) {
    ZmMath_Require(matrix4x4, NULL);
    iMatrix_Identity(matrix4x4->value);
    return matrix4x4;
}

TVgMatrix3x3 *ZiMatrix3x3_Transpose(const TVgMatrix3x3 *matrix3x3, TVgMatrix3x3 *result) {
    ZmMath_Require(matrix3x3, NULL);
    ZmMath_Require(result, NULL);
    iMatrix_Transpose(matrix3x3->value, result->value);
    return result;
}

TVgMatrix4x4 *ZiMatrix4x4_Transpose(const TVgMatrix4x4 *matrix4x4, TVgMatrix4x4 *result) {
    ZmMath_Require(matrix4x4, NULL);
    ZmMath_Require(result, NULL);
    iMatrix_Transpose(matrix4x4->value, result->value);
    return result;
}

TVgMatrix3x3 *ZiMatrix3x3_Invert(const TVgMatrix3x3 *matrix3x3, TVgMatrix3x3 *result) {
    ZmMath_Require(matrix3x3, NULL);
    ZmMath_Require(result, NULL);
    return iMatrix_Invert<TVgMatrix3x3, 3>(matrix3x3, result, "ZiMatrix3x3_Invert", ZiMatrix3x3_LUDecompose,
                                           ZiMatrix3x3_LUBackSubstitute);
}

TVgMatrix4x4 *ZiMatrix4x4_Invert(const TVgMatrix4x4 *matrix4x4, TVgMatrix4x4 *result) {
    ZmMath_Require(matrix4x4, NULL);
    ZmMath_Require(result, NULL);
    return iMatrix_Invert<TVgMatrix4x4, 4>(matrix4x4, result, "ZiMatrix4x4_Invert", ZiMatrix4x4_LUDecompose,
                                           ZiMatrix4x4_LUBackSubstitute);
}

/* result[i][j] is the cofactor of element (j, i). The input is copied first,
 * so even the same record gives the right answer. */
TVgMatrix3x3 *ZiMatrix3x3_Adjoint(const TVgMatrix3x3 *matrix3x3, TVgMatrix3x3 *result) {
    ZmMath_Require(matrix3x3, NULL);
    ZmMath_Require(result, NULL);
    const TVgMatrix3x3 input = *matrix3x3;
    const float(&m)[3][3] = input.value;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            /* The rows and columns left after deleting row j and column i. */
            int r0 = j == 0 ? 1 : 0, r1 = j == 2 ? 1 : 2;
            int c0 = i == 0 ? 1 : 0, c1 = i == 2 ? 1 : 2;
            // For i = 0 and j = 1 the rows left are 0 and 2 and the columns 1 and 2, giving m01
            // m22 - m02 m21, negated below because i + j is odd. The matrix times this result is
            // the determinant times the identity, so it exists for singular matrices too.
            double minor = (double)m[r0][c0] * m[r1][c1] - (double)m[r0][c1] * m[r1][c0];
            result->value[i][j] = (float)(((i + j) % 2 == 0) ? minor : -minor);
        }
    return result;
}

TVgMatrix3x3 *ZiMatrix3x3_Multiply(const TVgMatrix3x3 *a, const TVgMatrix3x3 *b, TVgMatrix3x3 *result) {
    ZmMath_Require(a, NULL);
    ZmMath_Require(b, NULL);
    ZmMath_Require(result, NULL);
    iMatrix_Multiply(a->value, b->value, result->value);
    return result;
}

TVgMatrix4x4 *ZiMatrix4x4_Multiply(const TVgMatrix4x4 *a, const TVgMatrix4x4 *b, TVgMatrix4x4 *result) {
    ZmMath_Require(a, NULL);
    ZmMath_Require(b, NULL);
    ZmMath_Require(result, NULL);
    iMatrix_Multiply(a->value, b->value, result->value);
    return result;
}

float ZiMatrix3x3_Determinant(const TVgMatrix3x3 *matrix3x3) {
    ZmMath_Require(matrix3x3, 0.0f);
    const float(&m)[3][3] = matrix3x3->value;
    // Expands along the first row without a decomposition, so a singular matrix simply gives a
    // value at or near zero and nothing is posted, unlike the 4x4 case.
    double det = m[0][0] * ((double)m[1][1] * m[2][2] - (double)m[1][2] * m[2][1]) -
                 m[0][1] * ((double)m[1][0] * m[2][2] - (double)m[1][2] * m[2][0]) +
                 m[0][2] * ((double)m[1][0] * m[2][1] - (double)m[1][1] * m[2][0]);
    return (float)det;
}

float ZiMatrix4x4_Determinant(const TVgMatrix4x4 *matrix4x4) {
    ZmMath_Require(matrix4x4, 0.0f);
    TVgMatrix4x4 work = *matrix4x4;
    int32_t index[4];
    float sign;
    // A zero row or an exactly zero pivot ends here, so a singular matrix can post an error as
    // well as answer 0.
    if (!ZiMatrix4x4_LUDecompose(&work, index, &sign)) {
        ZmError_Post(kVgErrorParameterOutOfRange,
                     ZiError_FormatString("%s: Unable to compute determinant.", "ZiMatrix4x4_Determinant"));
        return 0.0f;
    }
    // The determinant is the product of the pivots, and every row interchange flips its sign; L
    // adds nothing because its diagonal is all ones.
    double det = sign;
    for (int i = 0; i < 4; ++i) det *= work.value[i][i];
    return (float)det;
}

/* Builders ---------------------------------------------------------------- */

TVgMatrix3x3 *ZiMatrix3x3_SetTranslate(TVgMatrix3x3 *matrix3x3, float xTrans, float yTrans) {
    ZmMath_Require(matrix3x3, NULL);
    iMatrix_Identity(matrix3x3->value);
    // The last row is added for a point (x, y, 1): it becomes (x + xTrans, y + yTrans, 1).
    matrix3x3->value[2][0] = xTrans;
    matrix3x3->value[2][1] = yTrans;
    return matrix3x3;
}

TVgMatrix3x3 *ZiMatrix3x3_SetScale(TVgMatrix3x3 *matrix3x3, float xScale, float yScale) {
    ZmMath_Require(matrix3x3, NULL);
    iMatrix_Identity(matrix3x3->value);
    matrix3x3->value[0][0] = xScale;
    matrix3x3->value[1][1] = yScale;
    return matrix3x3;
}

/* T(-origin) R T(origin). */
TVgMatrix3x3 *ZiMatrix3x3_SetRotateAboutPoint(TVgMatrix3x3 *matrix3x3, const TVgPoint2D *origin, float angle) {
    ZmMath_Require(matrix3x3, NULL);
    ZmMath_Require(origin, NULL);
    // Copied before matrix3x3 is written, so origin may lie inside the matrix being built.
    const TVgPoint2D o = *origin;
    float c = (float)cos((double)angle), s = (float)sin((double)angle);
    TVgMatrix3x3 rotation, to, from;
    iMatrix_Identity(rotation.value);
    rotation.value[0][0] = c;
    rotation.value[0][1] = s;
    rotation.value[1][0] = -s;
    rotation.value[1][1] = c;
    ZiMatrix3x3_SetTranslate(&to, -o.x, -o.y);
    ZiMatrix3x3_SetTranslate(&from, o.x, o.y);
    // The origin is moved to zero, the turn is made there, and the shift is undone. For origin (1,
    // 0) and a quarter turn, the point (2, 0) goes to (1, 0), then (0, 1), then (1, 1).
    iMatrix_Multiply(to.value, rotation.value, rotation.value);
    iMatrix_Multiply(rotation.value, from.value, matrix3x3->value);
    return matrix3x3;
}

TVgMatrix4x4 *ZiMatrix4x4_SetTranslate(TVgMatrix4x4 *matrix4x4, float xTrans, float yTrans, float zTrans) {
    ZmMath_Require(matrix4x4, NULL);
    iMatrix_Identity(matrix4x4->value);
    matrix4x4->value[3][0] = xTrans;
    matrix4x4->value[3][1] = yTrans;
    matrix4x4->value[3][2] = zTrans;
    return matrix4x4;
}

TVgMatrix4x4 *ZiMatrix4x4_SetScale(TVgMatrix4x4 *matrix4x4, float xScale, float yScale, float zScale) {
    ZmMath_Require(matrix4x4, NULL);
    iMatrix_Identity(matrix4x4->value);
    matrix4x4->value[0][0] = xScale;
    matrix4x4->value[1][1] = yScale;
    matrix4x4->value[2][2] = zScale;
    return matrix4x4;
}

TVgMatrix4x4 *ZiMatrix4x4_SetRotate_X(TVgMatrix4x4 *matrix4x4, float angle) {
    ZmMath_Require(matrix4x4, NULL);
    float c = (float)cos((double)angle), s = (float)sin((double)angle);
    iMatrix_Identity(matrix4x4->value);
    // Turns y toward z: the row vector (0, 1, 0) becomes (0, c, s).
    matrix4x4->value[1][1] = c;
    matrix4x4->value[1][2] = s;
    matrix4x4->value[2][1] = -s;
    matrix4x4->value[2][2] = c;
    return matrix4x4;
}

TVgMatrix4x4 *ZiMatrix4x4_SetRotate_Y(TVgMatrix4x4 *matrix4x4, float angle) {
    ZmMath_Require(matrix4x4, NULL);
    float c = (float)cos((double)angle), s = (float)sin((double)angle);
    iMatrix_Identity(matrix4x4->value);
    matrix4x4->value[0][0] = c;
    // The signs are mirrored against the X and Z builders because a positive turn about y takes z
    // toward x: (0, 0, 1) becomes (s, 0, c).
    matrix4x4->value[0][2] = -s;
    matrix4x4->value[2][0] = s;
    matrix4x4->value[2][2] = c;
    return matrix4x4;
}

TVgMatrix4x4 *ZiMatrix4x4_SetRotate_Z(TVgMatrix4x4 *matrix4x4, float angle) {
    ZmMath_Require(matrix4x4, NULL);
    float c = (float)cos((double)angle), s = (float)sin((double)angle);
    iMatrix_Identity(matrix4x4->value);
    matrix4x4->value[0][0] = c;
    // Turns x toward y: (1, 0, 0) becomes (c, s, 0).
    matrix4x4->value[0][1] = s;
    matrix4x4->value[1][0] = -s;
    matrix4x4->value[1][1] = c;
    return matrix4x4;
}

TVgMatrix4x4 *ZiMatrix4x4_SetRotate_XYZ(TVgMatrix4x4 *matrix4x4, float xAngle, float yAngle, float zAngle) {
    ZmMath_Require(matrix4x4, NULL);
    TVgMatrix4x4 rx, ry, rz;
    ZiMatrix4x4_SetRotate_X(&rx, xAngle);
    ZiMatrix4x4_SetRotate_Y(&ry, yAngle);
    ZiMatrix4x4_SetRotate_Z(&rz, zAngle);
    // rx collects the product. The turn about x acts first, then y, then z; another order gives a
    // different rotation in general.
    iMatrix_Multiply(rx.value, ry.value, rx.value);
    iMatrix_Multiply(rx.value, rz.value, matrix4x4->value);
    return matrix4x4;
}

/* T(-origin) Rx Ry Rz T(origin). */
TVgMatrix4x4 *ZiMatrix4x4_SetRotateAboutPoint(TVgMatrix4x4 *matrix4x4, const TVgPoint3D *origin, float xAngle,
                                              float yAngle, float zAngle) {
    ZmMath_Require(matrix4x4, NULL);
    ZmMath_Require(origin, NULL);
    const TVgPoint3D o = *origin;
    TVgMatrix4x4 rotation, to, from;
    ZiMatrix4x4_SetRotate_XYZ(&rotation, xAngle, yAngle, zAngle);
    ZiMatrix4x4_SetTranslate(&to, -o.x, -o.y, -o.z);
    ZiMatrix4x4_SetTranslate(&from, o.x, o.y, o.z);
    iMatrix_Multiply(to.value, rotation.value, rotation.value);
    iMatrix_Multiply(rotation.value, from.value, matrix4x4->value);
    return matrix4x4;
}

/* T(-origin) R T(origin), R built from the orientation as passed. */
TVgMatrix4x4 *ZiMatrix4x4_SetRotateAboutAxis(TVgMatrix4x4 *matrix4x4, const TVgPoint3D *origin,
                                             const TVgVector3D *orientation, float angle) {
    ZmMath_Require(matrix4x4, NULL);
    ZmMath_Require(origin, NULL);
    ZmMath_Require(orientation, NULL);
    const TVgPoint3D o = *origin;
    const double x = orientation->x, y = orientation->y, z = orientation->z;
    const double c = cos((double)angle), s = sin((double)angle), t = 1.0 - c;
    // The axis-angle rotation laid out for row vectors. It is a pure rotation only when (x, y, z)
    // has unit length. For the axis (0, 0, 1) the rows become (c, s, 0), (-s, c, 0) and (0, 0, 1),
    // the same as ZiMatrix4x4_SetRotate_Z.
    const double r[3][3] = {
        {t * x * x + c, t * x * y + s * z, t * x * z - s * y},
        {t * x * y - s * z, t * y * y + c, t * y * z + s * x},
        {t * x * z + s * y, t * y * z - s * x, t * z * z + c},
    };
    TVgMatrix4x4 rotation, to, from;
    iMatrix_SetUpper3x3(&rotation, r);
    ZiMatrix4x4_SetTranslate(&to, -o.x, -o.y, -o.z);
    ZiMatrix4x4_SetTranslate(&from, o.x, o.y, o.z);
    iMatrix_Multiply(to.value, rotation.value, rotation.value);
    iMatrix_Multiply(rotation.value, from.value, matrix4x4->value);
    return matrix4x4;
}

// Picks one of three constructions from the cross and dot products: a general rotation when the
// directions clearly differ, a half turn when they are opposite, and the identity otherwise. For
// unit vectors d is the cosine of the angle between them and q the square of its sine.
TVgMatrix4x4 *ZiMatrix4x4_SetRotateVectorToVector(TVgMatrix4x4 *matrix4x4, const TVgVector3D *a, const TVgVector3D *b) {
    ZmMath_Require(matrix4x4, NULL);
    ZmMath_Require(a, NULL);
    ZmMath_Require(b, NULL);
    const TVgVector3D u = *a, v = *b;
    /* cross = b x a, whose axis turns a into b for row vectors. */
    const double cx = (double)v.y * u.z - (double)v.z * u.y;
    const double cy = (double)v.z * u.x - (double)v.x * u.z;
    const double cz = (double)v.x * u.y - (double)v.y * u.x;
    const double d = (double)u.x * v.x + (double)u.y * v.y + (double)u.z * v.z;
    const double q = cx * cx + cy * cy + cz * cz;
    // Below this the axis is too short to normalise reliably. For unit vectors the limit
    // corresponds to a sine of about 0.000345, so smaller angles count as parallel or opposite.
    if (q > (double)ZcFloatEpsilon) {
        const double t = 1.0 - d, n = sqrt(q);
        const double x = cx / n, y = cy / n, z = cz / n;
        const double k = 1.0 / ((double)v.x * v.x + (double)v.y * v.y + (double)v.z * v.z);
        const double c = d * k, s = n * k;
        // The s terms have the opposite signs to those in ZiMatrix4x4_SetRotateAboutAxis because
        // the axis is b x a. For a = (1, 0, 0) and b = (0, 1, 0) the axis is (0, 0, -1) with c = 0
        // and s = 1, the first row is (0, 1, 0), and a lands on b.
        const double r[3][3] = {
            {x * x * t + c, x * y * t - z * s, x * z * t + y * s},
            {x * y * t + z * s, y * y * t + c, y * z * t - x * s},
            {x * z * t - y * s, y * z * t + x * s, z * z * t + c},
        };
        iMatrix_SetUpper3x3(matrix4x4, r);
        return matrix4x4;
    }
    if (d < 0.0) {
        /* Opposite directions: the half turn about an axis perpendicular to
         * b, built from the coordinate axis along b's smallest component. */
        TVgVector3D unit;
        ZiVector3D_Normalize(&v, &unit);
        double e[3] = {1.0, 0.0, 0.0};
        // The smallest component of a unit vector is at most 0.577 in size, so the chosen axis is
        // far from parallel to b and the perpendicular part left below is at least 0.816 long.
        // Ties keep the earlier axis.
        float smallest = fabsf(unit.x);
        if (fabsf(unit.y) < smallest) {
            e[0] = 0.0;
            e[1] = 1.0;
            smallest = fabsf(unit.y);
        }
        if (fabsf(unit.z) < smallest) {
            e[0] = e[1] = 0.0;
            e[2] = 1.0;
        }
        // Subtracting the part of e along b leaves a vector perpendicular to b.
        const double ue = unit.x * e[0] + unit.y * e[1] + unit.z * e[2];
        TVgVector3D p = {(float)(e[0] - unit.x * ue), (float)(e[1] - unit.y * ue), (float)(e[2] - unit.z * ue)};
        ZiVector3D_Normalize(&p, &p);
        const double pv[3] = {p.x, p.y, p.z};
        double r[3][3];
        // Two p p^T minus the identity keeps p and reverses everything perpendicular to it. For b
        // = (0, 0, 1) p is (1, 0, 0) and the diagonal is (1, -1, -1), which sends (0, 0, -1) to b.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r[i][j] = 2.0 * pv[i] * pv[j] - (i == j ? 1.0 : 0.0);
        iMatrix_SetUpper3x3(matrix4x4, r);
        return matrix4x4;
    }
    // Reached for directions that agree within the limit, and also when a or b is zero, since
    // cross and dot products are then both zero.
    iMatrix_Identity(matrix4x4->value);
    return matrix4x4;
}

}  // extern "C"
