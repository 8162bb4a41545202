/*
 * Dense linear algebra behind the matrix operations: LU decomposition with
 * implicit row scaling and partial pivoting and its back-substitution, the
 * 2x2 inverse, the rank of a 3x3 matrix, and the plane and collapsed
 * direction of a projection that flattens space onto a plane.
 */
#ifndef ZI_MATH_LU_H
#define ZI_MATH_LU_H

#include "Math/MathTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Crout's method on the matrix in place: U on and above the diagonal, the
 * multipliers of the unit-diagonal L below it, for the row-permuted matrix.
 * indexPtr receives the row interchanged at each step and rowInterchanges
 * their sign (+1 or -1). Answers false for a zero row or an exactly zero
 * pivot; the matrix is then partly overwritten. */
TVgBoolean ZiMatrix3x3_LUDecompose(TVgMatrix3x3 *matrix, int32_t indexPtr[3], float *rowInterchanges);
TVgBoolean ZiMatrix4x4_LUDecompose(TVgMatrix4x4 *matrix, int32_t indexPtr[4], float *rowInterchanges);

/* Solves the decomposed system for the right-hand side b, which is replaced
 * by the solution. */
void ZiMatrix3x3_LUBackSubstitute(const TVgMatrix3x3 *matrix, const int32_t indexPtr[3], float b[3]);
void ZiMatrix4x4_LUBackSubstitute(const TVgMatrix4x4 *matrix, const int32_t indexPtr[4], float b[4]);

/* m = (m00, m01, m10, m11); a zero determinant is not tested. */
float *ZiMatrix2x2_Invert(const float m[4], float mInv[4]);

/* Gaussian elimination in place with a relative pivot threshold of 1e-5 of
 * each column's largest entry; order receives the row permutation, sign its
 * parity. */
void ZiMatrix3x3_ComputeRank(TVgMatrix3x3 *matrix, int32_t order[3], float *sign, int32_t *rank);

/* For a local-to-device matrix whose upper 3x3 block has rank 2 (reduced by
 * ZiMatrix3x3_ComputeRank): the device plane holding the image of every
 * local point, turned toward the reference (a direction when useDirection is
 * set, else a point), and the unit local direction the projection collapses,
 * as (k, 1) signed by the orientation of the flattened picture. Answers
 * false after warning -28300 when the reduced matrix lacks two pivots. */
TVgBoolean ZiMatrix_ComputeFlatLand(const TVgMatrix4x4 *localToDevice, const TVgMatrix3x3 *reduced,
                                    TVgBoolean useDirection, const TVgVector4D *refDirection,
                                    const TVgVector4D *refPoint, TVgVector4D *kernel, TVgPlaneEquation *plane);

#ifdef __cplusplus
}
#endif

#endif
