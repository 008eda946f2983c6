// Interpolation and tensor invariants.
#include "QMOInterpolation.h"

#include <cfloat>
#include <cmath>

// Takes the cosine c and sine s ready-made, so one pair can turn many vectors. Nothing rescales
// them: the length is kept only if c * c + s * s = 1. With c = 0, s = 1, (0, 1, 0) becomes (0, 0,
// 1).
void QMRotateAboutX(QMVector* pV, QMreal c, QMreal s)
{
    if (!pV) return;
    // Both results are computed before either is stored, since each needs the old y and z.
    const QMreal y = pV->y * c - pV->z * s;
    const QMreal z = pV->z * c + pV->y * s;
    pV->y = y;
    pV->z = z;
}

// The sine's signs are the reverse of those in the X and Z versions, which keeps the same sense of
// rotation: with c = 0, s = 1, the z axis turns to x, and x to -z.
void QMRotateAboutY(QMVector* pV, QMreal c, QMreal s)
{
    if (!pV) return;
    const QMreal x = pV->x * c + pV->z * s;
    const QMreal z = pV->z * c - pV->x * s;
    pV->x = x;
    pV->z = z;
}

// With c = 0, s = 1, (1, 0, 0) becomes (0, 1, 0).
void QMRotateAboutZ(QMVector* pV, QMreal c, QMreal s)
{
    if (!pV) return;
    const QMreal x = pV->x * c - pV->y * s;
    const QMreal y = pV->y * c + pV->x * s;
    pV->x = x;
    pV->y = y;
}

QMreal QMPointLineSquaredDistance(const QMVector& a, const QMVector& b, const QMVector& p)
{
    const QMVector d = b - a;
    // When a and b coincide there is no direction to project on, and the division below would be
    // by zero; the distance to the point a is used.
    if (d.IsZero(true)) return p.SquaredDistance(a);
    // t is not limited to 0..1, so the distance is to the infinite line, not the segment. With a =
    // (0, 0, 0), b = (2, 0, 0), p = (6, 3, 0), t = 12 / 4 = 3 and the foot f is (6, 0, 0), beyond
    // b.
    const QMreal t = (p - a).Dot(d) / d.Dot(d);
    const QMVector f = a + t * d;
    return (p - f).L2Norm();
}

QMreal QMPointLineDistance(const QMVector& a, const QMVector& b, const QMVector& p)
{
    return std::sqrt(QMPointLineSquaredDistance(a, b, p));
}

// Adapts an indexed node list to the shared routine through a callback. With null nodes or indices
// the outputs are left untouched.
void QMInverseDistanceInterpolate(const QMVector* pNodes, const int* piIndices, int iCount, const QMreal* pdScalars,
                                  const QMVector* pVectors, int iPower, const QMVector& point, QMreal* pdScalarOut,
                                  QMVector* pVectorOut)
{
    if (!pNodes || !piIndices) return;
    // Highest position visited so far. A repeated pass over the same positions then does not
    // assert again for the same negative index.
    int reportedUpTo = -1;
    auto nodeAt = [&](int i, QMVector* pNode, std::size_t* pValueIndex) {
        const int idx = piIndices[i];
        const bool firstVisit = i > reportedUpTo;
        if (firstVisit) reportedUpTo = i;
        if (idx < 0) {
            if (firstVisit) QDL_ASSERT_EXPR(false, "piIndices[i] >= 0");
            return false;
        }
        *pNode = pNodes[idx];
        *pValueIndex = static_cast<std::size_t>(idx);
        // The value index handed back is the node number, not the position i, so scalars and
        // vectors are arranged like pNodes.
        return true;
    };
    qm_detail::inverseDistanceInterpolate(nodeAt, iCount, pdScalars, pVectors, iPower, point, pdScalarOut,
                                          pVectorOut);
}

// ---------------------------------------------------------------------------
// Tensors
// ---------------------------------------------------------------------------

