#pragma once
// A symmetric tensor whose six components (xx, yy, zz, xy, yz, zx) live in storage the
// caller supplies and keeps alive and in place while the tensor uses it. With a null
// pointer the tensor reads zeros and writes nothing.

#include "zekSymmetricTensor.h"

namespace zek {

class SharedMemorySymmetricTensor : public SymmetricTensor {
public:
    explicit SharedMemorySymmetricTensor(double* data);
    // Uses the same storage as the other.
    SharedMemorySymmetricTensor(const SharedMemorySymmetricTensor& other);
    // Copies the values into the storage in use.
    SharedMemorySymmetricTensor& operator=(const SymmetricTensor& other);
    SharedMemorySymmetricTensor& operator=(const SharedMemorySymmetricTensor& other);
    ~SharedMemorySymmetricTensor() override;

    void setSharedData(double* data);
    double* sharedData() const { return m_shared; }

private:
    double* m_shared;
};

} // namespace zek
