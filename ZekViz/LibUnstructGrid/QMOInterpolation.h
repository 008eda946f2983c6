#pragma once
// Interpolation and tensor invariants: rotations with a given
// cosine and sine, the distance of a point from a line, inverse-distance
// interpolation of node values, von Mises value, principal values and
// directions, and the small root and eigenvector solvers behind them.
//
// Tensor data: iDim 3 for a plane tensor (xx, yy, xy), iDim 6 for a full
// symmetric tensor (xx, yy, zz, xy, yz, zx).

#include "QMOMath.h"
#include "QMOTypes.h"
#include "QMOVector.h"

#include <cstddef>

// Rotate *pV in place with cosine c and sine s, as QMVector::RotateX/Y/Z; a
// null pointer does nothing.
void QMRotateAboutX(QMVector* pV, QMreal c, QMreal s);
void QMRotateAboutY(QMVector* pV, QMreal c, QMreal s);
void QMRotateAboutZ(QMVector* pV, QMreal c, QMreal s);

// Squared distance of p from the infinite line through a and b (from a when
// a equals b), and its square root.
QMreal QMPointLineSquaredDistance(const QMVector& a, const QMVector& b, const QMVector& p);
QMreal QMPointLineDistance(const QMVector& a, const QMVector& b, const QMVector& p);

// Inverse-distance interpolation at point over the nodes nodes[piIndices[i]],
// i < iCount, with the values scalars[piIndices[i]] and vectors[piIndices[i]].
// Weights are 1/d^2 for power 1 and 1/d^4 otherwise; a node at the point
// (squared distance zero by QMIsZero) gives its values exactly (the earliest
// such node). Every one of the iCount nodes takes part (all nodes of an
// element, however many). Nothing is done without nodes and indices; the
// outputs given are set to 0 first; each output is computed when it and its
// values are given. A negative index is reported ("piIndices[i] >= 0") and
// that node skipped.
void QMInverseDistanceInterpolate(const QMVector* pNodes, const int* piIndices, int iCount, const QMreal* pdScalars,
                                  const QMVector* pVectors, int iPower, const QMVector& point, QMreal* pdScalarOut,
                                  QMVector* pVectorOut);

// The same over single-precision node coordinates in a framework array
// (qdl::Array<qdl::Vector3<float>> or any array with size() and get(index)
// whose elements have x(), y(), z()). An index at or beyond the array's size
// is reported ("piIndices[i] < pNodes->size()") and that node skipped.
template <typename NodeArray>
void QMInverseDistanceInterpolate(const NodeArray* pNodes, const unsigned int* piIndices, int iCount,
                                  const QMreal* pdScalars, const QMVector* pVectors, int iPower, const QMVector& point,
                                  QMreal* pdScalarOut, QMVector* pVectorOut);

// Von Mises value; DBL_MAX when a component is undefined. Asserts "pfData" and
// "(iDim == 3) || (iDim == 6)" and gives DBL_MAX when one fails.
QMreal QMVonMises(const QMreal* pfData, int iDim);

// The principal value selected by iPrinc (0 first, 1 second, 2 third, the
// third for iDim 6 only), values descending. pValues receives K = 2 (plane)
// or 3 values and pDirections K unit directions; both are optional. An
// undefined component gives DBL_MAX, DBL_MAX values and undefined directions;
// an all-zero tensor gives 0, zero values and zero directions. Asserts
// "pfData", "(iDim == 3) || (iDim == 6)" (DBL_MAX and nothing written when
// either fails) and "(iPrinc >= 0) && (iPrinc < ((iDim == 6) ? 3 : 2))"; an
// unhandled iPrinc is also reported as "Unhandled case" and gives DBL_MAX,
// with the outputs filled.
QMreal QMPrincipalValues(const QMreal* pfData, int iDim, int iPrinc, QMreal* pValues, QMVector* pDirections);
QMreal QMPrincipalValue(const QMreal* pfData, int iDim, int iPrinc);
QMreal QMPrincipalValues2D(const QMreal* pfData, QMreal* pValues, QMVector* pDirections);
QMreal QMPrincipalValues3D(const QMreal* pfData, QMreal* pValues, QMVector* pDirections);

// Real roots of a*x^2 + b*x + c, the larger in *pR1 (both 0 for a negative
// discriminant). Nothing is done unless both outputs are given. For a = 0 the
// root of the linear equation (0 when b is 0 as well) is given twice.
void QMSolveQuadratic(QMreal a, QMreal b, QMreal c, QMreal* pR1, QMreal* pR2);

