// : interpolation and tensor invariants.
#include "QMOInterpolation.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace test_QMOInterpolation {

namespace {

const double kPi = 3.14159265358979323846;
// The principal values use 4pi/3 and 2pi/3 taken in single precision
// so they are exact to about 1e-7 relative only.
const double kTol = 1e-6;

// The tolerance is absolute and applies to each component. A failure is reported at the lines in
// here, not at the caller's.
void expectNear(const QMVector& v, double x, double y, double z, double eps = 1e-9)
{
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// Up to sign.
void expectDirection(const QMVector& v, double x, double y, double z, double eps = 1e-9)
{
    // The negative of an eigenvector is just as valid, so v is turned round when its dot product
    // with the expected direction is negative.
    const double sign = (v.x * x + v.y * y + v.z * z) < 0 ? -1.0 : 1.0;
    expectNear(sign * v, x, y, z, eps);
}

TEST(QMOInterpolation, Rotations)
{
    // One vector passes through all three rotations, each starting from the last result: x to y, y
    // to z, z back to x. The computed cosine of pi / 2 is not exactly zero, hence the tolerance.
    QMVector v(1, 0, 0);
    QMRotateAboutZ(&v, std::cos(kPi / 2), std::sin(kPi / 2));
    expectNear(v, 0, 1, 0);
    QMRotateAboutX(&v, std::cos(kPi / 2), std::sin(kPi / 2));
    expectNear(v, 0, 0, 1);
    QMRotateAboutY(&v, std::cos(kPi / 2), std::sin(kPi / 2));
    expectNear(v, 1, 0, 0);
    // Null vectors are tolerated; these calls only have to return.
    QMRotateAboutX(nullptr, 1, 0);
    QMRotateAboutY(nullptr, 1, 0);
    QMRotateAboutZ(nullptr, 1, 0);
}

TEST(QMOInterpolation, PointLineDistance)
{
    // The line is the x axis, so the 5 along it drops out and 3 * 3 + 4 * 4 = 25 remains.
    EXPECT_DOUBLE_EQ(QMPointLineSquaredDistance(QMVector(0, 0, 0), QMVector(1, 0, 0), QMVector(5, 3, 4)), 25.0);
    EXPECT_DOUBLE_EQ(QMPointLineDistance(QMVector(0, 0, 0), QMVector(1, 0, 0), QMVector(5, 3, 4)), 5.0);
    // The two points of the line coincide and give no direction. The result is then the distance
    // to that point: 1 + 4 + 0 = 5.
    EXPECT_DOUBLE_EQ(QMPointLineSquaredDistance(QMVector(1, 1, 1), QMVector(1, 1, 1), QMVector(2, 3, 1)), 5.0);
}

TEST(QMOInterpolation, InverseDistanceWeights)
{
    const QMVector nodes[] = {QMVector(1, 0, 0), QMVector(-2, 0, 0)};
    const int idx[] = {0, 1};
    const double scalars[] = {1.0, 0.0};
    const QMVector vectors[] = {QMVector(1, 0, 0), QMVector(0, 1, 0)};
    double s = -1;
    QMVector v(9, 9, 9);
    // The nodes lie at distances 1 and 2. With exponent 1 the weights are 1 and 1 / 4, one over
    // the squared distance, so the first node's share is 1 / 1.25 = 0.8.
    QMInverseDistanceInterpolate(nodes, idx, 2, scalars, vectors, 1, QM_ZERO_VECTOR, &s, &v);
    EXPECT_NEAR(s, 0.8, 1e-15);
    expectNear(v, 0.8, 0.2, 0, 1e-15);
    // The exponent applies to the squared distance: with 2 the weights are 1 and 1 / 16, and the
    // share is 16 / 17.
    QMInverseDistanceInterpolate(nodes, idx, 2, scalars, vectors, 2, QM_ZERO_VECTOR, &s, &v);
    EXPECT_NEAR(s, 16.0 / 17.0, 1e-15);
    expectNear(v, 16.0 / 17.0, 1.0 / 17.0, 0, 1e-15);
    // Only the scalar, only the vector.
    QMInverseDistanceInterpolate(nodes, idx, 2, scalars, nullptr, 1, QM_ZERO_VECTOR, &s, &v);
    EXPECT_NEAR(s, 0.8, 1e-15);
    // An output whose input array is missing is set to zero, not left at its old value from the
    // call before.
    EXPECT_EQ(v, QM_ZERO_VECTOR);
    QMInverseDistanceInterpolate(nodes, idx, 2, nullptr, vectors, 1, QM_ZERO_VECTOR, &s, nullptr);
    EXPECT_EQ(s, 0.0);
}

TEST(QMOInterpolation, InverseDistanceCoincidentNodeAndIndirection)
{
    const QMVector nodes[] = {QMVector(5, 5, 5), QMVector(1, 2, 3), QMVector(0, 0, 0), QMVector(1, 2, 3)};
    const double scalars[] = {10, 20, 30, 40};
    const QMVector vectors[] = {QMVector(1, 1, 1), QMVector(2, 2, 2), QMVector(3, 3, 3), QMVector(4, 4, 4)};
    // Nodes 3 and 1 both lie on the query point, where the inverse distance would divide by zero,
    // so a node's own value is returned. The list order decides, not the node number, and the
    // values are looked up by node number.
    const int idx[] = {2, 3, 1};
    double s = 0;
    QMVector v;
    QMInverseDistanceInterpolate(nodes, idx, 3, scalars, vectors, 1, QMVector(1, 2, 3), &s, &v);
    EXPECT_EQ(s, 40.0); // the earliest coinciding node in the list: index 3
    EXPECT_EQ(v, QMVector(4, 4, 4));
}

TEST(QMOInterpolation, InverseDistanceUsesAllNodesOfAnElement)
{
    // 20 nodes (a quadratic hexahedron): every one takes part.
    std::vector<QMVector> nodes;
    std::vector<double> values;
    std::vector<int> idx;
    // Only the last four nodes carry a value of 1, so a sum that stopped after 16 nodes would give
    // exactly 0.
    for (int i = 0; i < 20; ++i) {
        nodes.push_back(QMVector(i + 1.0, 0, 0));
        values.push_back(i < 16 ? 0.0 : 1.0);
        idx.push_back(i);
    }
    double s = -1;
    QMInverseDistanceInterpolate(nodes.data(), idx.data(), 20, values.data(), nullptr, 1, QM_ZERO_VECTOR, &s,
                                 nullptr);
    // The expected value is summed here independently, with weights of one over the squared
    // distance.
    double S = 0, num = 0;
    for (int i = 0; i < 20; ++i) {
        S += 1.0 / ((i + 1.0) * (i + 1.0));
        if (i >= 16) num += 1.0 / ((i + 1.0) * (i + 1.0));
    }
    EXPECT_GT(s, 0.0);
    EXPECT_NEAR(s, num / S, 1e-14);
}

TEST(QMOInterpolation, InverseDistanceMissingInput)
{
    const QMVector nodes[] = {QMVector(1, 0, 0)};
    const int idx[] = {0};
    const double scalars[] = {3};
    // The 7 serves as a marker: null nodes or null indices leave the output alone, while a count
    // of zero or less sets it to 0.
    double s = 7;
    QMInverseDistanceInterpolate(nullptr, idx, 1, scalars, nullptr, 1, QM_ZERO_VECTOR, &s, nullptr);
    EXPECT_EQ(s, 7.0);
    QMInverseDistanceInterpolate(nodes, static_cast<const int*>(nullptr), 1, scalars, nullptr, 1, QM_ZERO_VECTOR,
                                 &s, nullptr);
    EXPECT_EQ(s, 7.0);
    QMInverseDistanceInterpolate(nodes, idx, 0, scalars, nullptr, 1, QM_ZERO_VECTOR, &s, nullptr);
    EXPECT_EQ(s, 0.0);
    QMInverseDistanceInterpolate(nodes, idx, -3, scalars, nullptr, 1, QM_ZERO_VECTOR, &s, nullptr);
    EXPECT_EQ(s, 0.0);

    qdltest::ExpectAsserts expect;
    const QMVector two[] = {QMVector(1, 0, 0), QMVector(2, 0, 0)};
    // The scalar array holds a single value, so the node with index -1 must be left out before its
    // position or its scalar is read.
    const int bad[] = {-1, 0};
    QMInverseDistanceInterpolate(two, bad, 2, scalars, nullptr, 1, QM_ZERO_VECTOR, &s, nullptr);
    EXPECT_EQ(s, 3.0); // the bad node is skipped, the other keeps its weight 1
    EXPECT_EQ(expect.count(), 1u);
    EXPECT_TRUE(expect.saw("piIndices[i] >= 0"));
}

// A stand-in for qdl::Array<qdl::Vector3<float>>: size() and get() with accessors.
struct FloatVec {
    float vx, vy, vz;
    float x() const { return vx; }
    float y() const { return vy; }
    float z() const { return vz; }
};
struct FloatVecArray {
    std::vector<FloatVec> items;
    size_t size() const { return items.size(); }
    // The checked at() turns a bad index that slips through into an exception instead of a stray
    // read.
    const FloatVec& get(size_t i) const { return items.at(i); }
};

TEST(QMOInterpolation, InverseDistanceOverFrameworkArray)
{
    FloatVecArray nodes;
    nodes.items = {{1, 0, 0}, {-2, 0, 0}};
    const unsigned idx[] = {0, 1};
    const double scalars[] = {1.0, 0.0};
    double s = -1;
    QMInverseDistanceInterpolate(&nodes, idx, 2, scalars, nullptr, 1, QM_ZERO_VECTOR, &s, nullptr);
    EXPECT_NEAR(s, 0.8, 1e-15);

    qdltest::ExpectAsserts expect;
    // Unsigned indices cannot be negative, so the upper bound is the one to check. Index 5 exceeds
    // the two nodes and is skipped, and node 0 alone gives 1.0.
    const unsigned bad[] = {5, 0};
    QMInverseDistanceInterpolate(&nodes, bad, 2, scalars, nullptr, 1, QM_ZERO_VECTOR, &s, nullptr);
    EXPECT_EQ(s, 1.0);
    EXPECT_EQ(expect.count(), 1u);
    EXPECT_TRUE(expect.saw("piIndices[i] < pNodes->size()"));
}

TEST(QMOInterpolation, VonMises)
{
    // Three entries mean xx, yy, xy. The plane formula is sqrt(xx * xx - xx * yy + yy * yy + 3 *
    // xy * xy), so a pure shear of 1 gives sqrt(3).
    const double plane1[] = {1, 0, 0};
    EXPECT_DOUBLE_EQ(QMVonMises(plane1, 3), 1.0);
    const double plane2[] = {0, 0, 1};
    EXPECT_DOUBLE_EQ(QMVonMises(plane2, 3), std::sqrt(3.0));
    // Equal normal stresses have no deviatoric part, so the result is zero.
    const double hydro[] = {1, 1, 1, 0, 0, 0};
    EXPECT_EQ(QMVonMises(hydro, 6), 0.0);
    const double uni[] = {2, 0, 0, 0, 0, 0};
    EXPECT_DOUBLE_EQ(QMVonMises(uni, 6), 2.0);
    // One undefined component makes the whole result undefined, even a shear entry among ordinary
    // values.
    const double undef[] = {1, 1, 1, 0, DBL_MAX, 0};
    EXPECT_EQ(QMVonMises(undef, 6), DBL_MAX);
    const double undef3[] = {DBL_MAX, 0, 0};
    EXPECT_EQ(QMVonMises(undef3, 3), DBL_MAX);
    // A component beyond iDim 3 is not read.
    const double plane3[] = {1, 0, 0, DBL_MAX};
    EXPECT_DOUBLE_EQ(QMVonMises(plane3, 3), 1.0);
}

TEST(QMOInterpolation, VonMisesPreconditions)
{
    qdltest::ExpectAsserts expect;
    EXPECT_EQ(QMVonMises(nullptr, 6), DBL_MAX);
    EXPECT_TRUE(expect.saw("pfData"));
    const double three[] = {1, 2, 3};
    EXPECT_EQ(QMVonMises(three, 4), DBL_MAX);
    EXPECT_TRUE(expect.saw("(iDim == 3) || (iDim == 6)"));
}

TEST(QMOInterpolation, PrincipalValuesFull)
{
    const double t[] = {3, 2, 1, 0, 0, 0};
    double v[3];
    QMVector d[3];
    // The values come back in descending order, each direction at the index of its value. The
    // third argument chooses which value is also returned.
    EXPECT_NEAR(QMPrincipalValues(t, 6, 0, v, d), 3.0, kTol);
    EXPECT_NEAR(v[0], 3.0, kTol);
    EXPECT_NEAR(v[1], 2.0, kTol);
    EXPECT_NEAR(v[2], 1.0, kTol);
    expectDirection(d[0], 1, 0, 0, kTol);
    expectDirection(d[1], 0, 1, 0, kTol);
    expectDirection(d[2], 0, 0, 1, kTol);
    EXPECT_NEAR(QMPrincipalValue(t, 6, 1), 2.0, kTol);
    EXPECT_NEAR(QMPrincipalValue(t, 6, 2), 1.0, kTol);
    // Both output pointers may be null when only the returned value is wanted.
    EXPECT_NEAR(QMPrincipalValues3D(t, nullptr, nullptr), 3.0, kTol);
}

TEST(QMOInterpolation, PrincipalValuesGeneral)
{
    // A rotated diagonal tensor diag(5, -1, 2): values and directions come back.
    const double xx = 2, yy = 2, zz = 2, xy = 3, yz = 0, zx = 0; // eigenvalues 5, 2, -1
    // Six entries are ordered xx, yy, zz, xy, yz, zx. The xy block has the values 2 + 3 = 5 and 2
    // - 3 = -1, and zz adds the 2 between them.
    const double t[] = {xx, yy, zz, xy, yz, zx};
    double v[3];
    QMVector d[3];
    QMPrincipalValues(t, 6, 0, v, d);
    EXPECT_NEAR(v[0], 5.0, kTol);
    EXPECT_NEAR(v[1], 2.0, kTol);
    EXPECT_NEAR(v[2], -1.0, kTol);
    const double r = 1 / std::sqrt(2.0);
    expectDirection(d[0], r, r, 0, kTol);
    expectDirection(d[1], 0, 0, 1, kTol);
    expectDirection(d[2], r, -r, 0, kTol);
    // Each direction is a unit eigenvector.
    for (int i = 0; i < 3; ++i) {
        const QMVector& e = d[i];
        const QMVector Me(xx * e.x + xy * e.y + zx * e.z, xy * e.x + yy * e.y + yz * e.z,
                          zx * e.x + yz * e.y + zz * e.z);
        // The tensor applied to e must give e scaled by its value. The limit is ten times wider
        // because the errors of value and direction are both multiplied here.
        expectNear(Me, v[i] * e.x, v[i] * e.y, v[i] * e.z, 10 * kTol);
        EXPECT_NEAR(e.GetLength(), 1.0, 1e-12);
    }
}

TEST(QMOInterpolation, PrincipalValuesZeroAndUndefined)
{
    const double zero[] = {0, 0, 0, 0, 0, 0};
    double v[3] = {7, 7, 7};
    // The outputs start with non-zero content, so the zeros below prove that they were written.
    QMVector d[3] = {QM_ONE_VECTOR, QM_ONE_VECTOR, QM_ONE_VECTOR};
    EXPECT_EQ(QMPrincipalValues(zero, 6, 0, v, d), 0.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v[i], 0.0);
        // A zero tensor prefers no direction, so the directions are zero vectors and not unit
        // vectors.
        EXPECT_EQ(d[i], QM_ZERO_VECTOR);
    }
    const double undef[] = {1, 2, DBL_MAX};
    // The plane form writes two values and two directions, so arrays of two are enough.
    double v2[2];
    QMVector d2[2];
    EXPECT_EQ(QMPrincipalValues(undef, 3, 1, v2, d2), DBL_MAX);
    EXPECT_EQ(v2[0], DBL_MAX);
    EXPECT_EQ(v2[1], DBL_MAX);
    EXPECT_TRUE(d2[0].IsUndefined());
    EXPECT_TRUE(d2[1].IsUndefined());
}

TEST(QMOInterpolation, PrincipalValuesPlane)
{
    const double p[] = {-2, -5, 0};
    double v[2];
    QMVector d[2];
    EXPECT_NEAR(QMPrincipalValues2D(p, v, d), -2.0, kTol);
    // The order is by signed value, not by magnitude: -2 comes before -5.
    EXPECT_NEAR(v[0], -2.0, kTol);
    EXPECT_NEAR(v[1], -5.0, kTol);
    expectDirection(d[0], 1, 0, 0, kTol);
    expectDirection(d[1], 0, 1, 0, kTol);
    const double f[] = {-2, -5, 0, 0, 0, 0};
    double v3[3];
    QMPrincipalValues(f, 6, 0, v3, nullptr);
    EXPECT_NEAR(v3[0], -2.0, kTol);
    EXPECT_NEAR(v3[1], -5.0, kTol);
    // With zz, yz and zx all zero, the two in-plane values come first and the out-of-plane 0 last,
    // although it is greater than both. Callers cannot count on descending order for such a
    // tensor.
    EXPECT_EQ(v3[2], 0.0);

    // A shear tensor: values +-1 along the diagonals.
    const double shear[] = {0, 0, 1};
    QMPrincipalValues(shear, 3, 0, v, d);
    EXPECT_NEAR(v[0], 1.0, kTol);
    EXPECT_NEAR(v[1], -1.0, kTol);
    const double r = 1 / std::sqrt(2.0);
    expectDirection(d[0], r, r, 0, kTol);
    expectDirection(d[1], -r, r, 0, kTol);

    // Diagonal with the larger entry second: dir1 still belongs to the larger value.
    const double diag[] = {1, 4, 0};
    QMPrincipalValues(diag, 3, 0, v, d);
    EXPECT_NEAR(v[0], 4.0, kTol);
    expectDirection(d[0], 0, 1, 0, kTol);
    expectDirection(d[1], 1, 0, 0, kTol);
}

TEST(QMOInterpolation, PrincipalValuesUnhandledCase)
{
    qdltest::ExpectAsserts expect;
    const double p[] = {3, 1, 0};
    double v[2] = {0, 0};
    QMVector d[2] = {QM_ZERO_VECTOR, QM_ZERO_VECTOR};
    // Index 2 is out of range for a plane tensor, which has the values 0 and 1. Only the returned
    // value suffers: the arrays are still filled with correct results.
    EXPECT_EQ(QMPrincipalValues(p, 3, 2, v, d), DBL_MAX);
    EXPECT_NEAR(v[0], 3.0, kTol);
    EXPECT_NEAR(v[1], 1.0, kTol);
    expectDirection(d[0], 1, 0, 0, kTol);
    EXPECT_TRUE(expect.saw("(iPrinc >= 0) && (iPrinc < ((iDim == 6) ? 3 : 2))"));
    bool sawUnhandled = false;
    for (const std::string& s : expect.exprs()) sawUnhandled |= s.find("Unhandled case") != std::string::npos;
    EXPECT_TRUE(sawUnhandled);
    EXPECT_EQ(expect.count(), 2u);
}

TEST(QMOInterpolation, PrincipalValuesBadArgumentsWriteNothing)
{
    qdltest::ExpectAsserts expect;
    // Unlike a bad index, null data or a wrong dimension ends the call before any output is
    // written, so the 7 survives.
    double v[3] = {7, 7, 7};
    EXPECT_EQ(QMPrincipalValues(nullptr, 6, 0, v, nullptr), DBL_MAX);
    const double t[] = {1, 2, 3};
    EXPECT_EQ(QMPrincipalValues(t, 5, 0, v, nullptr), DBL_MAX);
    EXPECT_EQ(v[0], 7.0);
    EXPECT_TRUE(expect.saw("pfData"));
    EXPECT_TRUE(expect.saw("(iDim == 3) || (iDim == 6)"));
}

TEST(QMOInterpolation, PrincipalValuesUnderThrowAction)
{
    qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_THROW);
    const double t[] = {1, 2, 3};
    EXPECT_THROW(QMPrincipalValues(t, 5, 0, nullptr, nullptr), std::logic_error);
    EXPECT_THROW(QMVonMises(nullptr, 3), std::logic_error);
    // The action is set through a static call and outlives this test, so it has to be put back for
    // tests that read results after a failed assertion. The checks above are EXPECT and not
    // ASSERT, so this line is reached even when one fails.
    qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONTINUE);
    qdltest::takeAsserts();
}