namespace {

// The entry checks shared by the tensor functions.
bool tensorArgsOk(const QMreal* pfData, int iDim)
{
    // The components are ordered xx, yy, xy for 3 and xx, yy, zz, xy, yz, zx for 6. The assertions
    // report a bad call, and the returned test lets the caller refuse it.
    QDL_ASSERT(pfData);
    QDL_ASSERT((iDim == 3) || (iDim == 6));
    return pfData && (iDim == 3 || iDim == 6);
}

// Run before any arithmetic, so a single undefined component makes the whole result undefined.
bool anyUndefined(const QMreal* pfData, int iDim)
{
    for (int i = 0; i < iDim; ++i)
        if (QMIsUndefined(pfData[i])) return true;
    return false;
}

// Row-major 3x3 element.
inline QMreal& el(QMreal* m, int r, int c) { return m[3 * r + c]; }
inline QMreal el(const QMreal* m, int r, int c) { return m[3 * r + c]; }

} // namespace

QMreal QMVonMises(const QMreal* pfData, int iDim)
{
    if (!tensorArgsOk(pfData, iDim)) return DBL_MAX;
    if (anyUndefined(pfData, iDim)) return DBL_MAX;
    if (iDim == 3) {
        const QMreal xx = pfData[0], yy = pfData[1], xy = pfData[2];
        // The six-component formula with zz, yz and zx set to zero. A lone xx = 100 gives 100; a
        // lone shear xy = 10 gives sqrt(300), about 17.3.
        return std::sqrt(xx * xx + yy * yy - xx * yy + 3.0 * xy * xy);
    }
    const QMreal xx = pfData[0], yy = pfData[1], zz = pfData[2];
    const QMreal xy = pfData[3], yz = pfData[4], zx = pfData[5];
    return std::sqrt(xx * xx + yy * yy + zz * zz - (xx * yy + yy * zz + xx * zz) + 3.0 * (xy * xy + yz * yz + zx * zx));
}

