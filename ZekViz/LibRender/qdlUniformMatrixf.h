#pragma once
// A 4x4 float matrix uniform, single or as an array, kept as 16 floats a matrix in the matrix's
// column-major storage order.

#include "qdlArray.h"
#include "qdlMatrix4.h"
#include "qdlUniform.h"

namespace qdl {

class UniformMatrixf : public Uniform {
public:
    explicit UniformMatrixf(const char* name);
    UniformMatrixf(const char* name, const Matrix4<float>& matrix);
    ~UniformMatrixf() override;

    void set(const Matrix4<float>& matrix);
    // The array must not be empty.
    void setArray(const Array<Matrix4<float> >& values);

    unsigned int valueCount() const override;
    const float* floatData() const override;

private:
    Array<float> m_data;
};

} // namespace qdl