// Eigenvalues (l1 >= l2) and unit eigenvectors (z = 0) of the 2x2 matrix with
// rows (a, b) and (c, d); dir1 belongs to l1, dir2 to l2. Nothing is done
// unless pL1 and pL2 are given; the directions only when both are given. Where
// b (for dir1) or c (for dir2) is zero the direction is taken from the other
// row of the matrix minus the eigenvalue; for a multiple of the identity
// dir1 = (1, 0) and dir2 = (0, 1).
void QMEigen2x2(QMreal a, QMreal b, QMreal c, QMreal d, QMreal* pL1, QMreal* pL2, QMVector* pDir1, QMVector* pDir2);

// An eigenvector of the row-major 3x3 matrix m for the eigenvalue lambda;
// false (vec not written) when the cofactors or the remaining entries are
// zero by QMIsZero.
QMbool QMEigenVector3x3(const QMreal m[9], QMreal lambda, QMreal vec[3]);
// The matrix of cofactors, row-major.
void QMCofactors3x3(const QMreal m[9], QMreal c[9]);

// ---------------------------------------------------------------------------

namespace qm_detail {

// Shared body of the two interpolation overloads. nodeAt(i, &node) fetches
// the coordinates of node i of the list and the value index, false to skip.
template <typename NodeAt>
void inverseDistanceInterpolate(NodeAt nodeAt, int iCount, const QMreal* pdScalars, const QMVector* pVectors,
                                int iPower, const QMVector& point, QMreal* pdScalarOut, QMVector* pVectorOut)
{
    if (pdScalarOut) *pdScalarOut = 0.0;
    if (pVectorOut) pVectorOut->SetZero();
    // The squared (power 1) or fourth (otherwise) power of the distance.
    auto weightBase = [&](const QMVector& n) {
        QMreal q = QMSignedSquare(point.x - n.x, false) + QMSignedSquare(point.y - n.y, false) +
                   QMSignedSquare(point.z - n.z, false);
        if (iPower != 1) q = QMSignedSquare(q, false);
        return q;
    };
    QMreal S = 0.0;
    for (int i = 0; i < iCount; ++i) {
        QMVector n;
        std::size_t valueIndex = 0;
        if (!nodeAt(i, &n, &valueIndex)) continue;
        const QMreal q = weightBase(n);
        if (QMIsZero(q)) {
            if (pdScalarOut && pdScalars) *pdScalarOut = pdScalars[valueIndex];
            if (pVectorOut && pVectors) *pVectorOut = pVectors[valueIndex];
            return;
        }
        S += 1.0 / q;
    }
    // Second pass: the same q_i again, so no buffer is needed for any count.
    for (int i = 0; i < iCount; ++i) {
        QMVector n;
        std::size_t valueIndex = 0;
        if (!nodeAt(i, &n, &valueIndex)) continue;
        const QMreal w = 1.0 / (weightBase(n) * S);
        if (pdScalarOut && pdScalars) *pdScalarOut += pdScalars[valueIndex] * w;
        if (pVectorOut && pVectors) *pVectorOut += pVectors[valueIndex] * w;
    }
}

} // namespace qm_detail

template <typename NodeArray>
void QMInverseDistanceInterpolate(const NodeArray* pNodes, const unsigned int* piIndices, int iCount,
                                  const QMreal* pdScalars, const QMVector* pVectors, int iPower, const QMVector& point,
                                  QMreal* pdScalarOut, QMVector* pVectorOut)
{
    if (!pNodes || !piIndices) return;
    // Only the first pass reports a bad index; the second skips it quietly.
    int reportedUpTo = -1;
    auto nodeAt = [&](int i, QMVector* pNode, std::size_t* pValueIndex) {
        const std::size_t idx = piIndices[i];
        if (!(idx < static_cast<std::size_t>(pNodes->size()))) {
            if (i > reportedUpTo) QDL_ASSERT_EXPR(false, "piIndices[i] < pNodes->size()");
            reportedUpTo = i > reportedUpTo ? i : reportedUpTo;
            return false;
        }
        reportedUpTo = i > reportedUpTo ? i : reportedUpTo;
        const auto& node = pNodes->get(idx);
        pNode->Set(static_cast<QMreal>(node.x()), static_cast<QMreal>(node.y()), static_cast<QMreal>(node.z()));
        *pValueIndex = idx;
        return true;
    };
    qm_detail::inverseDistanceInterpolate(nodeAt, iCount, pdScalars, pVectors, iPower, point, pdScalarOut,
                                          pVectorOut);
}