// Removes the mean, solves the remaining cubic by the cosine method, adds the mean back, and then
// finds directions for the resulting values. pValues and pDirections may each be null; otherwise
// they need room for 2 entries with iDim 3, or 3 entries with iDim 6.
QMreal QMPrincipalValues(const QMreal* pfData, int iDim, int iPrinc, QMreal* pValues, QMVector* pDirections)
{
    if (!tensorArgsOk(pfData, iDim)) return DBL_MAX;
    QDL_ASSERT((iPrinc >= 0) && (iPrinc < ((iDim == 6) ? 3 : 2)));
    const int K = (iDim == 6) ? 3 : 2;

    // 2. Undefined input.
    if (anyUndefined(pfData, iDim)) {
        for (int i = 0; i < K; ++i) {
            if (pValues) pValues[i] = DBL_MAX;
            if (pDirections) pDirections[i] = QM_UNDEFINED_VECTOR;
        }
        return DBL_MAX;
    }

    // 3. The full tensor.
    QMreal xx, yy, zz, xy, yz, zx;
    if (iDim == 3) {
        xx = pfData[0];
        yy = pfData[1];
        xy = pfData[2];
        zz = yz = zx = 0.0;
    } else {
        xx = pfData[0];
        yy = pfData[1];
        zz = pfData[2];
        xy = pfData[3];
        yz = pfData[4];
        zx = pfData[5];
    }

    // 4. Zero input.
    for (int i = 0; i < K; ++i) {
        // Set in advance so that the early return for a zero tensor leaves defined outputs.
        if (pValues) pValues[i] = 0.0;
        if (pDirections) pDirections[i] = QM_ZERO_VECTOR;
    }
    bool allZero = true;
    for (int i = 0; i < iDim; ++i)
        if (!QMIsZero(pfData[i])) allZero = false;
    if (allZero) return 0.0;

    // 5.-8. The roots of the deviator's characteristic equation.
    const QMreal m = (xx + yy + zz) / 3.0;
    // With the mean removed the diagonal sums to zero, so the cubic loses its square term and
    // becomes e^3 - J * e + G = 0. For a lone xx = 3, m = 1, the diagonal is (2, -1, -1), J = 3
    // and G = -2.
    const QMreal dxx = xx - m, dyy = yy - m, dzz = zz - m;
    const QMreal J = xy * xy + yz * yz + zx * zx - dxx * dyy - dyy * dzz - dxx * dzz;
    const QMreal G = dxx * yz * yz + dyy * zx * zx + dzz * xy * xy - dxx * dyy * dzz - 2.0 * xy * yz * zx;
    QMreal e1 = 0.0, e2 = 0.0, e3 = 0.0;
    // J is not negative for a symmetric tensor; a rounding below zero counts as zero.
    if (!QMIsZero(J) && J > 0.0) {
        QMreal c = -std::sqrt(27.0 / J) * G * 0.5 / J;
        // Rounding can push the cosine slightly past 1 in magnitude, where acos gives no number.
        if (c < -1.0) c = -1.0;
        if (c > 1.0) c = 1.0;
        const QMreal t = std::acos(c) / 3.0;
        const QMreal r = 2.0 * std::sqrt(J / 3.0);
        // t lies between 0 and a third of pi, which makes e1 >= e2 >= e3. Continuing the example,
        // c = 1, t = 0 and r = 2 give 2, -1, -1, and with the mean added 3, 0, 0.
        e1 = r * std::cos(t);
        e2 = r * std::cos(t + static_cast<QMreal>(4.188790321350098f));
        e3 = r * std::cos(t + static_cast<QMreal>(2.094395160675049f));
    }
    QMreal v[3] = {e1 + m, e2 + m, e3 + m};

    // 9. Plane case: the value of smallest magnitude goes third and becomes 0.
    if (iDim == 3 || (zz == 0.0 && yz == 0.0 && zx == 0.0)) {
        // One value of a plane tensor is zero, but rounding leaves it inexact and it can stand
        // anywhere in the order. For xx = -5, yy = -3 the values 0, -3, -5 become -3, -5, 0: the
        // first two descend, and the third need not be the smallest.
        if (std::fabs(v[2]) > std::fabs(v[1])) QMSwap(v[2], v[1]);
        if (std::fabs(v[2]) > std::fabs(v[0])) QMSwap(v[2], v[0]);
        if (v[1] > v[0]) QMSwap(v[1], v[0]);
        v[2] = 0.0;
    }

    // 10.
    if (pValues)
        for (int i = 0; i < K; ++i) pValues[i] = v[i];

    // 11. Directions.
    if (pDirections) {
        if (iDim == 3) {
            QMreal l1 = 0.0, l2 = 0.0;
            QMVector d1(0.0, 0.0, 0.0), d2(0.0, 0.0, 0.0);
            // Returns the larger eigenvalue's direction first, which matches the order of v[0] and
            // v[1].
            QMEigen2x2(xx, xy, xy, yy, &l1, &l2, &d1, &d2);
            pDirections[0] = d1;
            pDirections[1] = d2;
        } else {
            const QMreal M[9] = {xx, xy, zx, xy, yy, yz, zx, yz, zz};
            for (int i = 0; i < 3; ++i) {
                // Starts at zero because QMEigenVector3x3 leaves it untouched when it returns
                // false, as it does when a repeated value makes every cofactor vanish.
                QMreal vec[3] = {0.0, 0.0, 0.0};
                QMEigenVector3x3(M, v[i], vec);
                QMVector d(vec[0], vec[1], vec[2]);
                d.Normalize();
                pDirections[i] = d;
            }
        }
    }

    // 12.
    if (iPrinc >= 0 && iPrinc < K) return v[iPrinc];
    // Reached only with iPrinc out of range; the output arrays have been filled by then.
    QDL_FAIL_MSG("Unhandled case");
    return DBL_MAX;
}