TEST(QMOInterpolation, Solvers)
{
    double r1 = 9, r2 = 9;
    // x * x + 1 has no real root, and both outputs become 0. A caller cannot tell this from a
    // double root at 0.
    QMSolveQuadratic(1, 0, 1, &r1, &r2);
    EXPECT_EQ(r1, 0.0);
    EXPECT_EQ(r2, 0.0);
    QMSolveQuadratic(1, -3, 2, &r1, &r2);
    EXPECT_DOUBLE_EQ(r1, 2.0);
    EXPECT_DOUBLE_EQ(r2, 1.0);
    // The larger root comes first whatever the sign of the leading coefficient.
    QMSolveQuadratic(-1, 3, -2, &r1, &r2);
    EXPECT_DOUBLE_EQ(r1, 2.0);
    EXPECT_DOUBLE_EQ(r2, 1.0);
    // Without a quadratic term the equation is linear: 2 * x - 4 = 0 gives 2 in the first output.
    QMSolveQuadratic(0, 2, -4, &r1, &r2);
    EXPECT_DOUBLE_EQ(r1, 2.0);
    r1 = 5;
    // Both outputs are required; with one missing the other is not written either.
    QMSolveQuadratic(1, -3, 2, &r1, nullptr);
    EXPECT_EQ(r1, 5.0);

    double l1, l2;
    QMVector d1, d2;
    QMEigen2x2(2, 1, 1, 2, &l1, &l2, &d1, &d2);
    EXPECT_DOUBLE_EQ(l1, 3.0);
    EXPECT_DOUBLE_EQ(l2, 1.0);
    const double r = 1 / std::sqrt(2.0);
    expectDirection(d1, r, r, 0);
    expectDirection(d2, -r, r, 0);
    EXPECT_EQ(d1.z, 0.0);
    // With equal values every direction in the plane is an eigenvector, and the coordinate axes
    // are returned.
    QMEigen2x2(3, 0, 0, 3, &l1, &l2, &d1, &d2);
    EXPECT_EQ(d1, QMVector(1, 0, 0));
    EXPECT_EQ(d2, QMVector(0, 1, 0));
    QMEigen2x2(5, 0, 0, 2, &l1, &l2, &d1, &d2);
    expectDirection(d1, 1, 0, 0);
    expectDirection(d2, 0, 1, 0);
    QMEigen2x2(2, 0, 0, 5, &l1, &l2, &d1, &d2);
    EXPECT_DOUBLE_EQ(l1, 5.0);
    expectDirection(d1, 0, 1, 0);
    expectDirection(d2, 1, 0, 0);
    QMEigen2x2(2, 0, 0, 5, &l1, &l2, nullptr, &d2); // values only
    // No result is checked here; a null value pointer must simply not bring the call down.
    QMEigen2x2(2, 0, 0, 5, nullptr, &l2, &d1, &d2);

    const double m[9] = {2, 0, 0, 0, 3, 4, 0, 4, 9};
    double c[9];
    QMCofactors3x3(m, c);
    EXPECT_EQ(c[0], 3 * 9 - 4 * 4);
    EXPECT_EQ(c[1], 0.0);
    EXPECT_EQ(c[4], 2 * 9.0);
    // Cofactors alternate in sign like a chessboard, so row 1, column 2 is the negated minor: -(2
    // * 4 - 0 * 0) = -8.
    EXPECT_EQ(c[5], -(2 * 4.0));
    double vec[3] = {0, 0, 0};
    // Taking 2 off the diagonal leaves the rows (0, 0, 0), (0, 1, 4) and (0, 4, 7), which only the
    // x axis solves. Only the direction counts, so the result is normalized before the comparison.
    EXPECT_TRUE(QMEigenVector3x3(m, 2.0, vec));
    QMVector e(vec[0], vec[1], vec[2]);
    e.Normalize();
    expectDirection(e, 1, 0, 0);
    const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double untouched[3] = {7, 7, 7};
    // The identity less 1 on its diagonal is all zero and singles out no vector, so the call
    // reports failure and leaves the output alone.
    EXPECT_FALSE(QMEigenVector3x3(id, 1.0, untouched));
    EXPECT_EQ(untouched[0], 7.0);
}

} // namespace

} // namespace test_QMOInterpolation
