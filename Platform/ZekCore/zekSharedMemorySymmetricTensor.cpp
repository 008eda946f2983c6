/*
 * Lets a symmetric tensor work on the caller's storage. The base class and m_shared hold the same
 * pointer and must change together.
 */
#include "zekSharedMemorySymmetricTensor.h"

namespace zek {

SharedMemorySymmetricTensor::SharedMemorySymmetricTensor(double* data) : SymmetricTensor(data), m_shared(data) {}

SharedMemorySymmetricTensor::SharedMemorySymmetricTensor(const SharedMemorySymmetricTensor& other)
    : SymmetricTensor(other.m_shared), m_shared(other.m_shared)
{
}

SharedMemorySymmetricTensor& SharedMemorySymmetricTensor::operator=(const SymmetricTensor& other)
{
    SymmetricTensor::operator=(other);
    return *this;
}

SharedMemorySymmetricTensor& SharedMemorySymmetricTensor::operator=(const SharedMemorySymmetricTensor& other)
{
    // Only the base part is assigned; a defaulted operator would also copy m_shared and leave it
    // out of step with the storage in use.
    SymmetricTensor::operator=(other);
    return *this;
}

SharedMemorySymmetricTensor::~SharedMemorySymmetricTensor() {}

void SharedMemorySymmetricTensor::setSharedData(double* data)
{
    m_shared = data;
    setStorage(data);
}

} // namespace zek