QMreal QMPrincipalValue(const QMreal* pfData, int iDim, int iPrinc)
{
    return QMPrincipalValues(pfData, iDim, iPrinc, nullptr, nullptr);
}

QMreal QMPrincipalValues2D(const QMreal* pfData, QMreal* pValues, QMVector* pDirections)
{
    // Index 0 returns the larger in-plane value; pfData must hold xx, yy, xy.
    return QMPrincipalValues(pfData, 3, 0, pValues, pDirections);
}

QMreal QMPrincipalValues3D(const QMreal* pfData, QMreal* pValues, QMVector* pDirections)
{
    return QMPrincipalValues(pfData, 6, 0, pValues, pDirections);
}

// ---------------------------------------------------------------------------
// Roots and eigenvectors
// ---------------------------------------------------------------------------

void QMSolveQuadratic(QMreal a, QMreal b, QMreal c, QMreal* pR1, QMreal* pR2)
{
    if (!pR1 || !pR2) return;
    // Without a square term the equation is linear and its one root fills both outputs; if b is
    // zero too, both are 0.
    if (a == 0.0) {
        const QMreal r = (b != 0.0) ? -c / b : 0.0;
        *pR1 = *pR2 = r;
        return;
    }
    const QMreal D = b * b - 4.0 * a * c;
    // No real roots: both outputs become 0, which a caller cannot tell from a true double root at
    // 0.
    if (D < 0.0) {
        *pR1 = *pR2 = 0.0;
        return;
    }
    const QMreal s = std::sqrt(D);
    // For a = 1, b = -3, c = 2 this gives 2 and 1. A negative a reverses the two, hence the
    // ordering below.
    const QMreal r1 = (0.5 / a) * (s - b);
    const QMreal r2 = (0.5 / a) * (-b - s);
    *pR1 = r1 > r2 ? r1 : r2;
    *pR2 = r1 > r2 ? r2 : r1;
}

namespace {

// A unit eigenvector of [[a, b], [c, d]] for lambda from whichever row of the
// matrix minus lambda is larger; fallback when that matrix is zero.
QMVector eigenVector2x2(QMreal a, QMreal b, QMreal c, QMreal d, QMreal lambda, const QMVector& fallback)
{
    const QMreal p1 = a - lambda, q1 = b;  // row 1: p1*x + q1*y = 0
    const QMreal p2 = c, q2 = d - lambda;  // row 2: p2*x + q2*y = 0
    const QMreal n1 = p1 * p1 + q1 * q1, n2 = p2 * p2 + q2 * q2;
    const QMreal nBest = (n1 >= n2) ? n1 : n2;
    // Each candidate is perpendicular to its row and so solves that row's equation. The longer row
    // is used because a nearly vanishing one is mostly rounding error.
    QMVector v = (n1 >= n2) ? QMVector(q1, -p1, 0.0) : QMVector(-q2, p2, 0.0);
    // Both rows vanish (relative to the matrix's size): any direction will do.
    const QMreal scale = a * a + b * b + c * c + d * d;
    if (QMIsZero(nBest) || nBest <= 1e-24 * scale) return fallback;
    if (!v.Normalize()) return fallback;
    return v;
}

} // namespace

