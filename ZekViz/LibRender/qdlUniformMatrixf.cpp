/*
 * Flattens matrices into a single float array that valueCount measures in steps of 16, giving 0
 * until a setter has made the type FLOAT_MAT4.
 */
#include "qdlUniformMatrixf.h"

namespace qdl {

UniformMatrixf::UniformMatrixf(const char* name) : Uniform(name) {}

UniformMatrixf::UniformMatrixf(const char* name, const Matrix4<float>& matrix) : Uniform(name)
{
    set(matrix);
}

UniformMatrixf::~UniformMatrixf() {}

void UniformMatrixf::set(const Matrix4<float>& matrix)
{
    m_type = FLOAT_MAT4;
    m_data.resize(16);
    m_data.copyData(matrix.data(), 16, 0);
}

void UniformMatrixf::setArray(const Array<Matrix4<float> >& values)
{
    const size_t numValues = values.size();
    QDL_ASSERT(numValues > 0);
    m_type = FLOAT_MAT4;
    m_data.resize(16 * numValues);
    // Matrix i starts at float 16 * i: three matrices need 48 floats, and the last fills 32 to 47.
    for (size_t i = 0; i < numValues; ++i) m_data.copyData(values.get(i).data(), 16, 16 * i);
}

unsigned int UniformMatrixf::valueCount() const
{
    return m_type == FLOAT_MAT4 ? static_cast<unsigned int>(m_data.size() / 16) : 0;
}

const float* UniformMatrixf::floatData() const
{
    return m_data.data();
}

} // namespace qdl
