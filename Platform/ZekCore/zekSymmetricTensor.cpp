/*
 * Computes on the six components of a symmetric 3x3 tensor and finds its eigenvalues and
 * eigenvectors. Reads and writes go through m_data, which points at the object's own array, at
 * storage given by a derived class, or at nothing. Trace, deviator and von Mises value come
 * straight from the components. The principal values and vectors share one path: a full matrix is
 * built, diagonalized in place, sorted and given fixed signs. Nothing is cached, so results follow
 * changes made in external storage.
 */
#include "zekSymmetricTensor.h"

#include <algorithm>
#include <cmath>

namespace zek {

namespace {

// Cyclic Jacobi rotations on a symmetric 3x3 matrix: its diagonal becomes the
// eigenvalues, the columns of v the eigenvectors (Numerical Recipes' scheme).
void tensorJacobi(double a[3][3], double v[3][3])
{
    // Starting from the identity makes v the product of the rotations applied so far.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) v[r][c] = r == c ? 1.0 : 0.0;
    for (int sweep = 0; sweep < 50; ++sweep) {
        // The upper triangle is enough, as each step keeps the matrix symmetric.
        const double off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
        if (!(off > 0.0)) return;  // done (or not a number: nothing to gain)
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                const double g = 100.0 * std::fabs(a[p][q]);
                // From the fifth sweep on, an element too small to alter either diagonal value is
                // dropped without a rotation. With diagonals of 1 and an element of 1e-20, g is
                // 1e-18 and 1 + g still equals 1.
                if (sweep > 3 && std::fabs(a[p][p]) + g == std::fabs(a[p][p]) &&
                    std::fabs(a[q][q]) + g == std::fabs(a[q][q])) {
                    a[p][q] = a[q][p] = 0.0;
                    continue;
                }
                if (a[p][q] == 0.0) continue;
                // The tangent t is the smaller root of t^2 + 2 theta t - 1 = 0, which keeps the
                // rotation within 45 degrees. For diagonals 2 and 2 with element 1, theta is 0, t
                // is 1, and the diagonals become 1 and 3.
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                // Squaring a huge theta would overflow, so the limit 1 / (2 theta) stands in. It
                // already has theta's sign, which is why the negation below skips that case.
                double t = std::fabs(theta) > 1e150 ? 0.5 / theta
                                                    : 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                if (theta < 0.0 && std::fabs(theta) <= 1e150) t = -t;
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                // a = P^T a P, v = v P with P(p,p) = P(q,q) = c, P(p,q) = s, P(q,p) = -s.
                for (int k = 0; k < 3; ++k) {
                    // Columns are rotated first, then rows of that result. Both old values are
                    // saved because each new one needs the pair.
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                // Rounding may leave a residue here; an exact zero lets the sum of off-diagonals
                // reach 0 and end the sweeps.
                a[p][q] = a[q][p] = 0.0;
                for (int k = 0; k < 3; ++k) {
                    // The same column rotation keeps column k of v paired with the diagonal value
                    // a[k][k].
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
}

} // namespace

SymmetricTensor::SymmetricTensor() : m_own{0, 0, 0, 0, 0, 0}, m_data(m_own), m_discarded(0.0) {}

SymmetricTensor::SymmetricTensor(double xx, double yy, double zz, double xy, double yz, double zx)
    : m_own{xx, yy, zz, xy, yz, zx}, m_data(m_own), m_discarded(0.0)
{
}

// Points m_data at the new object's own array; copying the pointer would tie both tensors to one
// storage.
SymmetricTensor::SymmetricTensor(const SymmetricTensor& other)
    : m_own{other.value(0), other.value(1), other.value(2), other.value(3), other.value(4), other.value(5)},
      m_data(m_own), m_discarded(0.0)
{
}

// The binding to storage stays as it was and only values move. Without storage the assignment has
// no effect.
SymmetricTensor& SymmetricTensor::operator=(const SymmetricTensor& other)
{
    set(other.value(0), other.value(1), other.value(2), other.value(3), other.value(4), other.value(5));
    return *this;
}

SymmetricTensor::~SymmetricTensor() {}

// The storage is borrowed: it must outlive its use here and is not freed by the destructor.
SymmetricTensor::SymmetricTensor(double* storage) : m_own{0, 0, 0, 0, 0, 0}, m_data(storage), m_discarded(0.0) {}

// Moves no values: later reads show what the new storage holds, or 0 after a null.
void SymmetricTensor::setStorage(double* storage)
{
    m_data = storage;
}

double& SymmetricTensor::component(int i)
{
    if (m_data) return m_data[i];
    // Cleared on each request so that an earlier lost write is not read back. All six components
    // share this one slot.
    m_discarded = 0.0;
    return m_discarded;
}

void SymmetricTensor::set(double xx, double yy, double zz, double xy, double yz, double zx)
{
    if (!m_data) return;
    const double values[6] = {xx, yy, zz, xy, yz, zx};
    std::copy(values, values + 6, m_data);
}

double SymmetricTensor::trace() const
{
    return value(0) + value(1) + value(2);
}

SymmetricTensor SymmetricTensor::deviator() const
{
    // Diagonal values 3, 6, 9 have mean 6 and become -3, 0, 3, so the result's trace is 0 up to
    // rounding.
    const double mean = trace() / 3.0;
    return SymmetricTensor(value(0) - mean, value(1) - mean, value(2) - mean, value(3), value(4), value(5));
}

SymmetricTensor SymmetricTensor::identity()
{
    return SymmetricTensor(1.0, 1.0, 1.0, 0.0, 0.0, 0.0);
}

double SymmetricTensor::vonMises() const
{
    // Only differences of diagonal values enter, so adding the same amount to all three changes
    // nothing. With xx = 10 alone the result is sqrt(0.5 * 200) = 10; with xy = 10 alone it is
    // sqrt(300), about 17.32.
    const double dxy = value(0) - value(1), dyz = value(1) - value(2), dzx = value(2) - value(0);
    const double shear = value(3) * value(3) + value(4) * value(4) + value(5) * value(5);
    return std::sqrt(0.5 * (dxy * dxy + dyz * dyz + dzx * dzx) + 3.0 * shear);
}

SymmetricTensor::PrincipalAxes SymmetricTensor::principalAxes() const
{
    // A working copy, since the solver overwrites it: xy sits at (0,1), yz at (1,2) and zx at
    // (0,2), each mirrored.
    double a[3][3] = {{value(0), value(3), value(5)}, {value(3), value(1), value(4)}, {value(5), value(4), value(2)}};
    double v[3][3];
    tensorJacobi(a, v);
    // Largest first (three compare-and-swaps; NaN values stay where they are).
    int order[3] = {0, 1, 2};
    // Sorts column numbers rather than the matrix. Eigenvalues 1, 3, 2 take order through {1, 0,
    // 2} to {1, 2, 0}, giving 3, 2, 1.
    const int pairs[3][2] = {{0, 1}, {1, 2}, {0, 1}};
    for (const auto& pq : pairs)
        if (a[order[pq[1]]][order[pq[1]]] > a[order[pq[0]]][order[pq[0]]]) std::swap(order[pq[0]], order[pq[1]]);
    PrincipalAxes axes;
    for (int k = 0; k < 3; ++k) {
        const int c = order[k];
        axes.values[k] = a[c][c];
        int largest = 0;
        for (int r = 1; r < 3; ++r)
            if (std::fabs(v[r][c]) > std::fabs(v[largest][c])) largest = r;
        // An eigenvector is fixed only up to its sign. Each one is flipped by itself, so the three
        // may form a left-handed set; on an exact tie the lowest row decides.
        const double sign = v[largest][c] < 0.0 ? -1.0 : 1.0;
        axes.vectors[k] = Vec3d(sign * v[0][c], sign * v[1][c], sign * v[2][c]);
    }
    return axes;
}

// Each of these six accessors solves the whole problem again.
double SymmetricTensor::firstPrincipalValue() const { return principalAxes().values[0]; }
double SymmetricTensor::secondPrincipalValue() const { return principalAxes().values[1]; }
double SymmetricTensor::thirdPrincipalValue() const { return principalAxes().values[2]; }
Vec3d SymmetricTensor::firstPrincipalVector() const { return principalAxes().vectors[0]; }
Vec3d SymmetricTensor::secondPrincipalVector() const { return principalAxes().vectors[1]; }
Vec3d SymmetricTensor::thirdPrincipalVector() const { return principalAxes().vectors[2]; }

} // namespace zek
