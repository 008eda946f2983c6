/*
 * Stores one int or an array of them; both setters mark the type INT, and until one runs
 * valueCount gives 0.
 */
#include "qdlUniformInt.h"

namespace qdl {

UniformInt::UniformInt(const char* name) : Uniform(name) {}

UniformInt::UniformInt(const char* name, int value) : Uniform(name)
{
    set(value);
}

UniformInt::~UniformInt() {}

void UniformInt::set(int value)
{
    m_type = INT;
    m_data.resize(1);
    m_data.set(0, value);
}

void UniformInt::setArray(const Array<int>& values)
{
    QDL_ASSERT(values.size() > 0);
    m_type = INT;
    // The assignment brings the length along, so no resize is needed as in set.
    m_data = values;
}

unsigned int UniformInt::valueCount() const
{
    if (m_type == UNDEFINED) return 0;
    QDL_ASSERT(m_type == INT);
    return static_cast<unsigned int>(m_data.size());
}

const int* UniformInt::intData() const
{
    return m_data.data();
}

} // namespace qdl
