/*
 * LU decomposition and back-substitution (one template for 3 and 4 rows),
 * the 2x2 inverse, the rank of a 3x3 matrix by Gaussian elimination, and the
 * flat-land set-up of projections that collapse space onto a plane. Sums of
 * products are carried in double and stored as float.
 */
#include "Math/LU.h"

#include "Math/Transform.h"
#include "Math/Vector.h"
#include "System/ErrorManager.h"

#include <math.h>

// Templates over the row count do the arithmetic on plain float arrays; the exported entry points
// check their pointers and pass the matrix storage straight in, so results land in the caller's
// record. A decomposition must succeed before back-substitution runs, because the solver divides
// by the pivots and replays the recorded row interchanges. The rank reduction works through one
// state record whose swaps keep matrix, permutation and sign in step. The exact zeros it leaves in
// skipped pivot positions are what the flat-land set-up searches to find its two pivot columns.
template <int N>
static void iLU_SwapRows(float (&a)[N][N], int r1, int r2) {
    for (int c = 0; c < N; ++c) {
        float t = a[r1][c];
        a[r1][c] = a[r2][c];
        a[r2][c] = t;
    }
}

template <int N>
static TVgBoolean iLU_Decompose(float (&a)[N][N], int32_t *index, float *sign) {
    double scale[N];
    *sign = 1.0f;
    // Weighs each row by the reciprocal of its largest entry, so large numbers alone do not win
    // the pivot. First entries 10 and 1 in rows whose largest are 1000 and 2 have merits 0.01 and
    // 0.5, and the second row is taken.
    for (int i = 0; i < N; ++i) {
        double big = 0.0;
        for (int j = 0; j < N; ++j)
            if (fabs((double)a[i][j]) > big) big = fabs((double)a[i][j]);
        if (big == 0.0) return kVgFalse;
        scale[i] = 1.0 / big;
    }
    for (int j = 0; j < N; ++j) {
        for (int i = 0; i < j; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < i; ++k) sum -= (double)a[i][k] * a[k][j];
            a[i][j] = (float)sum;
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i < N; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < j; ++k) sum -= (double)a[i][k] * a[k][j];
            a[i][j] = (float)sum;
            double merit = scale[i] * fabs(sum);
            // With >= the last of equal merits wins, and zero merits still pass, leaving the zero
            // pivot to the test below.
            if (merit >= big) {
                big = merit;
                imax = i;
            }
        }
        // Whole rows are exchanged, so multipliers already stored left of column j stay with their
        // row.
        if (imax != j) {
            iLU_SwapRows(a, imax, j);
            *sign = -*sign;
            // Row j is finished after this step, so only the scale of the row moved down has to
            // survive.
            scale[imax] = scale[j];
        }
        // An interchange to replay in order, not a finished permutation: (2, 2, 2) means swap rows
        // 0 and 2, then rows 1 and 2.
        index[j] = imax;
        if (a[j][j] == 0.0f) return kVgFalse;
        if (j != N - 1) {
            double inverse = 1.0 / a[j][j];
            for (int i = j + 1; i < N; ++i) a[i][j] = (float)(a[i][j] * inverse);
        }
    }
    return kVgTrue;
}

template <int N>
static void iLU_BackSubstitute(const float (&a)[N][N], const int32_t *index, float *b) {
    // Checks every index before b is touched, so a bad one leaves b unchanged.
    for (int i = 0; i < N; ++i)
        if (!ZmAssert(index[i] >= 0 && index[i] < N)) return;
    int first = -1;
    // Forward pass: replays the interchanges and solves with L, whose unit diagonal is not stored,
    // so nothing is divided. Until first is set all solved entries are zero and their products are
    // skipped, which shortens the solves for unit vectors.
    for (int i = 0; i < N; ++i) {
        int ip = index[i];
        double sum = b[ip];
        b[ip] = b[i];
        if (first >= 0) {
            for (int j = first; j < i; ++j) sum -= (double)a[i][j] * b[j];
        } else if (sum != 0.0) {
            first = i;
        }
        b[i] = (float)sum;
    }
    // Backward pass through U from the last row up, since each unknown needs the later ones
    // already solved.
    for (int i = N - 1; i >= 0; --i) {
        double sum = b[i];
        for (int j = i + 1; j < N; ++j) sum -= (double)a[i][j] * b[j];
        b[i] = (float)(sum / a[i][i]);
    }
}

/* The rank reduction: swapping rows keeps the permutation and its sign. */
struct iRank_State {
    float (&a)[3][3];
    int32_t *order;
    float *sign;
    // Taken before elimination starts. A rounding residue of 1e-7 in a column that once held 1 is
    // then judged against 1, not against its equally small neighbours.
    float columnMax[3];