void QMEigen2x2(QMreal a, QMreal b, QMreal c, QMreal d, QMreal* pL1, QMreal* pL2, QMVector* pDir1, QMVector* pDir2)
{
    if (!pL1 || !pL2) return;
    QMreal l1 = 0.0, l2 = 0.0;
    // The eigenvalues are the roots of x^2 - (a + d) * x + (a * d - b * c), the larger first.
    QMSolveQuadratic(1.0, -(a + d), a * d - b * c, &l1, &l2);
    *pL1 = l1;
    *pL2 = l2;
    // The eigenvalues are already stored here; directions are computed only if both pointers are
    // given.
    if (!pDir1 || !pDir2) return;
    if (!QMFeq(b, 0.0)) {
        // The first row, (a - l1) * x + b * y = 0, gives y / x = k. For [[2, 1], [1, 2]], l1 = 3
        // and k = 1, so the direction is (0.707, 0.707).
        const QMreal k = (l1 - a) / b;
        const QMreal n = std::sqrt(1.0 + k * k);
        pDir1->Set(1.0 / n, k / n, 0.0);
    } else {
        *pDir1 = eigenVector2x2(a, b, c, d, l1, QMVector(1.0, 0.0, 0.0));
    }
    if (!QMFeq(c, 0.0)) {
        // The second row gives x / y = k instead. In the same example l2 = 1 and k = -1, so the
        // direction is (-0.707, 0.707).
        const QMreal k = (l2 - d) / c;
        const QMreal n = std::sqrt(k * k + 1.0);
        pDir2->Set(k / n, 1.0 / n, 0.0);
    } else {
        *pDir2 = eigenVector2x2(a, b, c, d, l2, QMVector(0.0, 1.0, 0.0));
    }
}

// c must not overlap m, because entries are written while m is still being read.
void QMCofactors3x3(const QMreal m[9], QMreal c[9])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Picks the two rows other than i in ascending order, and the next line does so for
            // columns; the checkerboard sign below relies on that order.
            const int r0 = (i == 0) ? 1 : 0, r1 = (i == 2) ? 1 : 2;
            const int c0 = (j == 0) ? 1 : 0, c1 = (j == 2) ? 1 : 2;
            const QMreal det = el(m, r0, c0) * el(m, r1, c1) - el(m, r0, c1) * el(m, r1, c0);
            c[3 * i + j] = ((i + j) % 2 == 0) ? det : -det;
        }
}

QMbool QMEigenVector3x3(const QMreal m[9], QMreal lambda, QMreal vec[3])
{
    QMreal S[9];
    for (int i = 0; i < 9; ++i) S[i] = m[i];
    for (int i = 0; i < 3; ++i) el(S, i, i) -= lambda;
    QMreal C[9];
    QMCofactors3x3(S, C);

    int i0 = 0, j0 = 0;
    // The largest cofactor is sought because it becomes a divisor; a tiny one would magnify
    // rounding.
    QMreal best = std::fabs(C[0]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(el(C, i, j)) > best) {
                best = std::fabs(el(C, i, j));
                i0 = i;
                j0 = j;
            }
    if (!(best >= 1e-60)) return false; // zero by QMIsZero (or not a number)

    // Looks for the largest entry of S outside row i0 and column j0, again as a divisor. These
    // four entries form the determinant behind the chosen cofactor, so they cannot all be zero
    // when it is not.
    int k = -1, l = -1;
    QMreal bestS = -1.0;
    for (int i = 0; i < 3; ++i) {
        if (i == i0) continue;
        for (int j = 0; j < 3; ++j) {
            if (j == j0) continue;
            if (std::fabs(el(S, i, j)) > bestS) {
                bestS = std::fabs(el(S, i, j));
                k = i;
                l = j;
            }
        }
    }
    if (k < 0 || !(bestS >= 1e-60)) return false;

    // Column indices sum to 3, so this is the remaining column: j0 = 1 and l = 0 leave h = 2.
    const int h = 3 - j0 - l;
    vec[j0] = 1.0;
    vec[h] = el(C, i0, h) / el(C, i0, j0);
    // Solves row k of S for the last component. For the diagonal matrix 1, 2, 3 and lambda = 2, i0
    // = j0 = 1 and k = l = 0, which gives (0, 1, 0).
    vec[l] = (-el(S, k, j0) - el(S, k, h) * vec[h]) / el(S, k, l);
    return true;
}
