#pragma once
// 4x4 matrix of doubles; rows and columns 0 to 3. A point is a column on the right
// (p' = M p), so the translation sits in column 3.

namespace zek {

class Vec3d;

// The core's own access to the members (hidden: not exported).
namespace internal __attribute__((visibility("hidden"))) {
struct Mat4dAccess;
}

class Mat4d {
public:
    // The identity.
    Mat4d();
    // Row by row: m00 m01 m02 m03, m10 ... m33.
    Mat4d(double m00, double m01, double m02, double m03, double m10, double m11, double m12, double m13,
          double m20, double m21, double m22, double m23, double m30, double m31, double m32, double m33);
    Mat4d(const Mat4d& other);
    Mat4d& operator=(const Mat4d& other);
    ~Mat4d();

    // A row or column outside 0..3 is reported: the read gives 0, the write changes nothing.
    double rowCol(int row, int col) const;
    void setRowCol(int row, int col, double value);

    // The matrix product: this on the left.
    Mat4d operator*(const Mat4d& other) const;

    void setIdentity();
    void setZero();
    // Replaces the matrix by its inverse; false, and the matrix unchanged, when the
    // determinant is zero or not a number.
    bool invert();
    // Exact comparisons (-0 counts as 0, NaN as neither).
    bool isIdentity() const;
    bool isZero() const;

    static Mat4d fromTranslation(const Vec3d& translation);
    // The factors along x, y and z on the diagonal.
    static Mat4d fromScaling(const Vec3d& factors);
    // Right-handed rotation by the angle in radians about the axis (normalised here);
    // a zero axis gives cos(angle) on the upper 3x3 diagonal and nothing else.
    static Mat4d fromRotation(const Vec3d& axis, double angle);

private:
    friend struct internal::Mat4dAccess;
    double m_v[16];
};

} // namespace zek