    void Swap(int r1, int r2) {
        iLU_SwapRows(a, r1, r2);
        int32_t t = order[r1];
        order[r1] = order[r2];
        order[r2] = t;
        *sign = -*sign;
    }
    /* A pivot counts when it is not negligible beside its column's largest
     * entry in the original matrix. */
    bool IsPivot(float value, int column) const {
        return columnMax[column] != 0.0f && fabsf(value / columnMax[column]) >= 1e-5f;
    }
    /* Moves the row with the largest |entry| of the column (the first such)
     * to row 0. */
    void PivotToTop(int column) {
        int best = 0;
        for (int r = 1; r < 3; ++r)
            if (fabsf(a[r][column]) > fabsf(a[best][column])) best = r;
        if (best != 0) Swap(best, 0);
    }
    /* Rows 1 and 2 after two columns are done: rank is set by column 2. */
    void LastColumn(int32_t *rank, int32_t rankWithPivot) {
        if (fabsf(a[1][2]) < fabsf(a[2][2])) Swap(1, 2);
        if (IsPivot(a[1][2], 2)) {
            // Column 1 has no pivot on the paths that come here, so its free slot in row 2 holds
            // the multiplier.
            a[2][1] = a[2][2] / a[1][2];
            a[2][2] = 0.0f;
            *rank = rankWithPivot;
        } else {
            *rank = rankWithPivot - 1;
            a[1][2] = a[2][1] = a[2][2] = 0.0f;
        }
    }
};

