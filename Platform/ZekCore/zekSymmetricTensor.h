#pragma once
// Symmetric 3x3 tensor of doubles, held as its six components in the order xx, yy, zz,
// xy, yz, zx. A plain value; SharedMemorySymmetricTensor reads and writes the same six
// components in storage of the caller's.

#include "zekVec3d.h"

namespace zek {

class SymmetricTensor {
public:
    // All components 0.
    SymmetricTensor();
    SymmetricTensor(double xx, double yy, double zz, double xy, double yz, double zx);
    // A tensor of its own with the other's values (also of a shared-memory tensor).
    SymmetricTensor(const SymmetricTensor& other);
    // Copies the values into this tensor's storage.
    SymmetricTensor& operator=(const SymmetricTensor& other);
    virtual ~SymmetricTensor();

    double& xx() { return component(0); }
    double& yy() { return component(1); }
    double& zz() { return component(2); }
    double& xy() { return component(3); }
    double& yz() { return component(4); }
    double& zx() { return component(5); }
    double xx() const { return value(0); }
    double yy() const { return value(1); }
    double zz() const { return value(2); }
    double xy() const { return value(3); }
    double yz() const { return value(4); }
    double zx() const { return value(5); }
    void set(double xx, double yy, double zz, double xy, double yz, double zx);

    double trace() const;
    // The tensor less a third of its trace on the diagonal.
    SymmetricTensor deviator() const;
    static SymmetricTensor identity();
    // sqrt(((xx-yy)^2 + (yy-zz)^2 + (zz-xx)^2) / 2 + 3 (xy^2 + yz^2 + zx^2)).
    double vonMises() const;
    // The eigenvalues from the largest to the smallest.
    double firstPrincipalValue() const;
    double secondPrincipalValue() const;
    double thirdPrincipalValue() const;
    // Their unit eigenvectors, an orthonormal set, each with its component of largest
    // magnitude positive (for repeated values one choice among many).
    Vec3d firstPrincipalVector() const;
    Vec3d secondPrincipalVector() const;
    Vec3d thirdPrincipalVector() const;

protected:
    // Components in the storage given (six doubles, or null: see below).
    explicit SymmetricTensor(double* storage);
    void setStorage(double* storage);

private:
    // Without storage a component reads 0 and a write through its reference is lost.
    double& component(int i);
    double value(int i) const { return m_data ? m_data[i] : 0.0; }
    struct PrincipalAxes {
        double values[3];
        Vec3d vectors[3];
    };
    PrincipalAxes principalAxes() const;

    double m_own[6];
    double* m_data;
    double m_discarded;
};

} // namespace zek