extern "C" {

TVgBoolean ZiMatrix3x3_LUDecompose(TVgMatrix3x3 *matrix, int32_t indexPtr[3], float *rowInterchanges) {
    ZmMath_Require(matrix, kVgFalse);
    ZmMath_Require(indexPtr, kVgFalse);
    ZmMath_Require(rowInterchanges, kVgFalse);
    return iLU_Decompose(matrix->value, indexPtr, rowInterchanges);
}

TVgBoolean ZiMatrix4x4_LUDecompose(TVgMatrix4x4 *matrix, int32_t indexPtr[4], float *rowInterchanges) {
    ZmMath_Require(matrix, kVgFalse);
    ZmMath_Require(indexPtr, kVgFalse);
    ZmMath_Require(rowInterchanges, kVgFalse);
    return iLU_Decompose(matrix->value, indexPtr, rowInterchanges);
}

void ZiMatrix3x3_LUBackSubstitute(const TVgMatrix3x3 *matrix, const int32_t indexPtr[3], float b[3]) {
    ZmMath_Require(matrix, );
    ZmMath_Require(indexPtr, );
    ZmMath_Require(b, );
    iLU_BackSubstitute(matrix->value, indexPtr, b);
}

void ZiMatrix4x4_LUBackSubstitute(const TVgMatrix4x4 *matrix, const int32_t indexPtr[4], float b[4]) {
    ZmMath_Require(matrix, );
    ZmMath_Require(indexPtr, );
    ZmMath_Require(b, );
    iLU_BackSubstitute(matrix->value, indexPtr, b);
}

float *ZiMatrix2x2_Invert(const float m[4], float mInv[4]) {
    ZmMath_Require(m, NULL);
    ZmMath_Require(mInv, NULL);
    // All four entries are read before the first store, so mInv may be the same array as m.
    float m00 = m[0], m01 = m[1], m10 = m[2], m11 = m[3];
    float det = m00 * m11 - m01 * m10;
    mInv[0] = m11 / det;
    mInv[1] = -m01 / det;
    mInv[2] = -m10 / det;
    mInv[3] = m00 / det;
    return mInv;
}

void ZiMatrix3x3_ComputeRank(TVgMatrix3x3 *matrix, int32_t order[3], float *sign, int32_t *rank) {
    ZmMath_Require(matrix, );
    ZmMath_Require(order, );
    ZmMath_Require(sign, );
    ZmMath_Require(rank, );
    float(&a)[3][3] = matrix->value;
    iRank_State s{a, order, sign, {0.0f, 0.0f, 0.0f}};
    *sign = 1.0f;
    order[0] = 0;
    order[1] = 1;
    order[2] = 2;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (fabsf(a[r][c]) > s.columnMax[c]) s.columnMax[c] = fabsf(a[r][c]);

    // The largest entry of a still unreduced column has ratio 1 to the column maximum, so with
    // finite entries the test below fails only for a column of zeros. The same holds for the later
    // searches of columns 1 and 2.
    s.PivotToTop(0);
    if (s.IsPivot(a[0][0], 0)) {
        for (int r = 1; r < 3; ++r) {
            float m = a[r][0] / a[0][0];
            a[r][0] = m;
            a[r][1] -= m * a[0][1];
            a[r][2] -= m * a[0][2];
        }
        // The swap carries the column 0 multipliers along with their rows.
        if (fabsf(a[1][1]) < fabsf(a[2][1])) s.Swap(1, 2);
        if (s.IsPivot(a[1][1], 1)) {
            float m = a[2][1] / a[1][1];
            a[2][1] = m;
            a[2][2] -= m * a[1][2];
            if (s.IsPivot(a[2][2], 2)) {
                *rank = 3;
            } else {
                *rank = 2;
                a[2][2] = 0.0f;
            }
        } else {
            // Clears the negligible residue so that a search for nonzero pivots passes over this
            // column; a[2][1] is overwritten by LastColumn on either path.
            a[1][1] = 0.0f;
            s.LastColumn(rank, 2);
        }
        return;
    }

    a[0][0] = 0.0f;
    s.PivotToTop(1);
    if (s.IsPivot(a[0][1], 1)) {
        for (int r = 1; r < 3; ++r) {
            float m = a[r][1] / a[0][1];
            // Column 0 is empty here, so the multipliers go there instead of under the pivot.
            a[r][0] = m;
            a[r][1] = 0.0f;
            a[r][2] -= m * a[0][2];
        }
        s.LastColumn(rank, 2);
        return;
    }

    a[0][1] = 0.0f;
    a[1][1] = 0.0f;
    s.PivotToTop(2);
    if (s.IsPivot(a[0][2], 2)) {
        *rank = 1;
        a[1][0] = a[1][2] / a[0][2];
        a[2][0] = a[2][2] / a[0][2];
        a[1][2] = a[2][1] = a[2][2] = 0.0f;
    } else {
        *rank = 0;
        a[0][2] = a[1][0] = a[1][2] = a[2][0] = a[2][1] = a[2][2] = 0.0f;
    }
}

TVgBoolean ZiMatrix_ComputeFlatLand(const TVgMatrix4x4 *localToDevice, const TVgMatrix3x3 *reduced,
                                    TVgBoolean useDirection, const TVgVector4D *refDirection,
                                    const TVgVector4D *refPoint, TVgVector4D *kernel, TVgPlaneEquation *plane) {
    ZmMath_Require(localToDevice, kVgFalse);
    ZmMath_Require(reduced, kVgFalse);
    ZmMath_Require(refDirection, kVgFalse);
    ZmMath_Require(refPoint, kVgFalse);
    ZmMath_Require(kernel, kVgFalse);
    ZmMath_Require(plane, kVgFalse);
    const float(&m)[4][4] = localToDevice->value;
    const float(&r)[3][3] = reduced->value;

    int p0 = 0;
    while (p0 < 3 && r[0][p0] == 0.0f) ++p0;
    // Starts right of the first pivot, because the entries of row 1 further left may be
    // multipliers. With pivots in columns 0 and 2, r[1][0] is a multiplier, r[1][1] is 0 and p1
    // becomes 2.
    int p1 = p0 + 1;
    while (p1 < 3 && r[1][p1] == 0.0f) ++p1;
    if (p0 >= 3 || p1 >= 3) {
        // Rank 0 or 1 ends here, before kernel and plane are written.
        ZmWarning_Post(kVgWarningInternal,
                       ZiError_FormatString("%s: Two nonzero pivots not found", "ZiMatrix_ComputeFlatLand"));
        return kVgFalse;
    }

    /* The two reduced rows span the image plane. */
    const TVgVector3D row0 = {r[0][0], r[0][1], r[0][2]};
    // The first component is set to zero because r[1][0] holds a multiplier, not part of the
    // reduced row.
    const TVgVector3D row1 = {0.0f, r[1][1], r[1][2]};
    const TVgVector3D translation = {m[3][0], m[3][1], m[3][2]};
    TVgVector3D normal;
    ZiVector3D_Cross(&row0, &row1, &normal);
    ZiVector3D_Normalize(&normal, &normal);
    float constant = -ZiVector3D_Dot(&normal, &translation);

    /* The local direction the projection collapses. */
    const TVgVector3D c0 = {m[0][p0], m[1][p0], m[2][p0]};
    const TVgVector3D c1 = {m[0][p1], m[1][p1], m[2][p1]};
    TVgVector3D k;
    // With row vectors k is collapsed when its dot product with every column is zero. The two
    // pivot columns span the column space, so their cross product is that direction.
    ZiVector3D_Cross(&c0, &c1, &k);
    ZiVector3D_Normalize(&k, &k);
    TVgVector4D localView = {k.x, k.y, k.z, 1.0f};

    TVgVector3D reference;
    if (useDirection) {
        float inverse = 1.0f / refDirection->w;
        reference = TVgVector3D{refDirection->x * inverse, refDirection->y * inverse, refDirection->z * inverse};
    } else {
        float inverse = 1.0f / refPoint->w;
        reference = TVgVector3D{refPoint->x * inverse - translation.x, refPoint->y * inverse - translation.y,
                                refPoint->z * inverse - translation.z};
    }
    // The plane stays the same when normal and constant change sign together; only the side it
    // faces changes.
    if (ZiVector3D_Dot(&normal, &reference) < 0.0f) {
        ZiVector3D_Negate(&normal, &normal);
        constant = -constant;
    }

    /* The orientation of the flattened picture signs the collapsed direction. */
    TVgVector3D d0, d1, image;
    ZiVector3D_Transform(&c0, localToDevice, &d0);
    ZiVector3D_Transform(&c1, localToDevice, &d1);
    ZiVector3D_Cross(&d0, &d1, &image);
    // The w component is negated too, so kernel is either (k, 1) or (-k, -1).
    if (ZiVector3D_Dot(&normal, &image) < 0.0f)
        localView = TVgVector4D{-localView.x, -localView.y, -localView.z, -localView.w};

    *kernel = localView;
    plane->normal = normal;
    plane->constant = constant;
    return kVgTrue;
}

}  // extern "C"
